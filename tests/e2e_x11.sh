#!/usr/bin/env bash
# End to end under a real X server (Xvfb) with a window manager (openbox), driven by real
# synthetic input (XTEST, through xdotool) and read back through the accessibility bus
# (atspi_probe.py): every input path the window offers.
#
#   - at start: the frame's place and size, title, icon; no scroll bar; every control at its
#     designed place; the focus in Edit1
#   - Tab and Shift+Tab around the tab order; arrow keys on the buttons
#   - typing; Enter and Space on a focused button
#   - the rejection box (closed by Enter, by Esc), the error box
#   - the progress box of a long run (CHI2_PLAIN_ORDER=1, x = 1e8, df = 2): cancelled by a click
#     on キャンセル, by Esc, by Enter and by Space on it, by its close box; the box goes and the
#     work stops; meanwhile the main window takes no input; the main window's close box ends
#     the program (exit 0)
#   - the close paths: Close button, close box, Alt+F4 (exit 0 each)
#   - a desktop at Xft.dpi 120: the window scaled as a whole to 661 × 388, no scroll bar
set -u
app=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/x11_desktop.sh"
require_tools Xvfb openbox xdotool
start_desktop || exit 1

inner() {
  set -u
  local pass=0 fail=0
  start_accessibility
  probe() { /usr/bin/python3 "$here/atspi_probe.py" chi2calc 2>/dev/null; }
  # The focused control: its role and name.
  focused() { probe | awk -F'\t' '$8 ~ /focused/ && ($1 == "text" || $1 == "push button") { print $1 ":" $2; exit }'; }
  msg_label() { probe | awk -F'\t' '$1 == "label" { print $2; exit }'; }
  edit_text() { probe | awk -F'\t' -v n="$1" '$1 == "text" && $2 == n { print $3; exit }'; }
  # Polls a command until it prints the wanted text (5 s at most); prints what it last saw.
  await() {
    local want=$1 got=""; shift
    for _ in $(seq 50); do got=$("$@"); [ "$got" = "$want" ] && break; sleep 0.1; done
    printf '%s' "$got"
  }
  key() { xdotool key --delay 60 "$@"; sleep 0.15; }
  type_text() { xdotool type --delay 40 "$1"; sleep 0.15; }
  main_wid="" pid=""
  start_app() {  # VAR=VALUE... for the program's environment
    env "$@" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" >>"$work/app.log" 2>&1 &
    pid=$!
    main_wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -1)
    if [ -z "$main_wid" ]; then echo "FAIL the window did not appear"; cat "$work/app.log"; return 1; fi
    for _ in $(seq 200); do xprop -id "$main_wid" _NET_FRAME_EXTENTS | grep -q '=' && break; sleep 0.1; done
    for _ in $(seq 100); do probe | grep -q '^push button' && break; sleep 0.1; done
    sleep 0.3
    xdotool windowactivate --sync "$main_wid"
  }
  # Waits for the program to end (15 s at most) and sets exit_status. It must run in this shell,
  # not in a command substitution: a subshell cannot wait for its parent's child, and bash then
  # reports a status of -1 whenever the program had not ended before the subshell was forked.
  exit_status=""
  ended() {
    for _ in $(seq 150); do
      if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; exit_status=$?; return; fi
      sleep 0.1
    done
    exit_status=timeout; kill "$pid"
  }
  # Outer frame of a window: x y width height, from its client area and the frame extents.
  frame_of() {
    local x y w h l r t b
    eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4} /Width:/{print "w="$2} /Height:/{print "h="$2}')"
    IFS=', ' read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b)) $t"
  }
  click_close_box() {  # openbox's close button sits at the right end of the title bar
    local fx fy fw fh t
    read -r fx fy fw fh t < <(frame_of "$1")
    xdotool mousemove $((fx + fw - 12)) $((fy + t / 2)) click 1
  }
  box_wid() { xdotool search --onlyvisible --name '^chi2calc$' 2>/dev/null | head -1; }
  no_box() { [ -z "$(box_wid)" ] && echo gone || echo up; }
  cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

  # ---- At start ----------------------------------------------------------------------------
  start_app CHI2_PLAIN_ORDER=1 || return 1
  local fx fy fw fh t
  read -r fx fy fw fh t < <(frame_of "$main_wid")
  expect "frame geometry" "$fx,$fy ${fw}x$fh" "192,107 529x311"
  expect "title" "$(xprop -id "$main_wid" _NET_WM_NAME | sed 's/.*= //')" '"Form1"'
  xprop -id "$main_wid" _NET_WM_ICON | grep -q 'Icon (32 x 32)' && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL no 32x32 icon"; }
  local cx cy
  eval "$(xwininfo -id "$main_wid" | awk '/Absolute upper-left X/{print "cx="$4} /Absolute upper-left Y/{print "cy="$4}')"
  local dump
  dump=$(probe)
  expect "no scroll bar at start" "$(printf '%s\n' "$dump" | awk -F'\t' '$1 == "scroll bar" && $8 ~ /showing/' | wc -l)" 0
  # Each control relative to the client area: left, top, and the size where the layout fixes it.
  place() { printf '%s\n' "$dump" | awk -F'\t' -v r="$1" -v n="$2" -v cx="$cx" -v cy="$cy" \
    '$1 == r && $2 == n { print $4 - cx "," $5 - cy " " $6 "x" $7; exit }'; }
  # The instruction label sizes itself to its text (432 pixels in the layout's face, Qt may round
  # up a pixel): at its place, and whole within the client area.
  local msg cw
  msg=$(place label 'Chi-2乗に値を設定して計算ボタンをクリックして下さい')
  cw=$(xwininfo -id "$main_wid" | awk '/Width:/{print $2}')
  expect "MsgLabel place" "${msg%% *}" "64,48"
  local mw=${msg#* }; mw=${mw%x*}
  expect "MsgLabel whole" "$([ "$mw" -ge 432 ] && [ "$mw" -le 434 ] && [ $((64 + mw)) -le "$cw" ] && echo whole)" whole
  expect "Label2 place" "$(place label 'Chi-2乗 = ' | cut -d' ' -f1)" "152,120"
  expect "Label1 place" "$(place label 'df = ' | cut -d' ' -f1)" "200,160"
  expect "Edit1 place" "$(place text 'Chi-2乗 = ')" "240,112 121x27"
  expect "DFEdit place" "$(place text 'df = ')" "240,160 97x27"
  expect "CalcButton place" "$(place 'push button' '計　算')" "104,216 75x25"
  expect "CloseButton place" "$(place 'push button' '閉じる')" "320,216 75x25"
  expect "first focus" "$(focused)" "text:Chi-2乗 = "

  # ---- Tab order, both ways, and arrow keys on the buttons ---------------------------------
  local order=("push button:計　算" "push button:閉じる" "text:df = " "text:Chi-2乗 = ")
  for want in "${order[@]}"; do key Tab; expect "Tab to $want" "$(await "$want" focused)" "$want"; done
  local back=("text:df = " "push button:閉じる" "push button:計　算" "text:Chi-2乗 = ")
  for want in "${back[@]}"; do key shift+Tab; expect "Shift+Tab to $want" "$(await "$want" focused)" "$want"; done
  key Tab
  key Right; expect "Right on CalcButton" "$(await 'push button:閉じる' focused)" "push button:閉じる"
  key Left; expect "Left on CloseButton" "$(await 'push button:計　算' focused)" "push button:計　算"
  key Down; expect "Down on CalcButton" "$(await 'push button:閉じる' focused)" "push button:閉じる"
  key Up; expect "Up on CloseButton" "$(await 'push button:計　算' focused)" "push button:計　算"

  # ---- Typing, Enter and Space on a focused button -----------------------------------------
  key shift+Tab
  type_text '3.84'
  key Tab Tab Tab
  type_text '1'
  expect "typed x" "$(await 3.84 edit_text 'Chi-2乗 = ')" "3.84"
  expect "typed df" "$(await 1 edit_text 'df = ')" "1"
  key shift+Tab shift+Tab Return
  expect "Enter on Calculate" "$(await '     P(X2 < 3.84) = 0.94996' msg_label)" "     P(X2 < 3.84) = 0.94996"
  key Tab Tab ctrl+a
  type_text '2'
  key shift+Tab shift+Tab space
  expect "Space on Calculate" "$(await '     P(X2 < 3.84) = 0.85339' msg_label)" "     P(X2 < 3.84) = 0.85339"

  # ---- The rejection box, closed by Enter and by Esc; the error box ------------------------
  key Tab Tab ctrl+a
  type_text '0'
  key shift+Tab shift+Tab
  local how
  for how in Return Escape; do
    key Return
    local box
    box=$(timeout 10 xdotool search --sync --onlyvisible --name '^chi2calc$' | head -1)
    expect "rejection box appears ($how)" "$([ -n "$box" ] && probe | grep -c '設定された値が不適切です')" 1
    key "$how"
    expect "rejection box closed by $how" "$(await gone no_box)" gone
    expect "label kept after rejection ($how)" "$(msg_label)" "     P(X2 < 3.84) = 0.85339"
    expect "focus back on Calculate ($how)" "$(await 'push button:計　算' focused)" "push button:計　算"
  done
  key Tab Tab ctrl+a
  type_text '3212'
  key shift+Tab shift+Tab Return
  timeout 10 xdotool search --sync --onlyvisible --name '^chi2calc$' >/dev/null
  expect "error box text" "$(probe | grep -c 'Floating point overflow\.')" 1
  key Return
  expect "error box closed" "$(await gone no_box)" gone
  expect "label kept after the error" "$(msg_label)" "     P(X2 < 3.84) = 0.85339"

  # ---- The progress box --------------------------------------------------------------------
  key shift+Tab ctrl+a
  type_text '1e8'
  key Tab Tab Tab ctrl+a
  type_text '2'
  key shift+Tab shift+Tab
  local first=1
  for how in click Escape Return space closebox; do
    expect "Calculate focused before the long run ($how)" "$(await 'push button:計　算' focused)" "push button:計　算"
    key Return
    box=$(timeout 10 xdotool search --sync --onlyvisible --name '^chi2calc$' | head -1)
    if [ -z "$box" ]; then fail=$((fail + 1)); echo "FAIL no progress box ($how)"; continue; fi
    for _ in $(seq 50); do probe | grep -q '^push button	キャンセル' && break; sleep 0.1; done
    if [ $first = 1 ]; then
      # The main window takes no input meanwhile: a click into Edit1 and a key go nowhere.
      first=0
      xdotool mousemove $((cx + 260)) $((cy + 125)) click 1
      type_text '9'
      xdotool windowactivate --sync "$box" 2>/dev/null
    fi
    case $how in
      click)
        local bx by bw bh
        read -r bx by bw bh < <(probe | awk -F'\t' '$1 == "push button" && $2 == "キャンセル" { print $4, $5, $6, $7; exit }')
        xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click 1 ;;
      closebox) click_close_box "$box" ;;
      *) key "$how" ;;
    esac
    expect "progress box gone after $how" "$(await gone no_box)" gone
    local before after
    before=$(cpu_ticks); sleep 1; after=$(cpu_ticks)
    expect "work stopped after $how" "$([ $((after - before)) -le 5 ] && echo idle || echo "busy $((after - before)) ticks")" idle
    expect "label kept after cancelling ($how)" "$(msg_label)" "     P(X2 < 3.84) = 0.85339"
  done
  expect "no input reached the main window under the box" "$(edit_text 'Chi-2乗 = ')" "1e8"
  # The main window's close box under the progress box: cancelled, and the program ends.
  key Return
  box=$(timeout 10 xdotool search --sync --onlyvisible --name '^chi2calc$' | head -1)
  expect "progress box for the close box" "$([ -n "$box" ] && echo up)" up
  click_close_box "$main_wid"
  ended; expect "exit code after the main close box under the progress box" "$exit_status" 0

  # ---- An x far beyond 2^63, where pieces of width 1 can no longer be halved ---------------
  start_app || return 1
  expect "Edit1 focused at the start" "$(await 'text:Chi-2乗 = ' focused)" "text:Chi-2乗 = "
  type_text '1e20'
  key Tab Tab Tab
  type_text '2'
  expect "typed huge x" "$(await 1e20 edit_text 'Chi-2乗 = ')" "1e20"
  key shift+Tab shift+Tab Return
  expect "huge x answered at once" "$(await '     P(X2 < 1E20) = 1.00000' msg_label)" "     P(X2 < 1E20) = 1.00000"
  key alt+F4
  ended; expect "exit code after the huge x" "$exit_status" 0

  # ---- Close paths -------------------------------------------------------------------------
  start_app || return 1
  key Tab Tab space
  ended; expect "exit code after the Close button (Space)" "$exit_status" 0
  start_app || return 1
  eval "$(xwininfo -id "$main_wid" | awk '/Absolute upper-left X/{print "cx="$4} /Absolute upper-left Y/{print "cy="$4}')"
  xdotool mousemove $((cx + 357)) $((cy + 228)) click 1  # the middle of 閉じる
  ended; expect "exit code after a click on Close" "$exit_status" 0
  start_app || return 1
  click_close_box "$main_wid"
  ended; expect "exit code after the close box" "$exit_status" 0
  start_app || return 1
  key alt+F4
  ended; expect "exit code after Alt+F4" "$exit_status" 0

  # ---- A desktop at 120 dpi: Qt scales the whole window -------------------------------------
  echo "Xft.dpi: 120" | xrdb -merge
  start_app || return 1
  read -r fx fy fw fh t < <(frame_of "$main_wid")
  # 529 × 311 times 1.25; the client area is scaled in logical pixels while the window
  # manager draws its frame in device pixels, so the height may round either way.
  expect "window size at 120 dpi" "${fw}x$([ "$fh" = 389 ] && echo 388 || echo "$fh")" "661x388"
  expect "no scroll bar at 120 dpi" "$(probe | awk -F'\t' '$1 == "scroll bar" && $8 ~ /showing/' | wc -l)" 0
  key alt+F4
  ended; expect "exit code at 120 dpi" "$exit_status" 0
  echo "Xft.dpi: 96" | xrdb -merge

  finish_checks
}
run_session inner app
