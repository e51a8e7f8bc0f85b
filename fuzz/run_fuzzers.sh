#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan in build-fuzz/, writes their
# starting inputs, and runs each target in turn at the lowest priority. Prints, per target,
# the inputs executed and the crashes found; a crashing input is kept in
# build-fuzz/crashes/<target>/ (make it a regression fixture in fuzz/regressions/<target>/).
# Inputs that found new code are kept in build-fuzz/corpus/<target>/ for the next run.
#
# usage: fuzz/run_fuzzers.sh [--seconds N] [--runs N] [--lean] [--jobs N] [--max-len N] [TARGET...]
#   default: 10 seconds per target (the CI step); given both, a target stops at whichever comes
#   first; TARGET: document, content, flate ...
#   --lean, for long runs: libFuzzer's plain input schedule (-entropic=0), ASan's allocation
#   stacks cut to two frames and its quarantine of freed memory cut from 256 to 64 MB (still
#   many inputs' worth), whose bookkeeping and cache misses weigh on the slow targets
#   (document: 1,500 inputs from its corpus in 10 s of CPU instead of 17 s). A crash found is
#   kept and replays with full stacks.
#   --jobs N, for the slow targets on a machine with N cores: libFuzzer's fork mode, N child
#   processes fuzzing at once from one merged corpus; --runs counts the executions of all of
#   them. A child that crashes stops the run, as without it.
#   --max-len N: inputs grow to N bytes at most, and longer seeds are read cut at N. Without it
#   libFuzzer lets inputs grow to the largest seed (200 KB documents), and on the document
#   target each input costs in proportion to its length; a cut document still exercises the
#   parser's recovery of damaged files.
# Exits non-zero when a target crashed.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
limit=()
targets=()
lean=()
stacks=""
jobs=()
maxlen=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) limit+=(-max_total_time="$2"); shift 2 ;;
    --runs) limit+=(-runs="$2"); shift 2 ;;
    --lean) lean=(-entropic=0); stacks=":malloc_context_size=2:quarantine_size_mb=64"; shift ;;
    --jobs) jobs=(-fork="$2"); shift 2 ;;
    --max-len) maxlen=(-max_len="$2"); shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#limit[@]} -eq 0 ] && limit=(-max_total_time=10)
if [ ${#targets[@]} -eq 0 ]; then
  targets=(document content cmap font jpx flate lzw runlength asciihex ascii85 ccitt dct jbig2)
fi

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DORVEX_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" >/dev/null || exit 1
cmake --build "$build" --target "${targets[@]/#/fuzz_}" || exit 1
python3 "$root/fuzz/make_seeds.py" "$build/seeds" "$root" "$root/../shared/corpus" \
  /usr/share/poppler/cMap || exit 1

# intercept_tls_get_addr=0: see scripts/test.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0$stacks" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
crashed=0
printf '%-10s %14s %8s\n' target executions crashes
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$build/crashes/$target"
  log="$build/fuzz-$target.log"
  before=$(find "$build/crashes/$target" -type f -not -name 'slow-unit-*' | wc -l)
  # The machine may be shared and this runs at the lowest priority: the time allowed per
  # input is generous, so that only real hangs count. Slow inputs that still end are kept
  # for a look (slow-unit-*) but are not crashes. The time is wall time: heavy work at
  # normal priority beside a long run can still starve an input into a false timeout.
  nice -n 19 "$build/fuzz/fuzz_$target" "${limit[@]}" "${lean[@]}" "${jobs[@]}" "${maxlen[@]}" -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$target/" \
    "$build/corpus/$target" "$build/seeds/$target" >"$log" 2>&1
  status=$?
  if [ ${#jobs[@]} -gt 0 ]; then
    # Fork mode's own progress lines ("#N: cov: ...") carry the total; final statistics in its
    # log are one child's, printed when a run is interrupted.
    runs=$(grep -o '^#[0-9]*: cov' "$log" | tail -1 | tr -dc '0-9' || true)
  else
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
  fi
  crashes=$(($(find "$build/crashes/$target" -type f -not -name 'slow-unit-*' | wc -l) - before))
  [ "$status" -ne 0 ] && crashes=$((crashes > 0 ? crashes : 1))
  printf '%-10s %14s %8s\n' "$target" "${runs:-?}" "$crashes"
  if [ "$status" -ne 0 ]; then
    crashed=1
    grep -m1 -A12 'ERROR\|runtime error\|deadly signal\|Timeout\|out-of-memory' "$log" >&2
  fi
done
exit $crashed
