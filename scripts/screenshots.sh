#!/usr/bin/env bash
# Renders every page of the window offscreen into docs/screenshots/ for the README.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DTOVI_GUI=ON >/dev/null
cmake --build build --target tovi_screenshots
QT_QPA_PLATFORM=offscreen ./build/src/tovi_screenshots docs/screenshots
echo "written: docs/screenshots/*.png"
