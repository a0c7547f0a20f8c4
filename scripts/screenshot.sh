#!/usr/bin/env bash
# Takes docs/screenshot-start.png, the window under Xvfb and openbox as it starts, and
# docs/screenshot.png, after computing 3.84 with 1 df.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
dpkg-query -W -f='${Status}' imagemagick 2>/dev/null | grep -q 'install ok installed' ||
  apt-get install -y -qq --no-install-recommends imagemagick
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 900x500x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
openbox >/dev/null 2>&1 &
sleep 1
build/bin/chi2calc &
app=$!
wid=$(timeout 20 xdotool search --sync --name '^Form1$' | head -1)
sleep 1
xdotool windowactivate --sync "$wid"
import -window root -crop 529x311+192+107 docs/screenshot-start.png
xdotool type --delay 30 '3.84'
xdotool key --delay 30 Tab Tab Tab
xdotool type --delay 30 '1'
xdotool key --delay 30 shift+Tab shift+Tab Return
sleep 1
import -window root -crop 529x311+192+107 docs/screenshot.png
kill $app
echo "docs/screenshot-start.png and docs/screenshot.png written"
