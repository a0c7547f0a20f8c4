#!/usr/bin/env bash
# Takes docs/screenshot-start.png, the calculator under Xvfb and openbox as it starts, and
# docs/screenshot.png, after computing 3.84 with 1 df; then the distribution window: as it
# starts (docs/screenshot-explorer-start.png), the p-value of 11.07 with 5 df with its shaded
# tail (docs/screenshot-explorer.png, and at 120 dpi docs/screenshot-explorer-125.png), the
# two-sided critical values for α = 0.05 with 12 df (docs/screenshot-explorer-two-sided.png),
# the log view of 1 df at x = 10^6 (docs/screenshot-explorer-log.png), and the Test page's
# crosstab of a 2×3 table pasted, with expected counts, row percentages and standardized
# residuals (docs/screenshot-explorer-test.png), and the Power page solving for n at w = 0.3,
# df 4, power 0.8 (docs/screenshot-explorer-power.png). Each start of the window has settings of its
# own, so that none inherits the last one's.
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

# The distribution window, in English.
explorer() {  # OUT KEYS ARGS...: starts it, presses KEYS (may be empty), takes its client area
  local out=$1 keys=$2; shift 2
  XDG_CONFIG_HOME=$(mktemp -d -p "$work") LANG=C.UTF-8 build/bin/chi2calc-explorer "$@" &
  local app=$! wid
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Chi-square distribution$' | head -1)
  sleep 1
  xdotool windowactivate --sync "$wid"
  [ -n "$keys" ] && xdotool key --delay 80 $keys
  sleep 1
  import -window "$wid" "$out"
  kill $app
  wait $app 2>/dev/null || true
}
kill $xvfb
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$work/display2" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display2" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display2")
openbox >/dev/null 2>&1 &
sleep 1
explorer docs/screenshot-explorer-start.png ""
explorer docs/screenshot-explorer.png "" --df 5 --x 11.07
explorer docs/screenshot-explorer-two-sided.png "shift+Tab Down" --df 12 --alpha 0.05
printf '\tImproved\tSame\tWorse\nTreated\t45\t20\t15\nPlacebo\t30\t25\t25\n' | xclip -selection clipboard
explorer docs/screenshot-explorer-log.png "alt+l" --df 1 --x 1e6
explorer docs/screenshot-explorer-test.png "alt+t alt+n ctrl+v alt+w alt+z"
explorer docs/screenshot-explorer-power.png "alt+3 alt+d ctrl+a 4 alt+o Down"
echo "Xft.dpi: 120" | xrdb -merge
explorer docs/screenshot-explorer-125.png "" --df 5 --x 11.07
echo "docs/screenshot-start.png, docs/screenshot.png and docs/screenshot-explorer*.png written"
