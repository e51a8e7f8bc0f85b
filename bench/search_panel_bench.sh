#!/usr/bin/env bash
# The search panel searching GeoTopo-komprimiert.pdf (117 pages) beside a viewer that shows it,
# under the offscreen platform (build/bin/search_panel_bench), in one run:
#   1. "the" (rare in this German text) and "die" (common): time from Search to the first hit
#      painted in the list, to the end of the search, and the longest event-loop block;
#   2. the search through the panel against the same search by `orvex search` (the engine
#      without a window) and against `pdftotext` of every page (the peer's text of the
#      document), whole processes, paired with farm-bench when it is on the PATH.
# usage: bench/search_panel_bench.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
bench="$build/bin/search_panel_bench"
orvex="$build/bin/orvex"
geo="$root/../shared/corpus/GeoTopo-komprimiert.pdf"
export QT_QPA_PLATFORM=offscreen
if [ ! -f "$geo" ]; then echo "search_panel_bench: the shared corpus is not there"; exit 77; fi

for word in the die; do
  echo "== \"$word\" in the panel"
  "$bench" "$geo" "$word" 5 2>/dev/null
done

echo "== one panel search against orvex search and pdftotext (whole processes)"
if command -v farm-bench >/dev/null; then
  farm-bench -n 5 --timeout 300 --vs "$orvex search die $geo" -- "$bench" "$geo" die 1
  farm-bench -n 5 --timeout 300 --vs "pdftotext $geo /dev/null" -- "$orvex" search die "$geo"
else
  echo "farm-bench is not on the PATH: the whole-process comparison is left out"
fi
