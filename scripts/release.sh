#!/usr/bin/env bash
# Makes a release of the version in CMakeLists.txt into dist/, on Debian 12:
#   tovi-<version>-win64.exe   the Windows installer  } both from scripts/windows.sh,
#   tovi-<version>-win64.zip   the Windows zip        } which also tests them under Wine
#   tovi_<version>_amd64.deb   the Debian 12 package: no lintian errors, installed by
#                              apt into a fresh Debian 12 (debootstrap), where it
#                              answers --version and opens its window
#   tovi-<version>.tar.gz      the source, as committed (git archive of HEAD)
#   SHA256SUMS                 the sums of the four, for `sha256sum -c SHA256SUMS`
#   tovi-<version>.buildinfo   the commit, its time and the Debian packages it was built with
# It refuses a working tree with uncommitted changes (the packages must be built from
# the source that is released beside them) and a version that CHANGELOG.md has no
# entry for. Tag the release commit `v<version>`; docs/releasing.md has the steps.
#
# The same commit gives the same four packages, byte for byte, wherever and whenever it
# is built with the same Debian packages: every time they hold is the commit's
# (SOURCE_DATE_EPOCH, unless the caller gives one), and nothing of the build folder, the
# user or the clock goes into them. The sums are printed last, to compare with the
# published SHA256SUMS.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

version=$(sed -n 's/^project(tovi VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release.sh: no version in CMakeLists.txt" >&2; exit 1; }
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release.sh: the working tree has uncommitted changes; commit them first" >&2
  exit 1
fi
grep -q "^## \[$version\] - [0-9-]*$" CHANGELOG.md ||
  { echo "release.sh: CHANGELOG.md has no entry '## [$version] - <date>'" >&2; exit 1; }
commit=$(git rev-parse HEAD)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct "$commit")}
[[ "$SOURCE_DATE_EPOCH" =~ ^[0-9]+$ ]] ||
  { echo "release.sh: SOURCE_DATE_EPOCH is '$SOURCE_DATE_EPOCH', not a number of seconds" >&2; exit 1; }
# What the build writes is the same whatever the caller's umask.
umask 022
tag_commit=$(git rev-parse -q --verify "refs/tags/v$version^{commit}" || true)
if [ -z "$tag_commit" ]; then
  echo "== note: no tag v$version yet; tag this commit with: git tag -a v$version -m 'Tovi $version'"
elif [ "$tag_commit" != "$commit" ]; then
  echo "release.sh: the tag v$version is on another commit ($tag_commit)" >&2
  exit 1
fi

echo "== Tovi $version from $commit, dated $(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC')"
bash scripts/setup.sh release
dist=$root/dist
rm -rf "$dist"
mkdir -p "$dist"

echo "== the Windows installer and zip"
bash scripts/windows.sh --fresh
cp "build-windows/full/tovi-$version-win64.exe" "build-windows/full/tovi-$version-win64.zip" "$dist/"

echo "== the Debian package"
# A fresh folder, with the hardening flags Debian builds its own packages with.
build=build-deb
# A fresh Debian 12 may still be mounted in the last run's folder after a stop: unmount
# first, and never cross into another file system when clearing it.
if mountpoint -q "$build/debian12/proc" 2>/dev/null; then
  "${sudo[@]}" umount "$build/debian12/proc"
fi
"${sudo[@]}" rm -rf --one-file-system "$build"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVI_TESTS=OFF -DTOVI_WERROR=ON \
  -DTOVI_REPRODUCIBLE=ON >/dev/null
cmake --build "$build" -j "${TOVI_JOBS:-$(nproc)}" >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
deb=tovi_${version}_amd64.deb
cp "$build/$deb" "$dist/"

# lintian: errors fail the release; warnings are shown.
lintian_log=$build/lintian.log
lintian --fail-on error "$dist/$deb" >"$lintian_log" 2>&1 || { cat "$lintian_log"; exit 1; }
grep -v 'running with root privileges' "$lintian_log" || true
echo "lintian: no errors"
# The times, owners and modes inside, the gzip headers, and no trace of this build: neither
# its folder nor today's date as a compiler writes it.
today=$(LC_ALL=C date -u '+%b %e %Y')
python3 tests/install/package_check.py check "$dist/$deb" --epoch "$SOURCE_DATE_EPOCH" \
  --forbid "$root" --forbid "$today"
echo "the package holds one time ($SOURCE_DATE_EPOCH), root's ownership, fixed modes, no build folder"

# apt accepts it on this system, dependencies and all, without installing anything; the
# program unpacked from it answers with no display.
apt-get install --simulate -q "$dist/$deb" >"$build/apt-simulate.log" 2>&1 ||
  { cat "$build/apt-simulate.log"; exit 1; }
