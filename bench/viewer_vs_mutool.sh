#!/usr/bin/env bash
# The viewer driven under the offscreen platform (build/bin/viewer_bench), in one run:
#   1. scrolling GeoTopo-komprimiert.pdf at fit width in wheel steps of 120 pixels: the longest
#      event-loop block, the frame intervals, pages still white when shown;
#   2. resident memory while scrolling GeoTopo and a 1,000-page document made from it with qpdf;
#   3. open-to-first-painted-page at fit width against `mutool draw` of page 1 at the same
#      resolution, whole processes, paired (farm-bench when it is on the PATH).
# usage: bench/viewer_vs_mutool.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
bench="$build/bin/viewer_bench"
geo="$root/../shared/corpus/GeoTopo-komprimiert.pdf"
export QT_QPA_PLATFORM=offscreen
if [ ! -f "$geo" ]; then echo "viewer_vs_mutool: the shared corpus is not there"; exit 77; fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

echo "== scrolling"
"$bench" scroll "$geo" 2>/dev/null

echo "== memory while scrolling"
# The corpus file nine times over (1,053 pages), cut to 1,000.
pages=()
for _ in 1 2 3 4 5 6 7 8 9; do pages+=("$geo" 1-z); done
qpdf --empty --pages "${pages[@]}" -- "$scratch/nine.pdf"
qpdf --empty --pages "$scratch/nine.pdf" 1-1000 -- "$scratch/thousand.pdf"
"$bench" memory "$geo" 2>/dev/null
"$bench" memory "$scratch/thousand.pdf" 2>/dev/null

echo "== open to first painted page"
line="$("$bench" open "$geo" 2>/dev/null)"
echo "$line"
dpi="$(sed -n 's/.* at \([0-9.]*\) dpi.*/\1/p' <<<"$line")"
mutool=(mutool draw -q -r "$dpi" -o "$scratch/page-%d.png" "$geo" 1)
if command -v farm-bench >/dev/null; then
  farm-bench -n 5 --vs "${mutool[*]}" -- "$bench" open "$geo"
else
  for run in 1 2 3; do
    start=$(date +%s.%N); "$bench" open "$geo" >/dev/null 2>&1; mid=$(date +%s.%N)
    "${mutool[@]}"; end=$(date +%s.%N)
    echo "run $run: viewer $(echo "$mid - $start" | bc) s, mutool $(echo "$end - $mid" | bc) s"
  done
fi
