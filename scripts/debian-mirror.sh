#!/usr/bin/env bash
# Prints the Debian mirror this machine's apt uses (not the security archive), for the
# scripts that fetch from Debian on their own: windows.sh (Qt's source) and release.sh
# (a fresh Debian 12 to install the package into).
set -euo pipefail
mirror=$({ sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources
  sed -n 's/^deb  *\(\[[^]]*\] *\)\{0,1\}\([^ ]*\).*/\2/p' /etc/apt/sources.list; } \
  2>/dev/null | grep -v security | head -n 1 || true)
echo "${mirror:-http://deb.debian.org/debian}"
