#!/usr/bin/env bash
# The distribution window's Power page and the noncentral distribution end to end under a real
# X server (Xvfb) with a window manager (openbox), driven by real synthetic input (XTEST,
# through xdotool) and read back through the accessibility bus (atspi_explorer.py) and the
# clipboard (xclip). Expected numbers come from chi2calc-cli, which prints them in the same
# 15-digit format.
#
#   - the Power page opened by its key (Alt+3); the power of df, α, w and n as typed, against
#     chi2calc-cli --power, following each edit
#   - solve for n: the smallest whole n and the exact one; solve for w
#   - a field that is no number: its reason under it, the last results kept
#   - Copy results (the inputs and the results) and Copy picture (a PNG drawn); Save picture
#     through the file dialog: a name without its suffix written as .png, the question before
#     that file is replaced (declined: the file kept), a FIFO refused with the reason
#   - the distribution page's noncentrality λ: the upper tail and its rows against
#     chi2calc-cli --ncp, the reason for a λ below 0, and λ remembered in the next run
set -u
app=$(realpath "$1")
cli=$(realpath "${2:-$(dirname "$app")/chi2calc-cli}")
here=$(cd "$(dirname "$0")" && pwd)
export LANG=C.UTF-8
unset LC_ALL LANGUAGE LC_MESSAGES LC_NUMERIC

source "$here/x11_desktop.sh"
require_tools Xvfb openbox xdotool xclip
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip_test python3-pyatspi
start_desktop || exit 1

