#!/usr/bin/env bash
# Whole-process text extraction of every page of one file: `orvex text` against
# `mutool draw -F txt` and `pdftotext`, in one run. Each tool runs N times, interleaved with the
# others; the script prints each tool's median wall time and median peak memory (resident set)
# and the ratios of orvex to each peer.
# Usage: bench/text_vs_peers.sh [FILE] [N]   (default: the corpus's GeoTopo file, 5 runs)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
file="${1:-$root/../shared/corpus/GeoTopo-komprimiert.pdf}"
runs="${2:-5}"
orvex="$root/build/bin/orvex"
[ -x "$orvex" ] || { echo "build first: scripts/build" >&2; exit 1; }
for tool in mutool pdftotext /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup)" >&2; exit 1; }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# Appends "wall_ms peak_kb" of one run of the command to the tool's log.
measure() {
  local log="$1"; shift
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$out/peak" "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 )) $(cat "$out/peak")" >>"$log"
}

for _ in $(seq "$runs"); do
  measure "$out/orvex" sh -c "exec '$orvex' text '$file' >'$out/orvex.txt'"
  measure "$out/mutool" mutool draw -q -F txt -o "$out/mutool.txt" "$file"
  measure "$out/pdftotext" pdftotext "$file" "$out/pdftotext.txt"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A wall peak
for tool in orvex mutool pdftotext; do
  wall[$tool]=$(cut -d' ' -f1 "$out/$tool" | median)
  peak[$tool]=$(cut -d' ' -f2 "$out/$tool" | median)
  printf '%-10s median wall %8.1f ms   median peak %8.1f MB\n' "$tool" "${wall[$tool]}" \
    "$(awk -v k="${peak[$tool]}" 'BEGIN { print k / 1024 }')"
done
for peer in mutool pdftotext; do
  awk -v a="${wall[orvex]}" -v b="${wall[$peer]}" -v m="${peak[orvex]}" -v n="${peak[$peer]}" \
    -v p="$peer" 'BEGIN { printf "orvex/%-10s wall %.2f   peak memory %.2f\n", p, a / b, m / n }'
done
