#!/usr/bin/env bash
# Builds Tovi for 64-bit Windows on Debian 12, from Debian's packages only:
#   1. installs MinGW-w64, Wine, NSIS and Qt's host tools;
#   2. cross-builds Qt 6 (Core, Gui, Widgets, Network, the windows platform) from
#      Debian's own qtbase source, once, into a cache folder outside the checkout
#      (TOVI_WINDOWS_CACHE, by default ~/.cache/tovi-windows); later runs reuse it;
#   3. builds tovi.exe and the tests for Windows and runs them under Wine (the
#      window's tests on Xvfb);
#   4. packs the installer and the zip into build-windows/, then unpacks the zip
#      alone into an empty folder and installs the installer silently into a fresh
#      Wine prefix, and starts each: the window must appear and relay a client on
#      loopback to a fake service.
# `windows.sh --core` does only what CI does on every run: the core and its tests
# cross-built without Qt and run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

core_only=0
case "${1:-}" in
  --core) core_only=1 ;;
  "") ;;
  *) echo "usage: windows.sh [--core]" >&2; exit 2 ;;
esac

jobs=${TOVI_JOBS:-$(nproc)}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
stages=()
stage_start=0
begin() { echo "== $1"; stage_name=$1; stage_start=$(date +%s); }
end() { stages+=("$(printf '%-52s %5d s' "$stage_name" $(($(date +%s) - stage_start)))"); }
summary() {
  echo "== stage times"
  printf '%s\n' "${stages[@]}"
}

# Wine keeps its prefix here, not in the user's own ~/.wine.
export WINEPREFIX=${TOVI_WINEPREFIX:-$root/build-windows/wine}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko install prompts
# The MinGW runtime DLLs the cross-built executables load, as the package ships them.
mingw_dlls=(/usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)
export WINEPATH="${mingw_dlls[0]};${mingw_dlls[1]}"
wine_ready() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w || true
  fi
}

begin "set up (packages)"
if [ "$core_only" -eq 1 ]; then bash scripts/setup.sh windows-core; else bash scripts/setup.sh windows; fi
end

# --- the core, no Qt --------------------------------------------------------------------------
begin "core and its tests for Windows: build"
cmake -S . -B build-windows/core -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DTOVI_GUI=OFF -DTOVI_WERROR=ON >/dev/null
cmake --build build-windows/core -j "$jobs"
end

begin "core tests under Wine"
wine_ready
# The core's tests are one executable: run it whole, once, rather than a Wine start per test.
core_log=build-windows/core/core-tests.log
if ! wine build-windows/core/tests/tovi_core_tests.exe --gtest_brief=1 >"$core_log" 2>&1; then
  tail -n 60 "$core_log"
  echo "core tests failed under Wine" >&2
  exit 1
fi
tail -n 3 "$core_log"
end
if [ "$core_only" -eq 1 ]; then
  summary
  exit 0
fi

# --- Qt for Windows, cached ---------------------------------------------------------------------
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
qt_options=(-release -shared -nomake examples -nomake tests -no-opengl -no-dbus -no-icu
  -no-openssl -no-pkg-config -no-glib -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype
  -qt-harfbuzz -qt-doubleconversion -no-feature-sql -no-feature-printsupport -no-feature-xml
  -no-feature-concurrent -no-feature-zstd -no-feature-vulkan -no-feature-androiddeployqt
  -no-feature-tabletevent -qt-host-path /usr)
compiler_version=$(x86_64-w64-mingw32-g++-posix --version | head -n 1)
qt_key=$(printf '%s\n' "$qt_version" "${qt_options[*]}" "$compiler_version" |
  cat - "$toolchain" | sha256sum | cut -c1-12)
cache=${TOVI_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tovi-windows}
qt_prefix=$cache/qt-$qt_key

if [ -f "$qt_prefix/.complete" ]; then
  echo "== Qt for Windows: reusing $qt_prefix"
else
  begin "Qt $qt_version for Windows: source"
  work=$cache/work-$qt_key
  rm -rf "$work"
  mkdir -p "$work/apt/lists/partial" "$work/apt/parts" "$work/src"
  # A private source list for the machine's own suite, so /etc/apt stays untouched.
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mirror=$({ sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources
    sed -n 's/^deb  *\(\[[^]]*\] *\)\{0,1\}\([^ ]*\).*/\2/p' /etc/apt/sources.list; } \
    2>/dev/null | grep -v security | head -n 1 || true)
  mirror=${mirror:-http://deb.debian.org/debian}
  echo "deb-src $mirror $suite main" >"$work/apt/sources.list"
  apt_private=(-o "Dir::Etc::SourceList=$work/apt/sources.list"
    -o "Dir::Etc::SourceParts=$work/apt/parts" -o "Dir::State::Lists=$work/apt/lists"
    -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "APT::Sandbox::User=")
  apt-get "${apt_private[@]}" update -q >/dev/null
  (cd "$work/src" && apt-get "${apt_private[@]}" source --download-only "qt6-base=$qt_version" \
    >/dev/null && dpkg-source --no-check -x ./*.dsc qtbase >/dev/null)
  end

  begin "Qt for Windows: configure"
  mkdir -p "$work/build"
  (cd "$work/build" && "$work/src/qtbase/configure" -prefix "$qt_prefix" "${qt_options[@]}" \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$work/configure.log" 2>&1) ||
    { tail -n 40 "$work/configure.log"; exit 1; }
  end

  begin "Qt for Windows: build ($jobs jobs)"
  cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log"; exit 1; }
  cmake --install "$work/build" >/dev/null
  touch "$qt_prefix/.complete"
  rm -rf "$work"
  end
fi
