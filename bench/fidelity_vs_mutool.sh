#!/usr/bin/env bash
# Renders every page of every file of the shared corpus at 72 dpi with orvex and with
# mutool, and compares the pages pixel by pixel with the shared tools.
# Usage: bench/fidelity_vs_mutool.sh [CORPUS] [DPI] [PAGES]   (PAGES: the first N of each file)
# The shared folder (corpus and compare tools) is ../shared beside the checkout, or
# ORVEX_SHARED.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
shared="${ORVEX_SHARED:-$root/../shared}"
corpus="${1:-$shared/corpus}"
dpi="${2:-72}"
pages="${3:-99999}"
timeout=900
tools="$shared/tools"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
bash "$tools/render_corpus.sh" mutool "$corpus" "$out/mutool" "$dpi" "$pages" "$timeout" \
  >/dev/null 2>&1
ORVEX_CLI="$root/build/bin/orvex" bash "$tools/render_corpus.sh" orvex "$corpus" "$out/orvex" \
  "$dpi" "$pages" "$timeout" >/dev/null 2>&1
/usr/bin/python3 "$tools/compare_renders.py" "$out/mutool" "$out/orvex" --list
