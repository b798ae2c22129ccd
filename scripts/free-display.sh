#!/usr/bin/env bash
# Prints an X display that no server holds (":90" to ":120"), for the scripts that
# start an Xvfb of their own (windows.sh, release.sh).
for n in $(seq 90 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo ":$n"; exit 0; }
done
echo "free-display.sh: every X display from :90 to :120 is taken" >&2
exit 1
