#!/usr/bin/env bash
# Renders page 1 of every file of the shared corpus at 72 dpi with orvex and with mutool,
# and compares the pages pixel by pixel with the shared tools.
# Usage: bench/fidelity_vs_mutool.sh [CORPUS] [DPI] [PAGES]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
corpus="${1:-$root/../shared/corpus}"
dpi="${2:-72}"
pages="${3:-1}"
tools="$root/../shared/tools"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
bash "$tools/render_corpus.sh" mutool "$corpus" "$out/mutool" "$dpi" "$pages" >/dev/null 2>&1
ORVEX_CLI="$root/build/bin/orvex" bash "$tools/render_corpus.sh" orvex "$corpus" "$out/orvex" \
  "$dpi" "$pages" >/dev/null 2>&1
/usr/bin/python3 "$tools/compare_renders.py" "$out/mutool" "$out/orvex" --list
