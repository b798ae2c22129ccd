#!/usr/bin/env bash
# Sets everything up, then builds and runs every test: once with warnings as
# errors and once more under AddressSanitizer and UndefinedBehaviorSanitizer;
# then runs the fuzz targets (built with clang) over their seed corpora, and last
# cross-builds the core and its tests for Windows and runs them under Wine.
#
# Prints one line per stage. When a stage fails, what failed is shown (a failing
# test's own output, a compiler's errors) and the run stops. Everything every stage
# printed goes to a log file, named on the last line.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${TOVI_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

mkdir -p build-logs
log=$PWD/build-logs/test-$(date +%Y%m%d-%H%M%S)-$$.log
: >"$log"
run_start=$(date +%s)

# What a failed stage's output comes down to: ctest's lines for the tests that
# passed and ninja's progress lines left out, the rest (the failing tests' own
# output, the compiler's errors, the summaries) kept.
failure_of() {
  grep -Ev '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^\[[0-9]+/[0-9]+\] ' \
    "$1" | tail -n 400
}

# A stage's result in a few words: the tests it ran, where it says.
summary_of() {
  local line
  if line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$1" | tail -n 1); then
    echo "${line##* out of } tests"
  elif line=$(grep -E '^\[  PASSED  \] [0-9]+ tests?\.' "$1" | tail -n 1 | tr -d '\r'); then
    line=${line#*] }
    echo "${line%.}"
  fi
}

# stage NAME COMMAND...: runs the command with its output in the log.
stage() {
  local name=$1 out start status=0
  shift
  out=$(mktemp)
  start=$(date +%s)
  printf '%-48s ' "$name"
  "$@" >"$out" 2>&1 || status=$?
  local took=$(($(date +%s) - start))
  { echo "==== $name (exit $status, $took s)"; cat "$out"; } >>"$log"
  if [ "$status" -ne 0 ]; then
    echo "FAILED after $took s"
    echo
    failure_of "$out"
    rm -f "$out"
    echo
    echo "FAILED: $name. Full log: $log"
    exit 1
  fi
  local summary
  summary=$(summary_of "$out")
  printf 'ok %5d s%s\n' "$took" "${summary:+  ($summary)}"
  rm -f "$out"
}

build() {
  cmake -S . -B "$1" -G Ninja "${@:2}" >/dev/null
  cmake --build "$1" -j "$jobs"
}

stage "set up (packages)" bash scripts/setup.sh
stage "build, warnings as errors" build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVI_GUI=ON \
  -DTOVI_WERROR=ON
stage "tests" ctest --test-dir build -j "$jobs" --timeout 300
stage "build with the sanitizers (ASan, UBSan)" build build-asan \
  -DCMAKE_BUILD_TYPE=Debug -DTOVI_GUI=ON -DTOVI_WERROR=ON -DTOVI_SANITIZE=ON
stage "tests with the sanitizers (ASan, UBSan)" \
  env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" \
  ctest --test-dir build-asan -j "$jobs" --timeout 600
stage "fuzz targets over their corpora" bash scripts/fuzz.sh
stage "the core's tests for Windows, under Wine" bash scripts/windows.sh --core

echo "all tests passed in $(($(date +%s) - run_start)) s. Full log: $log"
