#!/usr/bin/env bash
# Sets everything up, then builds and runs every test: once with warnings as
# errors and once more under AddressSanitizer and UndefinedBehaviorSanitizer;
# then runs the fuzz targets (built with clang) over their seed corpora, and last
# cross-builds the core and its tests for Windows and runs them under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVI_GUI=ON -DTOVI_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --timeout 300

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOVI_GUI=ON -DTOVI_WERROR=ON -DTOVI_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" \
  ctest --test-dir build-asan -j "$jobs" --timeout 600

echo "== fuzz targets over their corpora"
bash scripts/fuzz.sh

echo "== the core and its tests for Windows, under Wine"
bash scripts/windows.sh --core

echo "== all tests passed"
