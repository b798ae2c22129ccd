#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, then either
#   scripts/fuzz.sh                runs each target once over its seed corpus, as a
#                                  regression test, and fails on any crash;
#   scripts/fuzz.sh --minutes N    fuzzes the three targets for N minutes, side by
#                                  side, and prints their executions and findings.
# --workers W sets the processes per target of a timed run (default 2);
# --summary prints the figures of the last timed run again.
# A timed run keeps its corpora and findings under build-fuzz/runs/; the seed
# corpus in fuzz/corpus/ is never written to.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=0
workers=2
summary_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes="$2"; shift 2 ;;
    --workers) workers="$2"; shift 2 ;;
    --summary) summary_only=1; shift ;;
    *) echo "usage: scripts/fuzz.sh [--minutes N] [--workers W] | --summary" >&2; exit 2 ;;
  esac
done

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOVI_FUZZ=ON -DTOVI_GUI=OFF -DTOVI_TESTS=OFF -DTOVI_WERROR=ON >/dev/null
cmake --build "$build" -j "${TOVI_JOBS:-$(nproc)}"

targets=(fuzz_engine fuzz_settings fuzz_parsers)
declare -A max_len=([fuzz_engine]=8192 [fuzz_settings]=4096 [fuzz_parsers]=4096)
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

if [ "$minutes" = 0 ] && [ "$summary_only" = 0 ]; then
  for t in "${targets[@]}"; do
    echo "== $t over fuzz/corpus/$t"
    # The time limit only catches an input that hangs: a busy machine is slow.
    "$build/fuzz/$t" -timeout=120 fuzz/corpus/"$t"/* >"$build/$t.regression.log" 2>&1 || {
      cat "$build/$t.regression.log"
      echo "$t failed on its corpus" >&2
      exit 1
    }
  done
  echo "== every corpus input ran clean"
  exit 0
fi

runs="$build/runs"

summary() {
  local status=0 t dir line execs secs cov ft corp rate found
  printf '%-14s %11s %6s %8s %14s %7s %8s %7s %9s\n' target executions secs exec/s exec/s/process \
    cov features corpus findings
  for t in "${targets[@]}"; do
    dir="$runs/$t"
    # The fork mode's last progress line:
    # "#N: cov: C ft: F corp: K exec/s E oom/timeout/crash: a/b/c time: Ts ..."
    line=$(grep -E '^#[0-9]+: cov:' "$dir/log" | tail -1 || true)
    execs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$line")
    secs=$(sed -E 's/.* time: ([0-9]+)s.*/\1/' <<<"$line")
    cov=$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<<"$line")
    ft=$(sed -E 's/.* ft: ([0-9]+).*/\1/' <<<"$line")
    corp=$(sed -E 's/.* corp: ([0-9]+).*/\1/' <<<"$line")
    rate=$(sed -E 's/.* exec\/s:? ([0-9]+).*/\1/' <<<"$line")
    found=$(find "$dir/findings" -type f | wc -l)
    printf '%-14s %11s %6s %8s %14s %7s %8s %7s %9s\n' "$t" "$execs" "$secs" \
      "$((execs / (secs > 0 ? secs : 1)))" "$rate" "$cov" "$ft" "$corp" "$found"
    if [ "$found" != 0 ]; then
      status=1
      find "$dir/findings" -type f -printf '  %p\n'
    fi
  done
  return "$status"
}

if [ "$summary_only" = 1 ]; then
  summary
  exit
fi

pids=()
for t in "${targets[@]}"; do
  dir="$runs/$t"
  rm -rf "$dir"
  mkdir -p "$dir/corpus" "$dir/findings"
  cp fuzz/corpus/"$t"/* "$dir/corpus/"
  dict=()
  if [ -f "fuzz/$t.dict" ]; then dict=(-dict="$PWD/fuzz/$t.dict"); fi
  (cd "$dir" && exec "../../fuzz/$t" corpus "${dict[@]}" -fork="$workers" -ignore_crashes=1 \
     -max_total_time=$((minutes * 60)) -max_len="${max_len[$t]}" -timeout=10 \
     -artifact_prefix=findings/ >log 2>&1) &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

summary
