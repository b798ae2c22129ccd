#!/usr/bin/env bash
# Renders the program's icon, res/tovi.svg, into the PNG sizes and the Windows .ico
# kept beside it. Run after changing the SVG; the results are committed.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in rsvg-convert:librsvg2-bin icotool:icoutils; do
  command -v "${tool%%:*}" >/dev/null || { echo "needs ${tool#*:} (apt-get install ${tool#*:})" >&2; exit 1; }
done
mkdir -p res/icons
pngs=()
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" res/tovi.svg -o "res/icons/tovi-$size.png"
  pngs+=("res/icons/tovi-$size.png")
done
# The large size stays PNG inside the .ico; the small ones are bitmaps for old shells.
icotool -c -o res/tovi.ico "${pngs[@]:0:6}" -r res/icons/tovi-256.png
ls -l res/tovi.ico res/icons
