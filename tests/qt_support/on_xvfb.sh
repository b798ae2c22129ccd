#!/usr/bin/env bash
# Runs a command on an X display of its own (Xvfb, one 1920 x 1080 screen), with
# Qt's X platform: the window tests as a desktop without a window manager runs them.
# Xvfb takes the first free display itself and names it once it is ready, so that
# runs side by side never share one.
set -euo pipefail
command -v Xvfb >/dev/null || { echo "on_xvfb.sh: no Xvfb (bash scripts/setup.sh)" >&2; exit 1; }
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 1 600); do
  [ -s "$display_file" ] || ! kill -0 "$xvfb" 2>/dev/null && break
  sleep 0.1
done
[ -s "$display_file" ] || { echo "on_xvfb.sh: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$display_file") QT_QPA_PLATFORM=xcb "$@"
