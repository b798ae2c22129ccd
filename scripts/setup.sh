#!/usr/bin/env bash
# Installs what building, running and testing Tovi needs on Debian 12, when it is
# missing. Uses sudo when not run as root. `setup.sh windows` adds what the
# Windows build needs (MinGW-w64, Wine, NSIS, the host tools and the source of
# Qt); `setup.sh windows-core` only what the core's Windows tests need.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth socat procps
)
case "${1:-}" in
  windows-core) packages+=(g++-mingw-w64-x86-64-posix wine64 wine googletest) ;;
  windows) packages+=(g++-mingw-w64-x86-64-posix wine64 wine googletest nsis zip unzip
                      qt6-base-dev-tools dpkg-dev xz-utils perl python3 x11-utils util-linux iproute2) ;;
  "") ;;
  *) echo "setup.sh: unknown group '$1'" >&2; exit 2 ;;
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
