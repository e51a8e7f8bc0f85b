#!/usr/bin/env bash
# Whole-process rendering against the peers, in one run (ratios, not seconds, are the result):
#  1. every page of FILE at DPI to PPM: orvex -j 1, orvex -j 2 and orvex --recorded -j 1 against
#     mutool draw and pdftoppm, wall time and peak memory (resident set);
#  2. the speed-up over threads: measured for 1 and 2 threads, and expected for 1, 2, 4 and 8
#     from the page times of the -j 1 run (each thread takes the next page when it is free, as
#     orvex does; what the run spent outside pages is kept whole);
#  3. page 1 of every file of the shared corpus at DPI, one process a file: total wall time of
#     orvex against mutool draw, over every file and over the files both drew.
# Usage: bench/render_vs_peers.sh [FILE] [DPI]   (default: the corpus's GeoTopo file, 150 dpi)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
corpus="$root/../shared/corpus"
file="${1:-$corpus/GeoTopo-komprimiert.pdf}"
dpi="${2:-150}"
orvex="$root/build/bin/orvex"
[ -x "$orvex" ] || { echo "build first: scripts/build" >&2; exit 1; }
for tool in mutool pdftoppm /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup)" >&2; exit 1; }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# Runs a command with its output files in a fresh folder; sets wall[name] (seconds) and
# peak[name] (KB) and prints them.
declare -A wall peak
run() {
  local name=$1; shift
  rm -rf "$out/pages" && mkdir "$out/pages"
  /usr/bin/time -f "%e %M" -o "$out/time" "$@" >/dev/null 2>"$out/stderr" || true
  read -r wall["$name"] peak["$name"] < <(tail -n 1 "$out/time")
  printf '%-22s %7.2f s %8d KB\n' "$name" "${wall[$name]}" "${peak[$name]}"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

echo "== every page of $(basename "$file") at $dpi dpi (load: $(cut -d' ' -f1-3 /proc/loadavg))"
run "orvex -j 1" "$orvex" render -j 1 --timings --dpi "$dpi" --out "$out/pages/o-%d.ppm" "$file"
cp "$out/stderr" "$out/timings"
run "orvex -j 2" "$orvex" render -j 2 --dpi "$dpi" --out "$out/pages/o-%d.ppm" "$file"
run "orvex --recorded -j 1" "$orvex" render -j 1 --recorded --dpi "$dpi" --out "$out/pages/r-%d.ppm" "$file"
run "mutool" mutool draw -q -r "$dpi" -o "$out/pages/m-%d.ppm" "$file"
run "pdftoppm" pdftoppm -r "$dpi" "$file" "$out/pages/p"
echo "time   orvex -j 1/mutool $(ratio "${wall[orvex -j 1]}" "${wall[mutool]}")" \
     " orvex -j 2/mutool $(ratio "${wall[orvex -j 2]}" "${wall[mutool]}")" \
     " orvex --recorded -j 1/mutool $(ratio "${wall[orvex --recorded -j 1]}" "${wall[mutool]}")" \
     " orvex -j 1/pdftoppm $(ratio "${wall[orvex -j 1]}" "${wall[pdftoppm]}")"
echo "memory orvex -j 1/mutool $(ratio "${peak[orvex -j 1]}" "${peak[mutool]}")" \
     " orvex -j 2/mutool $(ratio "${peak[orvex -j 2]}" "${peak[mutool]}")" \
     " orvex --recorded -j 1/mutool $(ratio "${peak[orvex --recorded -j 1]}" "${peak[mutool]}")"

echo "== speed-up over threads"
echo "measured  1: 1.00  2: $(ratio "${wall[orvex -j 1]}" "${wall[orvex -j 2]}")"
awk -v total="${wall[orvex -j 1]}" '
  /^page [0-9]+: / { times[++n] = $3; sum += $3 }
  END {
    rest = total - sum; if (rest < 0) rest = 0
    printf "expected from %d page times (%.2f s of pages, %.2f s besides):", n, sum, rest
    for (k = 1; k <= 8; k *= 2) {
      for (t = 1; t <= k; ++t) free[t] = 0
      # Each page goes to the thread that is free first, in page order.
      for (i = 1; i <= n; ++i) {
        first = 1
        for (t = 2; t <= k; ++t) if (free[t] < free[first]) first = t
        free[first] += times[i]
      }
      span = 0
      for (t = 1; t <= k; ++t) if (free[t] > span) span = free[t]
      if (k == 1) one = rest + span
      printf "  %d: %.2f", k, one / (rest + span)
    }
    printf "\n"
  }' "$out/timings"

echo "== page 1 of every corpus file at $dpi dpi, one process a file"
if [ -d "$corpus" ]; then
  list="$out/files"
  ls "$corpus"/*.pdf >"$list"
  cat >"$out/corpus.sh" <<'SCRIPT'
#!/usr/bin/env bash
# corpus.sh TOOL LIST OUT DPI ORVEX LOG: page 1 of every file of LIST; LOG gets a line a file:
# its name, the exit status and the microseconds it took (timed by the shell itself, so that
# timing adds no process to either tool's total).
tool=$1 list=$2 out=$3 dpi=$4 orvex=$5 log=$6
: >"$log"
while read -r pdf; do
  password=()
  case "${pdf##*/}" in libreoffice-writer-password.pdf) password=(openpassword) ;; esac
  start=${EPOCHREALTIME/[.,]/} status=0
  if [ "$tool" = orvex ]; then
    "$orvex" render --pages 1 --dpi "$dpi" ${password:+--password "${password[0]}"} \
      --out "$out/page.ppm" "$pdf" >/dev/null 2>&1 || status=$?
  else
    mutool draw -q -r "$dpi" ${password:+-p "${password[0]}"} -o "$out/page.ppm" "$pdf" 1 \
      >/dev/null 2>&1 || status=$?
  fi
  elapsed=$(( ${EPOCHREALTIME/[.,]/} - start ))
  echo "${pdf##*/} $status $elapsed" >>"$log"
done <"$list"
SCRIPT
  run "orvex corpus page 1" bash "$out/corpus.sh" orvex "$list" "$out/pages" "$dpi" "$orvex" "$out/orvex.log"
  run "mutool corpus page 1" bash "$out/corpus.sh" mutool "$list" "$out/pages" "$dpi" "$orvex" "$out/mutool.log"
  echo "time   orvex/mutool $(ratio "${wall[orvex corpus page 1]}" "${wall[mutool corpus page 1]}")" \
       "over $(wc -l <"$list") files"
  # A page a tool could not draw took it no time to draw: the files both drew, apart.
  awk '
    FNR == NR { status[$1] = $2; micros[$1] = $3; next }
    { if ($2 == 0 && status[$1] == 0) { both++; orvex += micros[$1]; mutool += $3 }
      else { if ($2 != 0) failed = failed " " $1 " (mutool)"; if (status[$1] != 0) failed = failed " " $1 " (orvex)" } }
    END {
      printf "time   orvex/mutool %.2f over the %d files both drew", (mutool > 0 ? orvex / mutool : 0), both
      printf "%s\n", (failed == "" ? "" : "; not drawn:" failed)
    }' "$out/orvex.log" "$out/mutool.log"
else
  echo "no corpus beside the checkout"
fi
