#!/usr/bin/env bash
# Whole-process wall time, peak memory and output size of printing a whole document into a PDF
# file: the printer component (bench/print_bench, fitted to US-Letter, pages recorded at 600 dpi
# and played as drawing, text as text in embedded font subsets) against Poppler's cairo road
# (`pdftocairo -pdf`, what GTK readers print through), in one run: N rounds, the two commands
# interleaved in each, medians compared; the printout's size is also set against the source's.
# (MuPDF's `mutool convert` to PDF refuses documents with Type 3 fonts, so it is no yardstick.)
# Usage: bench/print_vs_peers.sh [FILE] [N]   (default: the corpus's GeoTopo file, 5 rounds)
# PRINT_BENCH=path runs another build of print_bench (an older one, to compare).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
file="${1:-$root/../shared/corpus/GeoTopo-komprimiert.pdf}"
rounds="${2:-5}"
bench="${PRINT_BENCH:-$root/build/bin/print_bench}"
[ -x "$bench" ] || { echo "build first: scripts/build" >&2; exit 1; }
command -v pdftocairo >/dev/null || { echo "pdftocairo is not installed (scripts/setup)" >&2; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# Appends "seconds kilobytes" of one run of a command to the file named first.
measure() {
  local log=$1; shift
  /usr/bin/time -f "%e %M" -a -o "$log" "$@" >/dev/null 2>&1
}

for _ in $(seq "$rounds"); do
  measure "$out/orvex.log" "$bench" "$file" "$out/orvex.pdf"
  measure "$out/pdftocairo.log" pdftocairo -pdf "$file" "$out/pdftocairo.pdf"
done

# The median of one column of a log.
median() {
  sort -n -k "$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

printf '%-11s %9s %10s %10s\n' "" "wall s" "peak KB" "output B"
for tool in orvex pdftocairo; do
  printf '%-11s %9.3f %10d %10d\n' "$tool" "$(median "$out/$tool.log" 1)" \
    "$(median "$out/$tool.log" 2)" "$(stat -c %s "$out/$tool.pdf")"
done
awk -v o="$(median "$out/orvex.log" 1)" -v p="$(median "$out/pdftocairo.log" 1)" \
    -v ok="$(median "$out/orvex.log" 2)" -v pk="$(median "$out/pdftocairo.log" 2)" \
    -v ob="$(stat -c %s "$out/orvex.pdf")" -v pb="$(stat -c %s "$out/pdftocairo.pdf")" 'BEGIN {
  printf "orvex/pdftocairo: wall %.2f  memory %.2f  output size %.2f\n", o / p, ok / pk, ob / pb }'
awk -v ob="$(stat -c %s "$out/orvex.pdf")" -v sb="$(stat -c %s "$file")" 'BEGIN {
  printf "orvex output / source file: %.2f\n", ob / sb }'
