#!/usr/bin/env bash
# Installs what Tovi needs on Debian 12, when it is missing, with apt-get (through
# sudo when not run as root). One group at a time:
#   setup.sh run           building and running the program
#   setup.sh               that and everything the tests, fuzzing and benchmarks need
#   setup.sh windows-core  that and what the core's Windows tests need
#   setup.sh windows       that and what the Windows build needs (MinGW-w64, Wine,
#                          NSIS, the host tools and the sources of Qt and SQLite)
#   setup.sh release       that, the Windows build and what the Debian package needs
set -euo pipefail

run=(g++ cmake ninja-build pkg-config qt6-base-dev libsqlite3-dev)
tests=(libgtest-dev libgmock-dev libbenchmark-dev clang clang-tidy libclang-rt-14-dev
  xvfb xauth socat procps appstream desktop-file-utils)
windows_core=(g++-mingw-w64-x86-64-posix wine64 wine googletest)
windows=(nsis zip unzip qt6-base-dev-tools dpkg-dev xz-utils perl python3 tcl make x11-utils util-linux
  iproute2)

case "${1:-}" in
  run) packages=("${run[@]}") ;;
  "") packages=("${run[@]}" "${tests[@]}") ;;
  windows-core) packages=("${run[@]}" "${tests[@]}" "${windows_core[@]}") ;;
  windows) packages=("${run[@]}" "${tests[@]}" "${windows_core[@]}" "${windows[@]}") ;;
  release) packages=("${run[@]}" "${tests[@]}" "${windows_core[@]}" "${windows[@]}"
                     git dpkg-dev lintian debootstrap) ;;
  *) echo "setup.sh: unknown group '$1' (run, windows-core, windows, release)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
