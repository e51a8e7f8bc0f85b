#!/usr/bin/env bash
# Whole-process wall time and peak memory of a full rewrite of a file: `orvex save` against
# `mutool clean` and `qpdf --object-streams=disable` (both also write every object anew with
# a classic cross-reference table), in one run: N rounds, the three commands interleaved in
# each, medians compared. orvex also syncs the copy to the disk before renaming it into place;
# the peers do not.
# Usage: bench/save_vs_peers.sh [FILE] [N]   (default: the corpus's GeoTopo file, 7 rounds)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
file="${1:-$root/../shared/corpus/GeoTopo-komprimiert.pdf}"
rounds="${2:-7}"
orvex="$root/build/bin/orvex"
[ -x "$orvex" ] || { echo "build first: scripts/build" >&2; exit 1; }
for peer in mutool qpdf; do
  command -v "$peer" >/dev/null || { echo "$peer is not installed (scripts/setup)" >&2; exit 1; }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# Appends "seconds kilobytes" of one run of a command to the file named first.
measure() {
  local log=$1; shift
  /usr/bin/time -f "%e %M" -a -o "$log" "$@" >/dev/null 2>&1
}

for _ in $(seq "$rounds"); do
  measure "$out/orvex.log" "$orvex" save "$file" "$out/orvex.pdf"
  measure "$out/mutool.log" mutool clean "$file" "$out/mutool.pdf"
  measure "$out/qpdf.log" qpdf --object-streams=disable "$file" "$out/qpdf.pdf"
done

# The median of one column of a log.
median() {
  sort -n -k "$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

printf '%-8s %9s %10s %10s\n' "" "wall s" "peak KB" "output B"
for tool in orvex mutool qpdf; do
  printf '%-8s %9.3f %10d %10d\n' "$tool" "$(median "$out/$tool.log" 1)" \
    "$(median "$out/$tool.log" 2)" "$(stat -c %s "$out/$tool.pdf")"
done
awk -v o="$(median "$out/orvex.log" 1)" -v m="$(median "$out/mutool.log" 1)" \
    -v q="$(median "$out/qpdf.log" 1)" -v ok="$(median "$out/orvex.log" 2)" \
    -v mk="$(median "$out/mutool.log" 2)" -v qk="$(median "$out/qpdf.log" 2)" 'BEGIN {
  printf "wall   orvex/mutool %.2f  orvex/qpdf %.2f\n", o / m, o / q
  printf "memory orvex/mutool %.2f  orvex/qpdf %.2f\n", ok / mk, ok / qk }'
