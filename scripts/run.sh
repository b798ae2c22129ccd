#!/usr/bin/env bash
# Installs what building and running Tovi needs, builds it in build-release/ and
# starts its window. Arguments go to the program (e.g. --version).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
bash scripts/build-release.sh tovi
exec ./build-release/src/tovi "$@"
