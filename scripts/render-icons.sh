#!/usr/bin/env bash
# Renders app/icons/chi2calc.svg to the PNG sizes of the hicolor theme (app/icons/hicolor/),
# which are kept in the tree so that building needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
dpkg-query -W -f='${Status}' librsvg2-bin 2>/dev/null | grep -q 'install ok installed' ||
  apt-get install -y -qq --no-install-recommends librsvg2-bin
for size in 16 32 48 64 128 256; do
  rsvg-convert -w $size -h $size app/icons/chi2calc.svg -o app/icons/hicolor/chi2calc-$size.png
done
echo "app/icons/hicolor/ rendered"
