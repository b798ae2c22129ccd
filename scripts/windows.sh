#!/usr/bin/env bash
# Builds Tovi for 64-bit Windows on Debian 12, from Debian's packages only:
#   1. installs MinGW-w64, Wine, NSIS and Qt's host tools;
#   2. cross-builds Qt 6 (Core, Gui, Widgets, Network, the windows platform) and
#      SQLite from Debian's own qtbase and sqlite3 sources, once, into a cache folder
#      outside the checkout (TOVI_WINDOWS_CACHE, by default ~/.cache/tovi-windows);
#      later runs reuse it;
#   3. builds tovi.exe and the tests for Windows and runs them under Wine (the
#      window's tests on Xvfb);
#   4. packs the installer and the zip into build-windows/, twice: the second packing,
#      elsewhere and under another umask, must give the same bytes, and the zip must
#      carry one time (SOURCE_DATE_EPOCH; by default the time of the checkout's commit)
#      and no trace of the build folder;
#   5. unpacks the zip alone into an empty folder and installs the installer silently
#      into a fresh Wine prefix, and starts each: the window must appear and relay a
#      client on loopback to a fake service, and (the zip) the History window left open
#      must open again at the size it was left. Each of these checks runs in a network
#      namespace of its own, so that neither another run nor a program already on port
#      5190 gets in its way.
# `windows.sh --core` does only what CI does on every run: the core and its tests
# cross-built without Qt and run under Wine. `windows.sh --fresh` builds Tovi for
# Windows in an emptied folder (what a release does; the Qt cache stays).
#
# Runs in two checkouts go on side by side; a second run in the same checkout (or
# with the same TOVI_WINEPREFIX) waits for the first, since they would share its
# build and Wine folders. The Qt cache is shared: it is built once, under a lock.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

core_only=0
fresh=0
case "${1:-}" in
  --core) core_only=1 ;;
  --fresh) fresh=1 ;;
  "") ;;
  *) echo "usage: windows.sh [--core | --fresh]" >&2; exit 2 ;;
esac
# The one time the packages hold: the caller's, or that of the commit checked out.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH

