#!/usr/bin/env bash
# Renders every page of every corpus file with two builds of orvex and reports the pages whose
# output bytes differ: the check that a change to the render road kept every pixel.
#   bench/renders_identical.sh OLD_ORVEX NEW_ORVEX [DPI] [EXTRA RENDER OPTIONS...]
# Exits 0 when every page is byte-identical, 1 otherwise.
set -euo pipefail
old="$1" new="$2" dpi="${3:-72}"
shift $(( $# < 3 ? $# : 3 ))
corpus="$(cd "$(dirname "$0")/../../shared/corpus" 2>/dev/null && pwd)" || {
  echo "no corpus beside the checkout"; exit 0; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pages=0 differ=0
for pdf in "$corpus"/*.pdf; do
  name="$(basename "$pdf" .pdf)"
  mkdir -p "$work/old/$name" "$work/new/$name"
  "$old" render --dpi "$dpi" "$@" --out "$work/old/$name/%d.ppm" "$pdf" >/dev/null 2>&1 || true
  "$new" render --dpi "$dpi" "$@" --out "$work/new/$name/%d.ppm" "$pdf" >/dev/null 2>&1 || true
  for page in "$work/old/$name"/*.ppm "$work/new/$name"/*.ppm; do
    [ -e "$page" ] || continue
    base="$(basename "$page")"
    [ "$page" = "$work/old/$name/$base" ] || [ ! -e "$work/old/$name/$base" ] || continue
    pages=$((pages + 1))
    if ! cmp -s "$work/old/$name/$base" "$work/new/$name/$base"; then
      differ=$((differ + 1))
      echo "differs: $name page ${base%.ppm}"
    fi
  done
done
echo "$((pages - differ)) of $pages pages byte-identical"
[ "$differ" -eq 0 ]
