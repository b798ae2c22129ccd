#!/usr/bin/env bash
# Renders every page of the window, and the History window, offscreen into
# docs/screenshots/ for the README.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
bash scripts/build-release.sh tovi_screenshots
QT_QPA_PLATFORM=offscreen ./build-release/src/tovi_screenshots docs/screenshots
echo "written: docs/screenshots/*.png"
