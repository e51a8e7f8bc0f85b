#!/usr/bin/env bash
# Whole-process time of `orvex info --pages 1` against `mutool info` on the same file, in
# one run: N repetitions of each, interleaved, and the ratio of the totals.
# Usage: bench/info_vs_mutool.sh [FILE] [N]   (default: the corpus's GeoTopo file, 30 runs)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
file="${1:-$root/../shared/corpus/GeoTopo-komprimiert.pdf}"
runs="${2:-30}"
orvex="$root/build/bin/orvex"
[ -x "$orvex" ] || { echo "build first: scripts/build" >&2; exit 1; }
command -v mutool >/dev/null || { echo "mutool is not installed (scripts/setup)" >&2; exit 1; }

now() { date +%s%N; }
ours=0 theirs=0
for _ in $(seq "$runs"); do
  t=$(now); "$orvex" info --pages 1 "$file" >/dev/null; ours=$((ours + $(now) - t))
  t=$(now); mutool info "$file" >/dev/null 2>&1; theirs=$((theirs + $(now) - t))
done
awk -v a="$ours" -v b="$theirs" -v n="$runs" 'BEGIN {
  printf "orvex info --pages 1: %.1f ms per run\nmutool info:          %.1f ms per run\n", a/n/1e6, b/n/1e6
  printf "ratio orvex/mutool:   %.2f\n", a/b }'
