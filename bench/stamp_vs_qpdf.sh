#!/usr/bin/env bash
# Whole-process wall time and peak memory of stamping text onto every page of a file and saving
# the copy: `orvex stamp` against `qpdf --overlay` of a one-page stamp (qpdf also adds content
# to every page and rewrites the file; it cannot replace text variables per page), in one run:
# N rounds, the two commands interleaved in each, medians compared.
# Usage: bench/stamp_vs_qpdf.sh [FILE] [N]   (default: the corpus's GeoTopo file, 7 rounds)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
file="${1:-$root/../shared/corpus/GeoTopo-komprimiert.pdf}"
rounds="${2:-7}"
orvex="$root/build/bin/orvex"
[ -x "$orvex" ] || { echo "build first: scripts/build" >&2; exit 1; }
command -v qpdf >/dev/null || { echo "qpdf is not installed (scripts/setup)" >&2; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# The overlay qpdf puts on each page: the same text on a blank page of the file's first size.
printf '%%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\ntrailer << /Root 1 0 R >>\n' >"$out/raw.pdf"
qpdf "$out/raw.pdf" "$out/blank.pdf" 2>/dev/null || [ -s "$out/blank.pdf" ]
"$orvex" stamp --text "Page 1 of 9" --at 20,10 --unit mm --color red "$out/blank.pdf" \
  "$out/stamp.pdf" >/dev/null

measure() {
  local log=$1; shift
  /usr/bin/time -f "%e %M" -a -o "$log" "$@" >/dev/null 2>&1
}

for _ in $(seq "$rounds"); do
  measure "$out/orvex.log" "$orvex" stamp --text "Page <%PageNo%> of <%TotPage%>" --at 20,10 \
    --unit mm --color red "$file" "$out/orvex.pdf"
  measure "$out/qpdf.log" qpdf --object-streams=disable "$file" --overlay "$out/stamp.pdf" \
    --repeat=1 -- "$out/qpdf.pdf"
done

median() {
  sort -n -k "$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

printf '%-8s %9s %10s %10s\n' "" "wall s" "peak KB" "output B"
for tool in orvex qpdf; do
  printf '%-8s %9.3f %10d %10d\n' "$tool" "$(median "$out/$tool.log" 1)" \
    "$(median "$out/$tool.log" 2)" "$(stat -c %s "$out/$tool.pdf")"
done
