#!/usr/bin/env bash
# The distribution window (chi2calc-explorer) end to end under a real X server (Xvfb) with a
# window manager (openbox), driven by real synthetic input (XTEST, through xdotool), read back
# through the accessibility bus (atspi_explorer.py) and the clipboard (xclip). Expected numbers
# come from chi2calc-cli, which prints them in the same 15-digit format.
#
#   - the command line: --help, an unknown option, an option without its value
#   - at start: title, icon, size, the values readable at once, the focus in df, the fields
#     named after their labels
#   - each of the six questions chosen from the keyboard, its fields shown and the others
#     hidden, every result row against the command line, and the results copied by the button
#   - a probability below 1E-300 with its log10 row; E notation
#   - live: the results follow each keystroke
#   - invalid inputs: the reason under the field and in its description, the status line, the
#     last results kept; all gone once the input is valid again; the marker then stays put
#   - the marker: dragged with the mouse (linear in the pointer, never below 0), moved with the
#     arrow and page keys to round multiples of the tick; a or b, the nearer one, in an
#     interval, a kept below b; not movable for a critical value
#   - Ctrl+C with nothing selected (input field, result field, the picture) copies the results,
#     with a selection only the selection
#   - Copy picture: a PNG on the clipboard; Save picture as PNG and SVG through the file dialog
#     (Ctrl+S and the button), a name without suffix saved as PNG, Esc saves nothing
#   - --df, --x, --alpha at start, a value that does not convert shown marked
#   - Japanese texts under LANG=ja_JP.UTF-8
#   - a desktop at 120 dpi: everything within the window, no result clipped
#   - the decimal comma where such a locale is installed
#   - the program ends with status 0 by Ctrl+Q, Ctrl+W, Alt+F4 and the close box
set -u
app=$(realpath "$1")
cli=$(realpath "${2:-$(dirname "$app")/chi2calc-cli}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"; }
trap cleanup EXIT

# ---- The command line, no display needed ------------------------------------------------------
pre_fail=0
usage_out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$app" --help 2>&1); st=$?
if [ $st -ne 0 ] || ! grep -q '^usage: chi2calc-explorer \[--df N\] \[--x X\] \[--alpha A\]$' <<<"$usage_out"; then
  echo "FAIL --help: status $st, output:"; echo "$usage_out"; pre_fail=$((pre_fail + 1)); fi
for bad in "--bogus" "--df" "--alpha"; do
  # shellcheck disable=SC2086
  err=$(env -u DISPLAY "$app" $bad 2>&1 >/dev/null); st=$?
  if [ $st -ne 64 ] || ! grep -q '^usage:' <<<"$err"; then
    echo "FAIL chi2calc-explorer $bad: status $st (want 64), stderr: $err"; pre_fail=$((pre_fail + 1)); fi
done

for tool in Xvfb openbox xdotool xclip xrdb; do
  if ! command -v $tool >/dev/null; then
    echo "SKIP: $tool is not installed"
    [ "${CI:-}" = true ] && { echo "CI must not skip the end-to-end test"; exit 1; }
    exit 77
  fi
done
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "SKIP: python3-pyatspi is not installed"
  [ "${CI:-}" = true ] && { echo "CI must not skip the end-to-end test"; exit 1; }
  exit 77
fi

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "FAIL openbox did not start"; cat "$work/openbox.log"; echo "0 passed, 1 failed"; exit 1
fi

