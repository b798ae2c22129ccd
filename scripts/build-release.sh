#!/usr/bin/env bash
# Builds the program in Release, without the tests, in build-release/: the one folder
# that run.sh, screenshots.sh and `cmake --install build-release` share, so that each
# rebuilds only what changed. Arguments are the targets to build (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVI_GUI=ON -DTOVI_TESTS=OFF \
  >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build-release -j "${TOVI_JOBS:-$(nproc)}" "${targets[@]}"