inner() {
  set -u
  local pass=0 fail=0
  start_accessibility
  source "$here/explorer_probe.sh"
  input_ext() { shown | awk -F'\t' -v l="$1" '$1 == "text" && $10 == l { print $5, $6, $7, $8; exit }'; }
  input_desc() { shown | awk -F'\t' -v l="$1" '$1 == "text" && $10 == l { print $4; exit }'; }
  result() { shown | awk -F'\t' -v n="$1" '$1 == "text" && $2 == n { print $3; exit }'; }
  labels_named() { shown | awk -F'\t' -v n="$1" '$1 == "label" && $2 == n' | wc -l; }
  button_ext() { shown | awk -F'\t' -v n="$1" '$1 == "push button" && $2 == n { print $5, $6, $7, $8; exit }'; }
  window_ext() { shown | awk -F'\t' -v t="$title" '$1 == "filler" && $2 == t { print $5, $6, $7, $8; exit }'; }
  await() {
    local want=$1 got=""; shift
    for _ in $(seq 50); do got=$("$@"); [ "$got" = "$want" ] && break; sleep 0.1; done
    printf '%s' "$got"
  }
  key() { xdotool key --delay 30 "$@"; sleep 0.05; }
  type_text() { xdotool type --delay 25 -- "$1"; sleep 0.05; }
  num=1 den=1
  screen_x() { echo $((($1 * num + den / 2) / den)); }
  click_at() { xdotool mousemove "$(screen_x "$1")" "$(screen_x "$2")"; xdotool click 1; sleep 0.05; }
  click_ext() { local x y w h; read -r x y w h <<<"$1"; click_at $((x + w / 2)) $((y + h / 2)); }
  set_input() {  # LABEL TEXT: a click into the field, select all, type
    local ext; ext=$(now input_ext "$1")
    if [ -z "$ext" ]; then fail=$((fail + 1)); echo "FAIL no field $1 to type into"; return; fi
    click_ext "$ext"
    key ctrl+a
    if [ -n "$2" ]; then type_text "$2"; else key BackSpace; fi
  }
  cli() { LC_ALL=C "$cli" "$@" 2>/dev/null | sed 's/^.* = //'; }
  power_cli() { LC_ALL=C "$cli" --power "${@:2}" 2>/dev/null | sed -n "s/^$1: //p"; }
  clipboard() { xclip -selection clipboard -o 2>/dev/null; echo .; }
  clear_clipboard() { printf 'nothing' | xclip -selection clipboard -i 2>/dev/null; sleep 0.1; }

  local title="Chi-square distribution" pid main_wid config="$work/config"
  start_app() {
    (cd "$work" && exec env XDG_CONFIG_HOME="$config" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" >>"$work/app.log" 2>&1) &
    pid=$!
    main_wid=""
    for _ in $(seq 400); do
      main_wid=$(xdotool search --onlyvisible --pid "$pid" --name "^$title\$" 2>/dev/null | head -1)
      [ -n "$main_wid" ] && break; sleep 0.05
    done
    if [ -z "$main_wid" ]; then echo "FAIL the window did not appear"; cat "$work/app.log"; return 1; fi
    for _ in $(seq 200); do xprop -id "$main_wid" _NET_FRAME_EXTENTS | grep -q '=' && break; sleep 0.1; done
    for _ in $(seq 50); do [ -n "$(now window_ext)" ] && break; sleep 0.1; done
    local wx wy ww wh
    read -r wx wy ww wh <<<"$(now window_ext)"
    num=$(xwininfo -id "$main_wid" | awk '/Width:/ { print $2 }') den=${ww:-$num}
    xdotool windowactivate --sync "$main_wid" 2>/dev/null; sleep 0.2
  }
  ended() {
    local st=timeout
    for _ in $(seq 150); do
      if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; st=$?; break; fi
      sleep 0.1
    done
    [ "$st" = timeout ] && kill "$pid"
    expect "$1: exit status" "$st" 0
  }

  start_app || return 1
  # ---- The Power page, opened by its key (Alt+3) --------------------------------------------
  key alt+3
  expect "Power page shown" "$(await 1 now labels_named "Solve for")" 1
  set_input df 4
  set_input "Effect size w" 0.3
  set_input "Sample size n" 100
  expect "power of df 4, w 0.3, n 100" "$(await "$(power_cli power --df 4 --w 0.3 --n 100)" now result Power)" "$(power_cli power --df 4 --w 0.3 --n 100)"
  expect "λ of n 100" "$(now result "λ = n·w²")" "$(power_cli lambda --df 4 --w 0.3 --n 100)"
  expect "critical value" "$(now result "Critical value")" "$(power_cli "critical value" --df 4 --w 0.3 --n 100)"
  # Live: one more digit of n is a new power.
  xdotool key End; type_text 0
  expect "power follows the typing (n 1000)" "$(await "$(power_cli power --df 4 --w 0.3 --n 1000)" now result Power)" "$(power_cli power --df 4 --w 0.3 --n 1000)"

  # Solve for n from the keyboard: the chooser, then its second entry.
  key alt+o Home Down
  set_input "Target power" 0.8
  expect "n for power 0.8" "$(await 133 now result n)" 133
  expect "exact n for power 0.8" "$(now result "Exact n")" 132.614287085608
  expect "exact n against the command line" "$(now result "Exact n")" "$(power_cli "n exact" --df 4 --w 0.3 --target 0.8)"
  expect "power at the whole n" "$(now result Power)" "$(power_cli power --df 4 --w 0.3 --target 0.8)"
  clear_clipboard
  click_ext "$(now shown | awk -F'\t' '$1 == "push button" && $2 == "Copy results" { print $5, $6, $7, $8; exit }')"
  local copied
  copied=$(await "$(printf 'df\t4\nα\t0.05\nw\t0.3\nTarget power\t0.8\nPower\t%s\nn\t133\nExact n\t132.614287085608\nw\t0.3\nλ = n·w²\t11.97\nCritical value\t%s\n.' "$(power_cli power --df 4 --w 0.3 --target 0.8)" "$(power_cli "critical value" --df 4 --w 0.3 --target 0.8)")" clipboard)
  expect "results copied" "$copied" "$(printf 'df\t4\nα\t0.05\nw\t0.3\nTarget power\t0.8\nPower\t%s\nn\t133\nExact n\t132.614287085608\nw\t0.3\nλ = n·w²\t11.97\nCritical value\t%s\n.' "$(power_cli power --df 4 --w 0.3 --target 0.8)" "$(power_cli "critical value" --df 4 --w 0.3 --target 0.8)")"
  clear_clipboard
  click_ext "$(now shown | awk -F'\t' '$1 == "push button" && $2 == "Copy picture" { print $5, $6, $7, $8; exit }')"
  sleep 0.3
  xclip -selection clipboard -t image/png -o >"$work/power.png" 2>/dev/null
  expect "picture copied as a PNG" "$(head -c 8 "$work/power.png" | od -An -c | tr -d ' ')" '211PNG\r\n032\n'

  # Save picture: the name typed (no suffix), then what is there before (a file, a FIFO), the
  # answer to the question whether to replace it, and what becomes of it.
  local saves=(
    "$work/saved||png"
    "$work/saved|No|kept"
    "$work/pipe||not a regular file"
  ) typed answer kind file dialog sum
  mkfifo "$work/pipe.png"
  for case in "${saves[@]}"; do
    IFS='|' read -r typed answer kind <<<"$case"
    file=$typed.png
    [ -f "$file" ] && sum=$(md5sum <"$file")
    click_ext "$(now button_ext "Save picture…")"
    dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Save picture$' | head -1)
    if [ -z "$dialog" ]; then fail=$((fail + 1)); echo "FAIL no file dialog for $typed"; continue; fi
    sleep 0.3
    key ctrl+a
    type_text "$typed"
    key Return
    if [ "$answer" = No ]; then
      expect "$file: the question names the file written" "$(await 1 now labels_named "$file already exists. Replace it?")" 1
      click_ext "$(now button_ext No)"
    fi
    case $kind in
      png)
        expect "status after saving $file" "$(await 1 now labels_named "Saved saved.png.")" 1
        expect "saved $file as a PNG" "$(head -c 8 "$file" | od -An -c | tr -d ' ')" '211PNG\r\n032\n' ;;
      kept)
        sleep 0.3
        expect "$file kept" "$(md5sum <"$file")" "$sum" ;;
      *)
        expect "status after failing to save $file" "$(await 1 now labels_named "Could not save $file: $kind")" 1
        expect "$file still a FIFO" "$([ -p "$file" ] && echo fifo || echo other)" fifo ;;
    esac
  done

  # A field that is no number: its reason, the last results kept.
  set_input "Target power" 0.8x
  expect "reason under the target power" "$(await "Target power is not a number" now input_desc "Target power")" "Target power is not a number"
  expect "n kept while invalid" "$(now result n)" 133
  set_input "Target power" 0.9
  expect "n for power 0.9" "$(await "$(power_cli n --df 4 --w 0.3 --target 0.9)" now result n)" "$(power_cli n --df 4 --w 0.3 --target 0.9)"

  # Solve for w: n and the target power.
  key alt+o Home Down Down
  set_input "Sample size n" 200
  expect "w for n 200, power 0.9" "$(await "$(power_cli w --df 4 --n 200 --target 0.9)" now result w)" "$(power_cli w --df 4 --n 200 --target 0.9)"
  # A question no effect answers: the reason on the page, the last results kept.
  set_input "Target power" 0.01
  expect "a power below α refused" "$(await 1 now labels_named "The power must be greater than α, the power of no effect")" 1
  expect "w kept while refused" "$(now result w)" "$(power_cli w --df 4 --n 200 --target 0.9)"
  set_input "Target power" 0.9
  expect "refusal gone" "$(await 0 now labels_named "The power must be greater than α, the power of no effect")" 0

  # ---- The distribution page's noncentrality ----------------------------------------------
  key alt+1
  expect "distribution page shown" "$(await 1 now labels_named "Noncentrality λ")" 1
  set_input df 4
  set_input x 20
  set_input "Noncentrality λ" 10
  local want
  want=$(cli --upper --ncp 10 20 4)
  expect "noncentral upper tail (df 4, λ 10, x 20)" "$(await "$want" now result "P(χ² ≥ x)")" "$want"
  expect "noncentral lower tail" "$(now result "P(χ² < x)")" "$(cli --lower --ncp 10 20 4)"
  expect "noncentral density" "$(now result "f(x)")" "$(cli --density --ncp 10 20 4)"
  expect "noncentral mean and variance, no mode" "$(now result Mean) $(now result Variance) $(now result Mode)" "14 48 "
  set_input x 7.5
  want=$(cli --upper --ncp 10 7.5 4)
  expect "noncentral upper tail follows x (7.5)" "$(await "$want" now result "P(χ² ≥ x)")" "$want"
  set_input "Noncentrality λ" -1
  expect "reason for λ below 0" "$(await "λ must be 0 or more" now input_desc "Noncentrality λ")" "λ must be 0 or more"
  expect "tail kept while λ is invalid" "$(now result "P(χ² ≥ x)")" "$want"
  set_input "Noncentrality λ" 2.5
  want=$(cli --upper --ncp 2.5 7.5 4)
  expect "noncentral upper tail (λ 2.5)" "$(await "$want" now result "P(χ² ≥ x)")" "$want"
  key ctrl+q
  ended "first run"

  # λ, and the Power page's fields, remembered in the next run.
  start_app || return 1
  expect "λ remembered" "$(await "$want" now result "P(χ² ≥ x)")" "$want"
  key alt+3
  expect "power page's choice and fields remembered" "$(await "$(power_cli w --df 4 --n 200 --target 0.9)" now result w)" "$(power_cli w --df 4 --n 200 --target 0.9)"
  key ctrl+q
  ended "second run"
  finish_checks
}
run_session inner app cli
