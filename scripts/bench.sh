#!/usr/bin/env bash
# Sets everything up, builds the benchmarks in Release and runs them, then prints
# one table: every figure, the goal it is held to and whether the goal is met.
# Exits non-zero when a goal is missed. Takes about three minutes on a quiet machine
# (the idle figure alone watches the relay for 30 seconds; the history's file of
# 5,000,000 rows is made on the first run, some 800 MB, and kept for the next).
#
# Arguments go to the relay benchmark, e.g. "--idle-seconds 5" for a quick look or
# "--mb 128 --repeats 5" for steadier throughput figures. The benchmarks' own
# reports are kept in build-bench/bench.log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVI_GUI=ON -DTOVI_TESTS=OFF \
  -DTOVI_BENCH=ON -DTOVI_WERROR=ON >/dev/null
cmake --build "$build" -j "${TOVI_JOBS:-$(nproc)}" >/dev/null

export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
rows=$(mktemp)
trap 'rm -rf "$rows" "$XDG_RUNTIME_DIR"' EXIT
log="$build/bench.log"
: >"$log"

row() { printf '| %-56s | %22s | %-24s | %-4s |\n' "$1" "$2" "${3:-}" "${4:-}"; }
load() { cut -d' ' -f1 /proc/loadavg; }

load_before=$(load)
echo "Running the core benchmarks..." >&2
"$build/bench/tovi_core_bench" --table --benchmark_repetitions=5 --benchmark_color=false \
  >>"$rows" 2>>"$log"
echo "Running the relay benchmarks (relay, socat, direct; then the idle relay)..." >&2
"$build/bench/tovi_relay_bench" "$@" >>"$rows" 2>>"$log"
# TOVI_BENCH_HISTORY_ROWS: a smaller history file for a quick look.
history_rows=${TOVI_BENCH_HISTORY_ROWS:-5000000}
echo "Running the history benchmark (a file of $history_rows rows, made once and kept in $build)..." >&2
"$build/bench/tovi_history_bench" --rows "$history_rows" --cache "$build" >>"$rows" 2>>"$log"
row "machine: cores; load average (1 min) before / after" \
  "$(nproc); $load_before / $(load)" >>"$rows"

echo
cat "$rows"
if grep -q '| NO   |$' "$rows"; then
  echo
  echo "Some goals were missed (see the rows marked NO)."
  exit 1
fi
