#!/usr/bin/env bash
# Sets everything up, builds Tovi and starts its window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DTOVI_GUI=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target tovi
exec ./build/src/tovi "$@"