inner() {
  set -u
  local pass=0 fail=$pre_fail
  expect() {  # NAME ACTUAL EXPECTED
    if [ "$2" = "$3" ]; then pass=$((pass + 1)); else
      fail=$((fail + 1)); printf 'FAIL %s\n  got  [%s]\n  want [%s]\n' "$1" "$2" "$3"; fi
  }
  check() {  # NAME COMMAND...: passes when the command succeeds
    if "${@:2}"; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "FAIL $1"; fi
  }
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
  local bus=$!

  # ---- Reading the window ------------------------------------------------------------------
  # The probe's columns: 1 role, 2 name, 3 text, 4 description, 5-8 x y w h, 9 states,
  # 10 the labels labelling it, 11 the x right of its last character.
  probe() { /usr/bin/python3 "$here/atspi_explorer.py" chi2calc-explorer 2>/dev/null; }
  D=""
  snap() { D=$(probe); }
  # Filters over a probe's lines: "now FILTER ARGS" on a fresh probe, "in_snap FILTER ARGS" on D.
  now() { probe | "$@"; }
  in_snap() { printf '%s\n' "$D" | "$@"; }
  shown() { awk -F'\t' '$9 ~ /showing/'; }
  # An input field, found through the label beside it: its text, description, extents, name.
  input() { shown | awk -F'\t' -v l="$1" '$1 == "text" && $10 == l { print $3; exit }'; }
  input_desc() { shown | awk -F'\t' -v l="$1" '$1 == "text" && $10 == l { print $4; exit }'; }
  input_ext() { shown | awk -F'\t' -v l="$1" '$1 == "text" && $10 == l { print $5, $6, $7, $8; exit }'; }
  input_name() { shown | awk -F'\t' -v l="$1" '$1 == "text" && $10 == l { print $2; exit }'; }
  # The labels of the input fields shown, in order (the question's combo box has its own label).
  inputs_shown() { shown | awk -F'\t' -v r="$results_name" '$1 == "panel" && $2 == r { exit }
      $1 == "text" && $10 != "" { s = s (s ? " " : "") $10 } END { print s }'; }
  # The result rows within the results box: "name=value; ..." in order.
  rows() { shown | awk -F'\t' -v r="$results_name" '
      $1 == "panel" && $2 == r { x = $5; y = $6; w = $7; h = $8; in_box = 1; next }
      in_box && $1 == "text" && $5 >= x && $6 >= y && $5 + $7 <= x + w && $6 + $8 <= y + h {
        s = s (s ? "; " : "") $2 "=" $3 }
      END { print s }'; }
  result() { shown | awk -F'\t' -v n="$1" '$1 == "text" && $2 == n { print $3; exit }'; }
  result_ext() { shown | awk -F'\t' -v n="$1" '$1 == "text" && $2 == n { print $5, $6, $7, $8; exit }'; }
  labels_named() { shown | awk -F'\t' -v n="$1" '$1 == "label" && $2 == n' | wc -l; }
  label_ext() { shown | awk -F'\t' -v n="$1" '$1 == "label" && $2 == n { print $5, $6, $7, $8; exit }'; }
  question() { shown | awk -F'\t' '$1 == "combo box" { print $2; exit }'; }
  plot_desc() { shown | awk -F'\t' -v n="$plot_name" '$1 == "filler" && $2 == n { print $4; exit }'; }
  plot_ext() { shown | awk -F'\t' -v n="$plot_name" '$1 == "filler" && $2 == n { print $5, $6, $7, $8; exit }'; }
  button_ext() { shown | awk -F'\t' -v n="$1" '$1 == "push button" && $2 == n { print $5, $6, $7, $8; exit }'; }
  focused() { awk -F'\t' '$9 ~ /focused/ { print $1 ":" ($2 != "" ? $2 : $10); exit }'; }
  # Polls a command until it prints the wanted text (5 s at most); prints what it last saw.
  await() {
    local want=$1 got=""; shift
    for _ in $(seq 50); do got=$("$@"); [ "$got" = "$want" ] && break; sleep 0.1; done
    printf '%s' "$got"
  }
  key() { xdotool key --delay 60 "$@"; sleep 0.15; }
  type_text() { xdotool type --delay 40 "$1"; sleep 0.15; }
  click_at() { xdotool mousemove "$1" "$2" click 1; sleep 0.15; }
  click_ext() { local x y w h; read -r x y w h <<<"$1"; click_at $((x + w / 2)) $((y + h / 2)); }
  # Replaces a field's text as a user does: a click into it, select all, type.
  set_input() {  # LABEL TEXT
    local ext; ext=$(now input_ext "$1")
    if [ -z "$ext" ]; then fail=$((fail + 1)); echo "FAIL no field $1 to type into"; return; fi
    click_ext "$ext"
    key ctrl+a
    if [ -n "$2" ]; then type_text "$2"; else key BackSpace; fi
  }
  choose_question() {  # INDEX in the list, from the keyboard
    key alt+q Home
    local _i
    for ((_i = 0; _i < $1; _i++)); do key Down; done
  }
  # Numbers as the window and the command line write them.
  cli() { LC_ALL=${cli_locale:-C} "$cli" "$@" | sed 's/^.* = //'; }
  moments() { awk -v k="$1" 'BEGIN { printf "Mean=%.15g; Variance=%.15g; Mode=%.15g", k, 2 * k, (k > 2 ? k - 2 : 0) }'; }
  rows_tail() {  # UPPER|LOWER X DF
    local up lo; up=$(cli --upper "$2" "$3"); lo=$(cli --lower "$2" "$3")
    if [ "$1" = UPPER ]; then printf 'P(χ² ≥ x)=%s; P(χ² < x)=%s' "$up" "$lo"
    else printf 'P(χ² < x)=%s; P(χ² ≥ x)=%s' "$lo" "$up"; fi
    printf '; f(x)=%s; %s' "$(cli --density "$2" "$3")" "$(moments "$3")"
  }
  # "name=value; ..." as the clipboard's "name<TAB>value" lines.
  as_lines() { awk 'BEGIN { RS = "; " } { sub(/\n$/, ""); i = index($0, "="); print substr($0, 1, i - 1) "\t" substr($0, i + 1) }' <<<"$1"; }
  clipboard() { xclip -selection clipboard -o 2>/dev/null; echo .; }
  clear_clipboard() { printf 'nothing' | xclip -selection clipboard -i 2>/dev/null; sleep 0.1; }
  # A PNG's signature and size: "png WIDTHxHEIGHT", or "not png".
  png_info() { /usr/bin/python3 -c '
import struct, sys
d = open(sys.argv[1], "rb").read() if sys.argv[1] != "-" else sys.stdin.buffer.read()
if d[:8] != b"\x89PNG\r\n\x1a\n" or d[12:16] != b"IHDR": print("not png")
else: print("png %dx%d" % struct.unpack(">II", d[16:24]))' "$1" 2>/dev/null || echo "not png"; }
  # Whether a PNG holds a picture rather than a blank: many colours in its first rows.
  png_drawn() { /usr/bin/python3 -c '
import sys, zlib
d = sys.stdin.buffer.read() if sys.argv[1] == "-" else open(sys.argv[1], "rb").read()
i, idat = 8, b""
while i < len(d):
    n = int.from_bytes(d[i:i + 4], "big"); t = d[i + 4:i + 8]
    if t == b"IDAT": idat += d[i + 8:i + 8 + n]
    i += 12 + n
print("drawn" if len(set(zlib.decompress(idat))) > 40 else "blank")' "$1" 2>/dev/null || echo "unreadable"; }

  main_wid="" pid="" title="" results_name="Results" plot_name="Density plot" caption="Shaded: "
  # Starts the program in the work directory: start_app TITLE [VAR=VALUE...] [-- ARGS...].
  start_app() {
    title=$1; shift
    local envs=() args=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do envs+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    args=("$@")
    (cd "$work" && exec env "${envs[@]}" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" "${args[@]}" >>"$work/app.log" 2>&1) &
    pid=$!
    main_wid=""
    for _ in $(seq 400); do
      main_wid=$(xdotool search --onlyvisible --pid "$pid" --name "^$title\$" 2>/dev/null | head -1)
      [ -n "$main_wid" ] && break; sleep 0.05
    done
    appeared=$(date +%s%N)
    if [ -z "$main_wid" ]; then echo "FAIL the window \"$title\" did not appear"; cat "$work/app.log"; return 1; fi
    for _ in $(seq 200); do xprop -id "$main_wid" _NET_FRAME_EXTENTS | grep -q '=' && break; sleep 0.1; done
  }
  # The first result readable over the accessibility bus: polled for 2 s from the window's
  # appearance at most (a user reads it as soon as the window is there).
  readable_at_once() {  # RESULT_NAME VALUE
    local got="" deadline=$((appeared + 2000000000))
    while :; do
      got=$(now result "$1"); [ "$got" = "$2" ] && break
      [ "$(date +%s%N)" -ge $deadline ] && break
      sleep 0.05
    done
    expect "$1 readable within 2 s of the window" "$got" "$2"
  }
  activate() { xdotool windowactivate --sync "$main_wid" 2>/dev/null; sleep 0.2; }
  exit_status=""
  ended() {  # in this shell (not a subshell), so that it can wait for the program
    for _ in $(seq 150); do
      if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; exit_status=$?; return; fi
      sleep 0.1
    done
    exit_status=timeout; kill "$pid"
  }
  frame_of() {  # outer frame of a window: x y width height top
    local x y w h l r t b
    eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4} /Width:/{print "w="$2} /Height:/{print "h="$2}')"
    IFS=', ' read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b)) $t"
  }
  client_of() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'; }
  click_close_box() {  # openbox's close button sits at the right end of the title bar
    local fx fy fw fh t
    read -r fx fy fw fh t < <(frame_of "$1")
    xdotool mousemove $((fx + fw - 12)) $((fy + t / 2)) click 1
  }
  # Each object shown, whole within the client area (x y w h): the ones that are not.
  outside() {
    shown | awk -F'\t' -v cx="$1" -v cy="$2" -v cw="$3" -v ch="$4" '
      $1 ~ /^(label|text|push button|combo box|panel|filler)$/ && $7 > 0 &&
      ($5 < cx || $6 < cy || $5 + $7 > cx + cw || $6 + $8 > cy + ch) { print $1 ":" $2 ":" $5 "," $6 " " $7 "x" $8 }'
  }
  # Result fields whose text runs past their right edge.
  clipped() { shown | awk -F'\t' -v r="$results_name" '
      $1 == "panel" && $2 == r { in_box = 1; next }
      in_box && $1 == "text" && $11 > $5 + $7 { print $2 "=" $3 " ends at " $11 ", the field at " $5 + $7 }'; }

  # ---- At start ----------------------------------------------------------------------------
  local status_invalid="An input is not valid: the results shown are for the last valid one."
  local status_copied="Results copied."
  start_app "Chi-square distribution" LANG=C.UTF-8 || return 1
  readable_at_once "P(χ² ≥ x)" 0.0500435212487051
  activate
  local cx cy cw ch
  read -r cx cy cw ch < <(client_of "$main_wid")
  expect "window at least 560×360" "$([ "$cw" -ge 560 ] && [ "$ch" -ge 360 ] && echo yes || echo "${cw}x$ch")" yes
  expect "title" "$(xprop -id "$main_wid" _NET_WM_NAME | sed 's/.*= //')" '"Chi-square distribution"'
  expect "window class" "$(xprop -id "$main_wid" WM_CLASS | sed 's/.*= //')" '"chi2calc-explorer", "chi2calc-explorer"'
  xprop -id "$main_wid" _NET_WM_ICON | grep -q 'Icon (32 x 32)' && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL no 32x32 icon"; }
  snap
  expect "question at start" "$(in_snap question)" "Upper tail P(χ² ≥ x), the p-value"
  expect "fields at start" "$(in_snap inputs_shown)" "df x"
  expect "df at start" "$(in_snap input df)" 1
  expect "x at start" "$(in_snap input x)" 3.84
  expect "rows at start" "$(in_snap rows)" "$(rows_tail UPPER 3.84 1)"
  expect "the picture's description at start" "$(in_snap plot_desc)" "Shaded: 0.0500435212487051"
  expect "caption at start" "$(in_snap labels_named "Shaded: 0.0500435212487051")" 1
  expect "first focus" "$(in_snap focused)" "text:df"
  expect "no status at start" "$(in_snap labels_named "$status_invalid")" 0
  expect "nothing outside the window at start" "$(in_snap outside "$cx" "$cy" "$cw" "$ch")" ""
  expect "no result clipped at start" "$(in_snap clipped)" ""
  # A screen reader names each field after its label.
  local l
  for l in df x; do expect "field $l named after its label" "$(in_snap input_name "$l")" "$l"; done

  # ---- Each question: the fields it reads, its rows, the rows copied -----------------------
  # index | the question | fields shown | values to type (label=text ...) | the rows
  # The densities at the critical values are those at the exact quantiles (mpmath): the command
  # line's density of the 15-digit x may differ in the last digit.
  local r5 r5l p1 p2 q_rows
  r5=$(cli --quantile --upper 0.05 5); r5l=$(cli --quantile 0.05 5)
  p1=$(cli --quantile 0.025 5); p2=$(cli --quantile --upper 0.025 5)
  local questions=(
    "0|Upper tail P(χ² ≥ x), the p-value|df x|df=5 x=3.84|$(rows_tail UPPER 3.84 5)"
    "1|Lower tail P(χ² < x)|df x|x=7.5|$(rows_tail LOWER 7.5 5)"
    "2|Interval P(a < χ² < b)|df a b|a=1 b=3|P(a < χ² < b)=$(cli --between 1 3 5); P(χ² < a)=$(cli --lower 1 5); P(χ² ≥ b)=$(cli --upper 3 5); f(a)=$(cli --density 1 5); f(b)=$(cli --density 3 5); $(moments 5)"
    "3|Critical value for α (right tail)|df α|α=0.05|Critical value, right tail=$r5; Critical value, left tail=$r5l; Two-sided, lower x₁=$p1; Two-sided, upper x₂=$p2; P(χ² ≥ x)=0.05; P(χ² < x)=0.95; f(x)=0.0193246438935526; $(moments 5)"
    "4|x for a lower-tail probability p|df p|p=0.05|Critical value, left tail=$r5l; Critical value, right tail=$r5; Two-sided, lower x₁=$p1; Two-sided, upper x₂=$p2; P(χ² < x)=0.05; P(χ² ≥ x)=0.95; f(x)=0.0919455953114999; $(moments 5)"
    "5|Two-sided critical values for α|df α|α=0.05|Two-sided, lower x₁=$p1; Two-sided, upper x₂=$p2; Critical value, right tail=$r5; Critical value, left tail=$r5l; P(χ² < x₁)=0.025; P(χ² ≥ x₂)=0.025; f(x₁)=0.0665060119841552; f(x₂)=0.00999340341033046; $(moments 5)"
    "0|Upper tail P(χ² ≥ x), the p-value|df x|df=1 x=1500|P(χ² ≥ x)=$(cli --upper 1500 1); log10 P(χ² ≥ x)=$(cli --log10 --upper 1500 1); P(χ² < x)=1; f(x)=$(cli --density 1500 1); log10 f(x)=$(cli --log10 --density 1500 1); $(moments 1)"
    "0|Upper tail P(χ² ≥ x), the p-value|df x|df=2.5 x=1000|$(rows_tail UPPER 1000 2.5)"
  )
  local qnames=("Upper tail P(χ² ≥ x), the p-value" "Lower tail P(χ² < x)" "Interval P(a < χ² < b)"
                "Critical value for α (right tail)" "x for a lower-tail probability p" "Two-sided critical values for α")
  local case idx qtext fields sets want_rows copy_ext set
  copy_ext=$(now button_ext "Copy results")
  for case in "${questions[@]}"; do
    IFS='|' read -r idx qtext fields sets want_rows <<<"$case"
    choose_question "$idx"
    expect "question $idx chosen" "$(await "$qtext" now question)" "$qtext"
    expect "fields of question $idx" "$(await "$fields" now inputs_shown)" "$fields"
    for set in $sets; do set_input "${set%%=*}" "${set#*=}"; done
    expect "rows of $qtext ($sets)" "$(await "$want_rows" now rows)" "$want_rows"
    # The first row's probability or value is what the picture shades and names.
    if [ "$idx" != 3 ] && [ "$idx" != 4 ] && [ "$idx" != 5 ]; then
      q_rows=${want_rows%%;*}
      expect "caption of $qtext ($sets)" "$(now plot_desc)" "$caption${q_rows#*=}"
    fi
    clear_clipboard
    click_ext "$copy_ext"
    local inputs="" f
    for f in $fields; do inputs+="$f=$(now input "$f"); "; done
    expect "results copied for $qtext ($sets)" "$(await "$(as_lines "$inputs$want_rows"; echo .)" clipboard)" "$(as_lines "$inputs$want_rows"; echo .)"
    expect "status after copying ($sets)" "$(now labels_named "$status_copied")" 1
  done

  # ---- Live: the results follow each keystroke ---------------------------------------------
  choose_question 0
  set_input df 1
  set_input x 3.84
  expect "back to df 1, x 3.84" "$(await "$(rows_tail UPPER 3.84 1)" now rows)" "$(rows_tail UPPER 3.84 1)"
  key ctrl+a
  type_text 7
  expect "results after typing 7" "$(await "$(rows_tail UPPER 7 1)" now rows)" "$(rows_tail UPPER 7 1)"
  type_text .
  type_text 5
  expect "results after typing .5" "$(await "$(rows_tail UPPER 7.5 1)" now rows)" "$(rows_tail UPPER 7.5 1)"
  key BackSpace
  expect "results after BackSpace" "$(await "$(rows_tail UPPER 7. 1)" now rows)" "$(rows_tail UPPER 7. 1)"
  set_input x 3.84
  expect "x back at 3.84" "$(await "$(rows_tail UPPER 3.84 1)" now rows)" "$(rows_tail UPPER 3.84 1)"

  # ---- Invalid inputs: marked at the field, the last results kept ---------------------------
  # question index | field | text typed | the reason | the valid text to go back to
  local invalid=(
    "0|df|abc|Not a number|1"
    "0|df||Enter a number|1"
    "0|df|0|df must be above 0|1"
    "0|df|-2|df must be above 0|1"
    "0|df|3000000000|df must be at most 2147483647|1"
    "0|df|1e-4901|df must be at least 1E-4900|1"
    "0|x|1e5000|Too large|3.84"
    "0|x|3.8.4|Not a number|3.84"
    "2|b|0.5|b must be above a|3"
    "2|a|3|b must be above a|1"
    "3|α|1.5|Must lie between 0 and 1|0.05"
    "3|α|0|Must lie between 0 and 1|0.05"
    "4|p|-0.1|Must lie between 0 and 1|0.05"
  )
  local field text reason valid before marked plot mx my mw mh fx fy fw fh
  for case in "${invalid[@]}"; do
    IFS='|' read -r idx field text reason valid <<<"$case"
    choose_question "$idx"
    expect "question $idx for $field=$text" "$(await "${qnames[$idx]}" now question)" "${qnames[$idx]}"
    sleep 0.3
    snap
    before=$(in_snap rows)
    set_input "$field" "$text"
    # The reason shows under the field it concerns (b for an interval that is not one).
    marked=$field; [ "$reason" = "b must be above a" ] && marked=b
    expect "$field=$text: field description" "$(await "$reason" now input_desc "$marked")" "$reason"
    snap
    read -r fx fy fw fh <<<"$(in_snap input_ext "$marked")"
    local lx ly lw lh
    read -r lx ly lw lh <<<"$(in_snap label_ext "$reason")"
    expect "$field=$text: reason under the field" \
      "$([ -n "${lx:-}" ] && [ "$lx" = "$fx" ] && [ "$ly" -ge $((fy + fh)) ] && [ "$ly" -le $((fy + fh + 8)) ] && echo under || echo "label at ${lx:-none},${ly:-} field at $fx,$fy ${fw}x$fh")" under
    expect "$field=$text: status" "$(in_snap labels_named "$status_invalid")" 1
    expect "$field=$text: last results kept" "$(in_snap rows)" "$before"
    if [ "$case" = "${invalid[0]}" ]; then
      # While an input is invalid the marker stays put: neither a click nor a key moves it.
      read -r mx my mw mh <<<"$(in_snap plot_ext)"
      click_at $((mx + mw * 3 / 4)) $((my + mh / 2))
      key Right Page_Up
      sleep 0.3
      expect "no marker moved while df is invalid" "$(now input x)" 3.84
    fi
    set_input "$field" "$valid"
    expect "$field back to $valid: no description" "$(await "" now input_desc "$marked")" ""
    snap
    expect "$field back to $valid: no reason" "$(in_snap labels_named "$reason")" 0
    expect "$field back to $valid: no status" "$(in_snap labels_named "$status_invalid")" 0
    expect "$field back to $valid: results" "$(await "$before" now rows)" "$before"
  done

  # ---- The marker: mouse and keys ----------------------------------------------------------
  choose_question 0
  expect "upper tail for the marker" "$(await "$(rows_tail UPPER 3.84 1)" now rows)" "$(rows_tail UPPER 3.84 1)"
  read -r mx my mw mh <<<"$(now plot_ext)"
  # The keys: Page Down to the round tick below; which of 3, 2 or 0 tells the tick step.
  set_input x 3.84
  key Tab
  expect "Tab from x to the picture" "$(await "filler:$plot_name" now focused)" "filler:$plot_name"
  key Page_Down
  local d tick=""
  d=$(await 2 now input x)
  case $d in 3) tick=1 ;; 2) tick=2 ;; 0) tick=5 ;; esac
  expect "Page Down from 3.84 to a round tick (3, 2 or 0)" "$([ -n "$tick" ] && echo round || echo "$d")" round
  tick=${tick:-2}
  # key | x expected after it, from the tick step T: Page Up a whole tick, the arrows a tenth,
  # with Shift a hundredth, each to the next round multiple.
  local steps=(
    "Page_Up|$d + T"
    "Right|$d + T + T/10"
    "Up|$d + T + 2*T/10"
    "Left|$d + T + T/10"
    "shift+Right|$d + T + T/10 + T/100"
    "shift+Left|$d + T + T/10"
    "Down|$d + T"
  )
  local step k want
  for step in "${steps[@]}"; do
    k=${step%%|*}
    want=$(awk -v T="$tick" "BEGIN { printf \"%.12g\", ${step#*|} }")
    key "$k"
    expect "$k moves x to $want" "$(await "$want" now input x)" "$want"
    expect "results follow $k to $want" "$(await "$(rows_tail UPPER "$want" 1)" now rows)" "$(rows_tail UPPER "$want" 1)"
  done
  expect "caption follows the keys" "$(now plot_desc)" "Shaded: $(cli --upper "$want" 1)"
  set_input x 0.5
  key Tab Page_Down
  expect "Page Down stops at 0" "$(await 0 now input x)" 0
  key Left
  sleep 0.3
  expect "Left at 0 stays at 0" "$(now input x)" 0
  expect "P(χ² ≥ 0)" "$(now result "P(χ² ≥ x)")" 1
  # The mouse: a drag from 30 % over 50 % to 70 % of the picture's width; the value follows
  # the pointer linearly, rounded to a hundredth of a tick.
  local y=$((my + mh / 2)) p30=$((mx + mw * 3 / 10)) p70=$((mx + mw * 7 / 10)) p50 v30 v50 v70
  p50=$(((p30 + p70) / 2)); p70=$((2 * p50 - p30))
  xdotool mousemove "$p30" "$y" mousedown 1; sleep 0.2
  for _ in $(seq 30); do v30=$(now input x); [ "$v30" != 0 ] && break; sleep 0.1; done
  xdotool mousemove $((p30 + 20)) "$y"; sleep 0.1
  xdotool mousemove "$p50" "$y"; sleep 0.3
  for _ in $(seq 30); do v50=$(now input x); [ "$v50" != "$v30" ] && break; sleep 0.1; done
  xdotool mousemove "$p70" "$y"; sleep 0.3
  for _ in $(seq 30); do v70=$(now input x); [ "$v70" != "$v50" ] && break; sleep 0.1; done
  xdotool mouseup 1; sleep 0.2
  xdotool mousemove "$p30" "$y"; sleep 0.4
  expect "after the release the pointer moves nothing" "$(now input x)" "$v70"
  local range; range=$(cli --quantile --upper 1e-4 1)
  expect "drag: x grows with the pointer ($v30, $v50, $v70)" \
    "$(awk -v a="$v30" -v b="$v50" -v c="$v70" 'BEGIN { print (0 < a && a < b && b < c) ? "grows" : "no" }')" grows
  expect "drag: linear in the pointer ($v30, $v50, $v70, tick $tick)" \
    "$(awk -v a="$v30" -v b="$v50" -v c="$v70" -v T="$tick" 'BEGIN { d = b - (a + c) / 2; if (d < 0) d = -d; print d <= T / 100 + 1e-9 ? "linear" : "off by " d }')" linear
  # Roughly where the picture's axis puts it: the axis spans the width less the margins.
  expect "drag: 30 % of the way is about 30 % of the axis ($v30 of $range)" \
    "$(awk -v a="$v30" -v r="$range" 'BEGIN { f = a / r; print (f > 0.15 && f < 0.3) ? "about" : f }')" about
  expect "results follow the drag" "$(await "$(rows_tail UPPER "$v70" 1)" now rows)" "$(rows_tail UPPER "$v70" 1)"
  expect "caption follows the drag" "$(now plot_desc)" "Shaded: $(cli --upper "$v70" 1)"
  click_at $((mx + 3)) "$y"
  expect "a click left of the axis puts x at 0" "$(await 0 now input x)" 0
  # An interval: the nearer of a and b follows; a stays below b.
  choose_question 2
  set_input df 5
  set_input a 1
  set_input b 3
  expect "interval for the marker" "$(await "1 3" eval 'echo $(now input a) $(now input b)')" "1 3"
  read -r mx my mw mh <<<"$(now plot_ext)"
  y=$((my + mh / 2))
  click_at $((mx + mw * 6 / 10)) "$y"
  local a b
  for _ in $(seq 30); do b=$(now input b); [ "$b" != 3 ] && break; sleep 0.1; done
  expect "a click right of b moves b ($b), not a" "$(now input a) $(awk -v b="$b" 'BEGIN { print b > 3 ? "moved" : "kept" }')" "1 moved"
  click_at $((mx + 3)) "$y"
  expect "a click left of a moves a to 0, not b" "$(await "0 $b" eval 'echo $(now input a) $(now input b)')" "0 $b"
  expect "interval results follow" \
    "$(await "P(a < χ² < b)=$(cli --between 0 "$b" 5)" eval 'now rows | cut -d";" -f1')" "P(a < χ² < b)=$(cli --between 0 "$b" 5)"
  # a dragged from 0 to the far right stops below b.
  xdotool mousemove $((mx + 3)) "$y" mousedown 1; sleep 0.2
  xdotool mousemove $((mx + mw / 2)) "$y"; sleep 0.2
  xdotool mousemove $((mx + mw - 3)) "$y"; sleep 0.3
  xdotool mouseup 1; sleep 0.3
  snap
  a=$(in_snap input a)
  expect "a dragged past b stays below b ($a < $b)" "$(awk -v a="$a" -v b="$b" 'BEGIN { print (a > 0 && a < b) ? "below" : "not" }') $(in_snap input b)" "below $b"
  expect "no reason after the drag" "$(in_snap labels_named "b must be above a")" 0
  # A critical value is not a marker to move.
  choose_question 3
  expect "critical value for the click" "$(await "$(cli --quantile --upper 0.05 5)" now result "Critical value, right tail")" "$(cli --quantile --upper 0.05 5)"
  before=$(now rows)
  click_at $((mx + mw / 4)) "$y"
  key Right Page_Up
  sleep 0.3
  expect "a click and keys leave α alone" "$(now input α)" 0.05
  expect "and the results" "$(now rows)" "$before"

  # ---- Ctrl+C ------------------------------------------------------------------------------
  choose_question 0
  set_input df 1
  set_input x 3.84
  local want_copy
  want_copy="$(as_lines "df=1; x=3.84; $(rows_tail UPPER 3.84 1)"; echo .)"
  expect "results for Ctrl+C" "$(await "$(rows_tail UPPER 3.84 1)" now rows)" "$(rows_tail UPPER 3.84 1)"
  # where the focus is | how it gets there | what Ctrl+C copies
  local copies=(
    "the x field, nothing selected|click x End|$want_copy"
    "the x field, all selected|click x ctrl+a|3.84."
    "a result field, nothing selected|click-result P(χ² < x) End|$want_copy"
    "a result field, all selected|click-result P(χ² < x) ctrl+a|$(cli --lower 3.84 1)."
    "the picture|click x Tab|$want_copy"
  )
  local where how keys what
  for case in "${copies[@]}"; do
    IFS='|' read -r where how what <<<"$case"
    case $how in
      click-result*) local rest=${how#click-result } ; keys=${rest##* }; click_ext "$(now result_ext "${rest% *}")" ;;
      click*) keys=${how##* }; click_ext "$(now input_ext x)" ;;
    esac
    key $keys
    clear_clipboard
    key ctrl+c
    expect "Ctrl+C in $where" "$(await "$what" clipboard)" "$what"
  done

  # ---- Copy picture -------------------------------------------------------------------------
  read -r mx my mw mh <<<"$(now plot_ext)"
  clear_clipboard
  click_ext "$(now button_ext "Copy picture")"
  local targets
  targets=$(for _ in $(seq 30); do t=$(xclip -selection clipboard -t TARGETS -o 2>/dev/null); grep -qx image/png <<<"$t" && break; sleep 0.1; done; echo "$t")
  expect "clipboard offers image/png" "$(grep -cx image/png <<<"$targets")" 1
  xclip -selection clipboard -t image/png -o >"$work/clip.png" 2>/dev/null
  # The picture as drawn, at least 640 × 400.
  expect "copied picture" "$(png_info "$work/clip.png")" "png $((mw > 640 ? mw : 640))x$((mh > 400 ? mh : 400))"
  expect "copied picture drawn" "$(png_drawn "$work/clip.png")" drawn
  expect "status after copying the picture" "$(await 1 now labels_named "Picture copied.")" 1

  # ---- Save picture through the file dialog -------------------------------------------------
  # how it opens | the name typed | the file expected | its kind
  local saves=(
    "ctrl+s|$work/shot.png|$work/shot.png|png"
    "button|$work/shot.svg|$work/shot.svg|svg"
    "ctrl+s|$work/plain|$work/plain.png|png"
    "ctrl+s|Escape|$work/none.png|none"
  )
  local typed file kind dialog
  for case in "${saves[@]}"; do
    IFS='|' read -r how typed file kind <<<"$case"
    activate
    if [ "$how" = button ]; then click_ext "$(now button_ext "Save picture…")"; else key "$how"; fi
    dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Save picture$' | head -1)
    if [ -z "$dialog" ]; then fail=$((fail + 1)); echo "FAIL no file dialog by $how"; continue; fi
    expect "file dialog by $how: the name field focused" "$(await "text:File name:" now focused)" "text:File name:"
    if [ "$typed" = Escape ]; then
      key Escape
    else
      key ctrl+a
      type_text "$typed"
      key Return
    fi
    expect "file dialog closed ($typed)" "$(await gone eval 'xdotool search --onlyvisible --name "^Save picture\$" >/dev/null && echo up || echo gone')" gone
    case $kind in
      png)
        expect "saved $file" "$(await "png $((2 * (mw > 640 ? mw : 640)))x$((2 * (mh > 400 ? mh : 400)))" png_info "$file")" \
          "png $((2 * (mw > 640 ? mw : 640)))x$((2 * (mh > 400 ? mh : 400)))"
        expect "saved $file drawn" "$(png_drawn "$file")" drawn
        expect "status after saving $file" "$(await 1 now labels_named "Saved ${file##*/}.")" 1 ;;
      svg)
        for _ in $(seq 30); do [ -s "$file" ] && break; sleep 0.1; done
        expect "saved $file as SVG" "$(/usr/bin/python3 -c '
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ns = "{http://www.w3.org/2000/svg}"
print(root.tag, root.findtext(ns + "title"), "|", root.findtext(ns + "desc"), "|", len(list(root.iter())) > 20)' "$file" 2>&1)" \
          "{http://www.w3.org/2000/svg}svg Chi-square distribution | P(χ² ≥ 3.84) = 0.0500435 | True"
        expect "status after saving $file" "$(await 1 now labels_named "Saved ${file##*/}.")" 1 ;;
      none)
        sleep 0.3
        expect "Esc saves nothing" "$(ls "$work" | grep -c '^none')" 0 ;;
    esac
  done

  key ctrl+q
  ended; expect "exit status after Ctrl+Q" "$exit_status" 0

  # ---- Start options -------------------------------------------------------------------------
  # arguments | question | fields (label=text ...) | first row | the reason shown, if any | how to close
  local starts=(
    "--df 7 --x 2.5|Upper tail P(χ² ≥ x), the p-value|df=7 x=2.5|P(χ² ≥ x)=$(cli --upper 2.5 7)||closebox"
    "--alpha 0.01 --df 3|Critical value for α (right tail)|df=3 α=0.01|Critical value, right tail=$(cli --quantile --upper 0.01 3)||ctrl+w"
    "--df=4 --x=abc|Upper tail P(χ² ≥ x), the p-value|df=4 x=abc||Not a number|alt+F4"
  )
  local args first close got_fields
  for case in "${starts[@]}"; do
    IFS='|' read -r args qtext sets first reason close <<<"$case"
    # shellcheck disable=SC2086
    start_app "Chi-square distribution" LANG=C.UTF-8 -- $args || return 1
    if [ -n "$first" ]; then readable_at_once "${first%%=*}" "${first#*=}"; fi
    snap
    expect "$args: question" "$(in_snap question)" "$qtext"
    got_fields=""
    for set in $sets; do got_fields+="${set%%=*}=$(in_snap input "${set%%=*}") "; done
    expect "$args: fields" "$got_fields" "$sets "
    if [ -n "$reason" ]; then
      expect "$args: marked" "$(in_snap input_desc x) / $(in_snap labels_named "$status_invalid")" "$reason / 1"
      expect "$args: no results yet" "$(in_snap rows)" ""
    fi
    activate
    if [ "$close" = closebox ]; then click_close_box "$main_wid"; else key "$close"; fi
    ended; expect "exit status after $close ($args)" "$exit_status" 0
  done

  # ---- Japanese --------------------------------------------------------------------------------
  results_name="結果" plot_name="確率密度のグラフ" caption="塗りつぶした部分の確率: "
  start_app "カイ二乗分布" LANG=ja_JP.UTF-8 || return 1
  readable_at_once "P(χ² ≥ x)" 0.0500435212487051
  activate
  snap
  expect "ja title" "$(xprop -id "$main_wid" _NET_WM_NAME | sed 's/.*= //')" '"カイ二乗分布"'
  expect "ja question" "$(in_snap question)" "上側確率 P(χ² ≥ x)（p 値）"
  local ja_rows="P(χ² ≥ x)=0.0500435212487051; P(χ² < x)=0.949956478751295; f(x)=0.0298468874830606; 平均=1; 分散=2; 最頻値=0"
  expect "ja rows" "$(in_snap rows)" "$ja_rows"
  expect "ja caption" "$(in_snap plot_desc)" "塗りつぶした部分の確率: 0.0500435212487051"
  expect "ja buttons" "$(in_snap shown | awk -F'\t' '$1 == "push button" { printf "%s;", $2 }')" "結果をコピー(C);図をコピー(P);図を保存(S)…;"
  clear_clipboard
  click_ext "$(in_snap button_ext "結果をコピー(C)")"
  expect "ja results copied" "$(await "$(as_lines "df=1; x=3.84; $ja_rows"; echo .)" clipboard)" "$(as_lines "df=1; x=3.84; $ja_rows"; echo .)"
  expect "ja status after copying" "$(await 1 now labels_named "結果をコピーしました。")" 1
  set_input df abc
  expect "ja reason" "$(await "数値ではありません" now input_desc df)" "数値ではありません"
  expect "ja status" "$(now labels_named "入力に誤りがあります。表示中の結果は最後の有効な入力のものです。")" 1
  choose_question 5
  expect "ja question 5" "$(await "α の両側臨界値" now question)" "α の両側臨界値"
  set_input df 5
  local ja_two="両側の下限 x₁=$p1; 両側の上限 x₂=$p2; 臨界値（右側）=$r5; 臨界値（左側）=$r5l; P(χ² < x₁)=0.025; P(χ² ≥ x₂)=0.025; f(x₁)=0.0665060119841552; f(x₂)=0.00999340341033046; 平均=5; 分散=10; 最頻値=3"
  expect "ja two-sided rows" "$(await "$ja_two" now rows)" "$ja_two"
  activate
  click_close_box "$main_wid"
  ended; expect "exit status after the close box (ja)" "$exit_status" 0
  results_name="Results" plot_name="Density plot" caption="Shaded: "

  # ---- A desktop at 120 dpi ------------------------------------------------------------------
  echo "Xft.dpi: 120" | xrdb -merge
  start_app "Chi-square distribution" LANG=C.UTF-8 -- --df 1 --x 1500 || return 1
  readable_at_once "P(χ² ≥ x)" "$(cli --upper 1500 1)"
  activate
  read -r cx cy cw ch < <(client_of "$main_wid")
  expect "window at least 560×360 at 120 dpi" "$([ "$cw" -ge 560 ] && [ "$ch" -ge 360 ] && echo yes || echo "${cw}x$ch")" yes
  local fx2 fy2 fw2 fh2 t2
  read -r fx2 fy2 fw2 fh2 t2 < <(frame_of "$main_wid")
  expect "window on the screen at 120 dpi" "$([ "$fx2" -ge 0 ] && [ "$fy2" -ge 0 ] && [ $((fx2 + fw2)) -le 1280 ] && [ $((fy2 + fh2)) -le 800 ] && echo yes || echo "$fx2,$fy2 ${fw2}x$fh2")" yes
  # Each question's longest rows (the log10 ones, E notation, the two-sided names), whole.
  local dpi_cases=("0|" "5|df=5" "2|df=0.5 a=1e-5 b=1e-3")
  for case in "${dpi_cases[@]}"; do
    IFS='|' read -r idx sets <<<"$case"
    choose_question "$idx"
    for set in $sets; do set_input "${set%%=*}" "${set#*=}"; done
    sleep 0.5
    for _ in $(seq 30); do snap; [ -n "$(in_snap rows)" ] && [ "$(in_snap labels_named "$status_invalid")" = 0 ] && break; sleep 0.1; done
    expect "120 dpi, question $idx ($sets): rows shown" "$(in_snap rows | awk -F'; ' '{ print (NF >= 6) ? "shown" : $0 }')" shown
    expect "120 dpi, question $idx ($sets): nothing outside the window" "$(in_snap outside "$cx" "$cy" "$cw" "$ch")" ""
    expect "120 dpi, question $idx ($sets): no result clipped" "$(in_snap clipped)" ""
  done
  key ctrl+q
  ended; expect "exit status at 120 dpi" "$exit_status" 0
  echo "Xft.dpi: 96" | xrdb -merge

  # ---- The decimal comma, where a locale with one is installed --------------------------------
  local comma
  comma=$(locale -a 2>/dev/null | grep -m1 -iE '^(de_DE|fr_FR|es_ES|it_IT|nl_NL|ru_RU|pt_BR)\.utf-?8$')
  if [ -n "$comma" ]; then
    start_app "Chi-square distribution" LANG=C.UTF-8 LC_NUMERIC="$comma" || return 1
    activate
    set_input x "3,84"
    local comma_rows
    comma_rows=$(cli_locale=$comma rows_tail UPPER "3,84" 1)
    expect "decimal comma ($comma)" "$(await "$comma_rows" now rows)" "$comma_rows"
    key ctrl+q
    ended; expect "exit status ($comma)" "$exit_status" 0
  else
    echo "SKIP the decimal comma: no locale with one is installed"
  fi

  kill $bus 2>/dev/null
  if [ "$fail" -ne 0 ]; then echo "--- program output"; cat "$work/app.log"; fi
  echo "$pass passed, $fail failed"
  [ "$fail" -eq 0 ]
}
export -f inner
export app cli here work pre_fail
export LANG=C.UTF-8
unset LC_ALL LANGUAGE LC_MESSAGES LC_NUMERIC
dbus-run-session -- bash -c inner 2>"$work/dbus.log"
status=$?
if [ $status -ne 0 ]; then echo "--- session bus and X server"; cat "$work/dbus.log" "$work/xvfb.log"; fi
exit $status
