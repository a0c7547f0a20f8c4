#!/usr/bin/env bash
# End to end under a real X server (Xvfb) with a window manager (openbox): the frame's place
# and size and the title as the X server has them, x and df typed on the keyboard, Calculate
# pressed, the label read back through the accessibility bus; then a long calculation, its
# progress box, and the window's close box ending the program with exit code 0.
set -u
app=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"; }
trap cleanup EXIT

fail=0 pass=0
expect() {  # NAME ACTUAL EXPECTED
  if [ "$2" = "$3" ]; then pass=$((pass + 1)); else
    fail=$((fail + 1)); printf 'FAIL %s\n  got  [%s]\n  want [%s]\n' "$1" "$2" "$3"; fi
}

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# The window manager must be up before the program maps its window (20 s at most on a busy
# machine).
for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "FAIL openbox did not start"; cat "$work/openbox.log"; echo "0 passed, 1 failed"; exit 1
fi

inner() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
  local bus=$!
  # The plain order keeps x = 1e9 long enough for the progress box.
  CHI2_PLAIN_ORDER=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" >"$work/app.log" 2>&1 &
  local pid=$!
  local wid
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -1)
  if [ -z "$wid" ]; then echo "FAIL the window did not appear"; cat "$work/app.log"; kill $pid $bus; return 1; fi
  for _ in $(seq 200); do xprop -id "$wid" _NET_FRAME_EXTENTS | grep -q '=' && break; sleep 0.1; done
  sleep 0.5  # let the program answer the frame's arrival

  # The outer frame from the client area and the frame extents the window manager reports.
  local x y w h l r t b
  eval "$(xwininfo -id "$wid" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4} /Width:/{print "w="$2} /Height:/{print "h="$2}')"
  IFS=', ' read -r l r t b < <(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')
  if [ -z "${b:-}" ]; then
    echo "FAIL the window manager reported no frame for window $wid"; xprop -id "$wid" WM_STATE WM_NORMAL_HINTS
    cat "$work/openbox.log"
    kill $pid $bus; return 1
  fi
  expect "frame geometry" "$((x - l)),$((y - t)) $((w + l + r))x$((h + t + b))" "192,107 529x311"
  expect "title" "$(xprop -id "$wid" _NET_WM_NAME | sed 's/.*= //')" '"Form1"'
  xprop -id "$wid" _NET_WM_ICON | grep -q 'Icon (32 x 32)' && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL no 32x32 icon"; }

  # Keyboard only: x in Edit1 (focus at start), Tab thrice to DFEdit, back twice to Calculate.
  xdotool windowactivate --sync "$wid"
  xdotool type --delay 30 '3.84'
  xdotool key --delay 30 Tab Tab Tab
  xdotool type --delay 30 '1'
  xdotool key --delay 30 shift+Tab shift+Tab Return
  local label=""
  for _ in $(seq 150); do
    label=$(/usr/bin/python3 "$here/atspi_text.py" chi2calc 2>/dev/null | head -1)
    [[ $label == *P\(X2* ]] && break
    sleep 0.1
  done
  expect "label" "$label" "     P(X2 < 3.84) = 0.94996"

  # A long calculation brings up the progress box; the window's close box still ends the
  # program, cancelling it. (The close box sits at the right end of openbox's title bar.)
  xdotool windowactivate --sync "$wid"
  xdotool key --delay 30 shift+Tab
  xdotool type --delay 30 '1e9'
  xdotool key --delay 30 Tab Tab Tab ctrl+a
  xdotool type --delay 30 '2'
  xdotool key --delay 30 shift+Tab shift+Tab Return
  local box
  box=$(timeout 10 xdotool search --sync --onlyvisible --name '^chi2calc$' | head -1)
  if [ -n "$box" ]; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "FAIL no progress box"; fi
  xdotool mousemove $((x - l + w + l + r - 12)) $((y - t + t / 2)) click 1
  local status=timeout
  for _ in $(seq 150); do
    if ! kill -0 $pid 2>/dev/null; then wait $pid; status=$?; break; fi
    sleep 0.1
  done
  expect "exit code after the close box" "$status" 0
  kill $pid $bus 2>/dev/null
  if [ "$fail" -ne 0 ]; then echo "--- program output"; cat "$work/app.log"; fi
  echo "$pass passed, $fail failed"
  [ "$fail" -eq 0 ]
}
export -f inner expect
export app here work pass fail
dbus-run-session -- bash -c inner 2>"$work/dbus.log"
status=$?
if [ $status -ne 0 ]; then echo "--- session bus and X server"; cat "$work/dbus.log" "$work/xvfb.log"; fi
exit $status