jobs=${TOVI_JOBS:-$(nproc)}
version=$(sed -n 's/^project(tovi VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
caption="Tovi 2.0 Build: $version"  # the window's caption, as on Linux
toolchain=$root/cmake/mingw-w64-x86_64.cmake
stages=()
stage_start=0
begin() { echo "== $1"; stage_name=$1; stage_start=$(date +%s); }
# Takes a lock on a file, saying so when it has to wait; the lock's descriptor is
# left in lock_fd, and the lock is held until it is closed or the run ends.
hold_lock() {
  local file=$1 what=$2
  mkdir -p "$(dirname "$file")"
  exec {lock_fd}>"$file"
  if ! flock -n "$lock_fd"; then
    echo "== waiting for the other run that uses $what"
    flock "$lock_fd"
  fi
}
end() { stages+=("$(printf '%-52s %5d s' "$stage_name" $(($(date +%s) - stage_start)))"); }
summary() {
  echo "== stage times"
  printf '%s\n' "${stages[@]}"
}

hold_lock "$root/build-windows/.lock" "build-windows/"
# Wine keeps its prefix here, not in the user's own ~/.wine.
export WINEPREFIX=${TOVI_WINEPREFIX:-$root/build-windows/wine}
[ -z "${TOVI_WINEPREFIX:-}" ] || hold_lock "$WINEPREFIX.lock" "the Wine prefix $WINEPREFIX"
export WINEDEBUG=-all
# No Mono or Gecko install prompts; and no debugger, so that a program that crashes
# ends (and its check fails) instead of waiting in winedbg for ever.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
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
# Qt's DLLs are the same bytes wherever the cache lies and whenever it is built: the
# folder Qt is built in is mapped out of the source file names some of its messages
# carry, and every time it writes (its resources' dates) is its Debian source's, the
# time of the last entry in debian/changelog.
qt_reproducible="-ffile-prefix-map=<work>=. SOURCE_DATE_EPOCH=<debian/changelog>"
qt_key=$(printf '%s\n' "$qt_version" "${qt_options[*]}" "$compiler_version" "$qt_reproducible" |
  cat - "$toolchain" | sha256sum | cut -c1-12)
cache=${TOVI_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tovi-windows}
qt_prefix=$cache/qt-$qt_key

# One run builds the cache; another that needs it at the same time waits for it.
hold_lock "$cache/qt-$qt_key.lock" "the Qt cache $qt_prefix"
qt_lock=$lock_fd
if [ -f "$qt_prefix/.complete" ]; then
  echo "== Qt for Windows: reusing $qt_prefix"
else
  begin "Qt $qt_version for Windows: source"
  work=$cache/work-$qt_key
  rm -rf "$work"
  mkdir -p "$work/apt/lists/partial" "$work/apt/parts" "$work/src"
  # A private source list for the machine's own suite, so /etc/apt stays untouched.
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mirror=$(bash scripts/debian-mirror.sh)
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
  qt_epoch=$(dpkg-parsechangelog -l "$work/src/qtbase/debian/changelog" -STimestamp)
  (cd "$work/build" && SOURCE_DATE_EPOCH=$qt_epoch "$work/src/qtbase/configure" \
    -prefix "$qt_prefix" "${qt_options[@]}" \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$work=." -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$work=." \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$work/configure.log" 2>&1) ||
    { tail -n 40 "$work/configure.log"; exit 1; }
  end

  begin "Qt for Windows: build ($jobs jobs)"
  SOURCE_DATE_EPOCH=$qt_epoch cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log"; exit 1; }
  SOURCE_DATE_EPOCH=$qt_epoch cmake --install "$work/build" >/dev/null
  touch "$qt_prefix/.complete"
  rm -rf "$work"
  end
fi
exec {qt_lock}>&-

# --- SQLite for Windows, cached -------------------------------------------------------------------
# The moderation history's library, from the source of the very package the Linux build
# links (libsqlite3-dev): its amalgamation made on the host, then built for Windows as a
# static library, so the packages ship no DLL more.
sqlite_version=$(dpkg-query -W -f='${source:Version}' libsqlite3-dev)
sqlite_cflags=(-O2 -DSQLITE_OMIT_LOAD_EXTENSION)
sqlite_key=$(printf '%s\n' "$sqlite_version" "${sqlite_cflags[*]}" "$compiler_version" |
  cat - "$toolchain" | sha256sum | cut -c1-12)
sqlite_prefix=$cache/sqlite-$sqlite_key
hold_lock "$cache/sqlite-$sqlite_key.lock" "the SQLite cache $sqlite_prefix"
sqlite_lock=$lock_fd
if [ -f "$sqlite_prefix/.complete" ]; then
  echo "== SQLite for Windows: reusing $sqlite_prefix"
else
  begin "SQLite $sqlite_version for Windows: source and build"
  work=$cache/work-sqlite-$sqlite_key
  rm -rf "$work" "$sqlite_prefix"
  mkdir -p "$work/apt/lists/partial" "$work/apt/parts" "$work/src" "$work/build" \
    "$sqlite_prefix/include" "$sqlite_prefix/lib"
  # A private source list, as for Qt; its point releases and security fixes come from
  # the suite's updates and the security archive.
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mirror=$(bash scripts/debian-mirror.sh)
  {
    echo "deb-src $mirror $suite main"
    echo "deb-src $mirror $suite-updates main"
    echo "deb-src ${mirror%/debian}/debian-security $suite-security main"
  } >"$work/apt/sources.list"
  apt_private=(-o "Dir::Etc::SourceList=$work/apt/sources.list"
    -o "Dir::Etc::SourceParts=$work/apt/parts" -o "Dir::State::Lists=$work/apt/lists"
    -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "APT::Sandbox::User=")
  apt-get "${apt_private[@]}" update -q >/dev/null
  (cd "$work/src" && apt-get "${apt_private[@]}" source --download-only \
    "sqlite3=$sqlite_version" >/dev/null && dpkg-source --no-check -x ./*.dsc sqlite >/dev/null)
  (cd "$work/build" && "$work/src/sqlite/configure" --disable-tcl >"$work/configure.log" 2>&1 &&
    make -j "$jobs" sqlite3.c >"$work/build.log" 2>&1) ||
    { tail -n 40 "$work/configure.log" "$work/build.log"; exit 1; }
  x86_64-w64-mingw32-gcc-posix "${sqlite_cflags[@]}" -c "$work/build/sqlite3.c" \
    -o "$work/build/sqlite3.o"
  x86_64-w64-mingw32-ar rcs "$sqlite_prefix/lib/libsqlite3.a" "$work/build/sqlite3.o"
  cp "$work/build/sqlite3.h" "$work/build/sqlite3ext.h" "$sqlite_prefix/include/"
  touch "$sqlite_prefix/.complete"
  rm -rf "$work"
  end
fi
exec {sqlite_lock}>&-

# --- Tovi for Windows ---------------------------------------------------------------------------
begin "Tovi and its tests for Windows: build"
out=build-windows/full
# The build reaches Qt through qt/ in its folder: the linker orders a program's imports by
# the names of the libraries they come from, and CMake names one inside the build folder
# relatively, so tovi.exe is the same wherever the Qt cache lies. A folder made with
# another Qt (the cache's key changed) would keep what it found there and the packages
# would ship it: it starts afresh, as with --fresh.
if [ "$fresh" -eq 1 ] || { [ -e "$out" ] && [ "$(readlink "$out/qt" || true)" != "$qt_prefix" ]; }; then
  rm -rf "$out"
fi
mkdir -p "$out"
ln -sfn "$qt_prefix" "$out/qt"
cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DTOVI_GUI=ON -DTOVI_WERROR=ON -DTOVI_REPRODUCIBLE=ON -DCMAKE_PREFIX_PATH="$root/$out/qt" \
  -DQT_HOST_PATH=/usr \
  -DSQLite3_INCLUDE_DIR="$sqlite_prefix/include" \
  -DSQLite3_LIBRARY="$sqlite_prefix/lib/libsqlite3.a" >/dev/null
cmake --build "$out" -j "$jobs"
end

# A display of our own for the window: Qt's windows platform under Wine draws on X.
# Wine hands a program no QT_* variable, so Qt's options go on its command line; the
# default GDI font engine draws no text in line edits under Wine.
qt_args=(-platform windows:fontengine=directwrite)
# Xvfb takes the first free display itself and names it once it is ready, so two
# runs never pick the same one.
display_file=$root/$out/xvfb-display
: >"$display_file"
# One screen of 1920 x 1080, on which the view windows' tests maximise them.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 1 600); do
  [ -s "$display_file" ] || ! kill -0 "$xvfb_pid" 2>/dev/null && break
  sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$display_file")
export DISPLAY

# The Wine server stopped and gone, so that the next program starts a fresh one.
restart_wine() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
}
# A command in a namespace of its own with no network but its own loopback (root's,
# or a mapped root's), WINEPATH empty so that the program's folder must hold every DLL.
offline() {
  local args=(--net --mount)
  [ "$(id -u)" -eq 0 ] || args=(--map-root-user "${args[@]}")
  WINEPATH= unshare "${args[@]}" "$@"
}

begin "shell tests under Wine (windows platform on Xvfb)"
wine_ready
# A Wine server still up from the core's tests knows no display (no X then): started
# afresh, Wine takes its screen from the Xvfb.
restart_wine
shell_log=$out/shell-tests.log
# Two stay out, for what Wine 8 does with sockets (both pass on Linux): the soak,
# whose random mid-stream endings leave the test's own service socket waiting for a
# close it is never told of after the relay has closed its side; and the re-bind
# after a refused Bind Port, where the relay's listen on the port succeeds after the
# client leaves yet the next client is refused. Every other shell test runs.
wine_skips='Soak.*:ProxyPageTest.after_a_tap_refused_the_bind_port_the_relay_still_listens_when_a_client_leaves'
if ! WINEPATH="$qt_prefix/bin;$WINEPATH" wine "$out/tests/tovi_shell_tests.exe" --gtest_brief=1 \
  --gtest_filter="-$wine_skips" "${qt_args[@]}" >"$shell_log" 2>&1; then
  tail -n 60 "$shell_log"
  echo "shell tests failed under Wine" >&2
  exit 1
fi
tail -n 3 "$shell_log"
end

begin "installer and zip"
# THIRD-PARTY.md names the source of every part the packages ship: it must name these.
for shipped in "qt6-base $qt_version" \
  "gcc-mingw-w64 $(dpkg-query -W -f='${source:Version}' gcc-mingw-w64-x86-64-posix-runtime)" \
  "mingw-w64 $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)" \
  "sqlite3 $sqlite_version"; do
  grep -qF "\`${shipped% *}\` ${shipped#* }" THIRD-PARTY.md ||
    { echo "THIRD-PARTY.md does not name $shipped, which the packages ship" >&2; exit 1; }
done
(cd "$out" && cpack -G "NSIS;External" >/dev/null)
installer=$root/$out/tovi-$version-win64
end

begin "installer and zip: the same bytes packed again"
# Elsewhere (on another file system when there is a tmpfs, which lists a folder in
# another order), under another umask and time zone, a few seconds later.
again_in=/dev/shm
[ -w "$again_in" ] || again_in=$root/$out
again=$(mktemp -d "$again_in/tovi-pack.XXXXXX")
(umask 077 && cd "$out" && TZ=Pacific/Chatham cpack -G "NSIS;External" -B "$again" >/dev/null)
for package in "$installer.exe" "$installer.zip"; do
  cmp "$package" "$again/$(basename "$package")" ||
    { echo "packed twice, $(basename "$package") differs (the second is in $again)" >&2; exit 1; }
done
rm -rf "$again"
echo "packed twice: the same installer and zip"
python3 tests/install/package_check.py check "$installer.zip" --epoch "$SOURCE_DATE_EPOCH" \
  --forbid "$root" --forbid "$cache" --forbid "$(LC_ALL=C date -u '+%b %e %Y')"
echo "the zip holds one time ($SOURCE_DATE_EPOCH) in every entry and program header, fixed modes, no build folder"
end

# What each package holds beside the program: the licence texts and the notice.
notices=(licenses/GPL-3.0.txt licenses/LGPL-3.0.txt licenses/GCC-exception-3.1.txt
  licenses/qt6-base.copyright.txt licenses/mingw-w64.copyright.txt
  licenses/sqlite3.copyright.txt THIRD-PARTY.md)
check_notices() {
  local folder=$1 f
  for f in "${notices[@]}"; do
    [ -s "$folder/$f" ] || { echo "$2 lacks $f" >&2; exit 1; }
  done
  echo "$2 holds the licence texts and THIRD-PARTY.md"
}

# Starts the program in its folder with the service's host name pointing at a fake
# service on 127.0.0.2, then checks that its window appears and that it relays a
# client. All of it in namespaces of its own: a mount namespace, so /etc/hosts is
# untouched, and a network namespace with only its own loopback, so that the
# program's port 5190 and the fake service's are nobody else's. Wine makes its
# sockets in its wineserver, which is therefore started afresh in there.
# A third argument: a name the fake service confirms ejected, which the program keeps
# in its history on disk.
check_program() {
  local exe=$1 what=$2 confirm=${3:-} log
  log=$root/$out/check-$what.log
  printf '127.0.0.1 localhost\n127.0.0.2 americaonline.aol.com\n' >"$root/$out/hosts"
  restart_wine
  if ! offline bash -c '
      ip link set lo up
      mount --bind "$1" /etc/hosts
      (cd "$(dirname "$2")" && exec wine "$2" "${@:7}") >"$3" 2>&1 &
      for _ in $(seq 1 120); do
        xwininfo -root -tree 2>/dev/null | grep -qF "\"$5\"" && break
        sleep 0.5
      done
      xwininfo -root -tree | grep -qF "\"$5\"" || { echo "no window appeared" >&2; exit 1; }
      echo "the window \"$5\" is shown"
      python3 "$4" --wait 60 ${6:+--confirm "$6"}' _ "$root/$out/hosts" "$exe" "$log" \
      "$root/tests/windows/relay_check.py" "$caption" "$confirm" "${qt_args[@]}"; then
    echo "$what: check failed (program output in $log)" >&2
    exit 1
  fi
  restart_wine
}

# The history file the program keeps in the Wine prefix's %APPDATA%: its targets, oldest
# first, one a line, read with Python's sqlite3 as any other program would.
history_targets() {
  local file
  file=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/Tovi/history.sqlite' | head -n 1)
  [ -n "$file" ] || { echo "the program left no history.sqlite in %APPDATA%\\Tovi" >&2; exit 1; }
  python3 -c '
import sqlite3, sys
db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True)
assert db.execute("PRAGMA integrity_check").fetchone()[0] == "ok"
for (target,) in db.execute("SELECT target FROM history ORDER BY id"):
    print(bytes(target).decode("latin-1"))' "$file"
}

begin "the zip unpacked alone into an empty folder: window and relay"
unpacked=$root/$out/unpacked
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && unzip -q "$installer.zip")
check_notices "$unpacked/$(basename "$installer")" "the zip"
# A window program answers --version on the standard output it was given.
answer=$(WINEPATH= wine "$unpacked/$(basename "$installer")/tovi.exe" --version 2>/dev/null | tr -d '\r')
[ "$answer" = "Tovi $version" ] || { echo "tovi.exe --version said '$answer'" >&2; exit 1; }
echo "tovi.exe --version: $answer"
# Two starts, each ended as a kill ends it: the history on disk holds the rows of both.
rm -rf "$WINEPREFIX/drive_c/users/"*/AppData/Roaming/Tovi
check_program "$unpacked/$(basename "$installer")/tovi.exe" zip "Joe Smith"
check_program "$unpacked/$(basename "$installer")/tovi.exe" zip "Ann Other"
kept=$(history_targets | tr -d '\r' | paste -sd '|')
[ "$kept" = "Joe Smith|Ann Other" ] ||
  { echo "the history after two starts holds '$kept', not 'Joe Smith|Ann Other'" >&2; exit 1; }
echo "the history on disk kept the rows of two starts: $kept"
end

# The History window as the operator leaves it: open at the last close, it opens at
# the next start; made 1000 x 700 there, and the program closed as its close button
# closes it, it opens at that size at the start after. Both starts in namespaces of
# their own, as the relay's checks run.
check_history_window() {
  local exe=$1 log=$root/$out/check-history-window.log local_appdata places
  local_appdata=$(find "$WINEPREFIX/drive_c/users" -mindepth 3 -maxdepth 3 \
    -path '*/AppData/Local' ! -path '*/Public/*' | head -n 1)
  [ -n "$local_appdata" ] || { echo "the Wine prefix has no %LOCALAPPDATA%" >&2; exit 1; }
  places=$local_appdata/Tovi/windows.ini
  rm -rf "$local_appdata/Tovi"
  mkdir -p "$local_appdata/Tovi"
  printf '[history]\r\nopen=true\r\n' >"$places"
  restart_wine
  if ! offline bash -c '
      set -e
      ip link set lo up
      cd "$(dirname "$1")"
      wine "$1" "${@:5}" >"$2" 2>&1 &
      first=$!
      python3 "$3" wait History --size 720x400
      python3 "$3" resize History 100 80 1000 700
      python3 "$3" close "$4"
      wait "$first" || { echo "the program did not end when its window closed" >&2; exit 1; }
      echo "the program ended as its window closed"
      wine "$1" "${@:5}" >>"$2" 2>&1 &
      python3 "$3" wait History --size 1000x700' _ "$exe" "$log" \
      "$root/tests/windows/window_check.py" "$caption" "${qt_args[@]}"; then
    echo "the History window: check failed (program output in $log)" >&2
    exit 1
  fi
  restart_wine
  tr -d '\r' <"$places" | grep -qx 'width=1000' && tr -d '\r' <"$places" | grep -qx 'height=700' ||
    { echo "windows.ini does not hold the History window's size:" >&2; cat "$places" >&2; exit 1; }
  echo "windows.ini in %LOCALAPPDATA%\\Tovi holds the History window at 1000 x 700"
}

begin "the zip: the History window opens again, at the size it was left, across two starts"
check_history_window "$unpacked/$(basename "$installer")/tovi.exe"
end

begin "the installer, silent, into a fresh Wine prefix: window, relay, uninstall"
WINEPREFIX=$root/$out/wine-install
export WINEPREFIX
rm -rf "$WINEPREFIX"
wine_ready
wine "$installer.exe" /S
wineserver -w
installed="$WINEPREFIX/drive_c/Program Files/Tovi"
for f in tovi.exe Uninstall.exe platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
  [ -f "$installed/$f" ] || { echo "the installer left no $f" >&2; exit 1; }
done
check_notices "$installed" "the installed folder"
shortcut=$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'Tovi.lnk' | head -n 1)
[ -n "$shortcut" ] || { echo "the installer made no Start-menu shortcut" >&2; exit 1; }
echo "installed in C:\\Program Files\\Tovi, Start-menu entry ${shortcut#"$WINEPREFIX/drive_c/"}"
check_program "$installed/tovi.exe" installer
wine "$installed/Uninstall.exe" /S
# Every file it installed and its folder: the uninstaller's list is made from the packed files.
for _ in $(seq 1 60); do [ -e "$installed" ] || break; sleep 0.5; done
[ ! -e "$installed" ] ||
  { echo "the uninstaller left $(find "$installed" | sed "s|^$installed|.|" | paste -sd ' ')" >&2; exit 1; }
echo "the uninstaller removed Tovi and its folder"
end

summary
echo "== packages"
ls -l "$installer.exe" "$installer.zip" | awk '{printf "%s  %6.1f MB\n", $NF, $5 / 1048576}'