echo "apt-get install --simulate: $(grep -c '^Inst ' "$build/apt-simulate.log") package(s) to install"
unpacked=$build/unpacked
rm -rf "$unpacked"
dpkg-deb -x "$dist/$deb" "$unpacked"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY "$unpacked/usr/bin/tovi" --version)
[ "$answer" = "Tovi $version" ] || { echo "the packaged tovi --version said '$answer'" >&2; exit 1; }
echo "the packaged tovi --version: $answer"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$unpacked/usr/share/man/man1/tovi.1.gz" \
  2>&1 >/dev/null) || { echo "man -l could not render the manual page: $man_warnings" >&2; exit 1; }
[ -z "$man_warnings" ] || { echo "the manual page renders with warnings: $man_warnings" >&2; exit 1; }
echo "man -l renders the manual page without warnings"

echo "== the Debian package installed by apt into a fresh Debian 12"
# A minimal Debian 12 of its own, made anew: apt must find every dependency from the
# package's Depends alone (no recommends), and the program must start there.
fresh=$root/$build/debian12
release_mounts() {
  if mountpoint -q "$fresh/proc" 2>/dev/null; then "${sudo[@]}" umount "$fresh/proc"; fi
}
trap release_mounts EXIT
"${sudo[@]}" debootstrap --variant=minbase bookworm "$fresh" "$(bash scripts/debian-mirror.sh)" \
  >"$build/debootstrap.log" 2>&1 || { tail -n 20 "$build/debootstrap.log"; exit 1; }
"${sudo[@]}" cp "$dist/$deb" "$fresh/tmp/"
"${sudo[@]}" cp /etc/resolv.conf "$fresh/etc/resolv.conf"
"${sudo[@]}" mount -t proc proc "$fresh/proc"
"${sudo[@]}" chroot "$fresh" sh -c "apt-get update -q && \
  apt-get install -y -q --no-install-recommends /tmp/$deb" >"$build/apt-install.log" 2>&1 ||
  { tail -n 30 "$build/apt-install.log"; exit 1; }
echo "apt-get install: $(grep -c '^Setting up' "$build/apt-install.log") packages set up"
answer=$("${sudo[@]}" chroot "$fresh" env -u DISPLAY tovi --version)
[ "$answer" = "Tovi $version" ] || { echo "the installed tovi --version said '$answer'" >&2; exit 1; }
echo "the installed tovi --version: $answer"
# The window on an X display of its own, which the fresh system reaches through the X
# server's abstract socket: still running when stopped (124) is a start.
display=$(bash scripts/free-display.sh)
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'release_mounts; kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.2; done
started=0
"${sudo[@]}" chroot "$fresh" env DISPLAY="$display" timeout 10 tovi >"$build/window.log" 2>&1 ||
  started=$?
[ "$started" = 124 ] || { cat "$build/window.log"; echo "the installed tovi did not start" >&2; exit 1; }
echo "the installed tovi opened its window on $display"
release_mounts

echo "== the source"
# As committed whatever the caller's git settings: no line-end conversion, one umask, and
# gzip without a name or time (git dates every entry with the commit's time).
git -c core.autocrlf=false -c tar.umask=0022 -c tar.tar.gz.command="gzip -cn" \
  archive --format=tar.gz --prefix="tovi-$version/" -o "$dist/tovi-$version.tar.gz" "$commit"

echo "== the build's record"
# What a rebuild must match to give the same bytes: the commit, its time and the
# versions of the Debian packages that build the packages.
{
  echo "Source: tovi"
  echo "Version: $version"
  echo "Commit: $commit"
  echo "SOURCE_DATE_EPOCH: $SOURCE_DATE_EPOCH"
  echo "Debian: $(cat /etc/debian_version) ($(dpkg --print-architecture))"
  echo "Built-With:"
  dpkg-query -W -f=' ${Package} (= ${Version})\n' binutils binutils-mingw-w64-x86-64 cmake \
    dpkg-dev g++-12 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix-runtime git gzip \
    libsqlite3-dev mingw-w64-x86-64-dev ninja-build nsis qt6-base-dev qt6-base-dev-tools zip
} >"$dist/tovi-$version.buildinfo"
cat "$dist/tovi-$version.buildinfo"

echo "== SHA256SUMS"
(cd "$dist" && sha256sum "tovi-$version-win64.exe" "tovi-$version-win64.zip" "$deb" \
  "tovi-$version.tar.gz" >SHA256SUMS && sha256sum -c SHA256SUMS)

echo "== dist/"
ls -l "$dist" | awk 'NR > 1 {printf "%-28s %8.1f MB\n", $NF, $5 / 1048576}'
echo "== the sums (the same commit built with the packages in tovi-$version.buildinfo gives these)"
cat "$dist/SHA256SUMS"
