#!/usr/bin/env bash
# Whole-process wall time and peak memory of rendering every page of a file at 150 dpi to
# PPM: orvex (recorded road and --direct) against mutool draw and pdftoppm, in one run.
# Usage: bench/render_vs_peers.sh [FILE] [DPI]   (default: the corpus's GeoTopo file)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
file="${1:-$root/../shared/corpus/GeoTopo-komprimiert.pdf}"
dpi="${2:-150}"
orvex="$root/build/bin/orvex"
[ -x "$orvex" ] || { echo "build first: scripts/build" >&2; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# Prints "seconds kilobytes" for a command.
measure() {
  /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -n 1
}

run() {
  local name=$1; shift
  rm -f "$out"/*
  read -r seconds kb < <(measure "$@")
  printf '%-22s %7.2f s %8d KB\n' "$name" "$seconds" "$kb"
  eval "${name//[^a-z]/_}_s=$seconds; ${name//[^a-z]/_}_kb=$kb"
}

run "orvex"          "$orvex" render --dpi "$dpi" --out "$out/o-%d.ppm" "$file"
run "orvex --direct" "$orvex" render --direct --dpi "$dpi" --out "$out/d-%d.ppm" "$file"
run "mutool"         mutool draw -q -r "$dpi" -o "$out/m-%d.ppm" "$file"
run "pdftoppm"       pdftoppm -r "$dpi" "$file" "$out/p"
awk -v o="$orvex_s" -v d="$orvex___direct_s" -v m="$mutool_s" -v p="$pdftoppm_s" \
    -v ok="$orvex_kb" -v dk="$orvex___direct_kb" -v mk="$mutool_kb" 'BEGIN {
  printf "time   orvex/mutool %.2f  orvex --direct/mutool %.2f  orvex/pdftoppm %.2f\n", o/m, d/m, o/p
  printf "memory orvex/mutool %.2f  orvex --direct/mutool %.2f\n", ok/mk, dk/mk }'
