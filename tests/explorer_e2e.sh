#!/usr/bin/env bash
# The distribution window (chi2calc-explorer) end to end under a real X server (Xvfb) with a
# window manager (openbox), driven by real synthetic input (XTEST, through xdotool), read back
# through the accessibility bus (atspi_explorer.py) and the clipboard (xclip). Expected numbers
# come from chi2calc-cli, which prints them in the same 15-digit format, or are written here
# where the command line has no such mode (checked against mpmath).
#
#   - the command line: --help without a display; an unknown option, an option without its
#     value (status 64)
#   - at start: title, class, icon, size, the values readable at once, the focus in df, the
#     fields named after their labels, the tab order
#   - each of the six questions chosen from the keyboard, its fields shown and the others
#     hidden, every result row and the picture's caption against the command line, the
#     results copied by the button; a probability below 1E-300 with its log10 row, one below
#     the extended range, and one below 10^-(10^15), where only its log10 is kept
#   - live: the results follow each keystroke
#   - invalid inputs, typed and pasted: the reason under the field and in its description, the
#     status line, the last valid results kept (also when typing passes through a valid text)
#     and copied with their own inputs; all gone once the input is valid again; the marker
#     stays put meanwhile
#   - the marker: dragged with the mouse (linear in the pointer, never below 0), moved with the
#     arrow and page keys to round multiples of the tick; in an interval a or b, the nearer
#     one, a kept below b, Space switching the keys between them; not movable for a critical
#     value
#   - Ctrl+C with nothing selected (an input field, a result field, the picture) copies the
#     results, with a selection only the selection
#   - Copy picture: a PNG on the clipboard; Save picture as PNG and SVG through the file dialog
#     (Ctrl+S and the button), a name without suffix saved as PNG, Esc saves nothing; a file
#     already there (the name typed without its suffix too) replaced only after the question,
#     answered Yes, and kept after No; on a full disk the old file kept byte for byte and the
#     failure in the status; a FIFO of that name refused
#   - --df, --x, --alpha at start; a value that does not convert shown marked
#   - Japanese texts under LANG=ja_JP.UTF-8
#   - a desktop at 120 dpi: everything within the window, no result clipped
#   - the decimal comma where a locale with one is installed: the defaults, typing, copying
#   - the program ends with status 0 by Ctrl+Q, Ctrl+W, Alt+F4 and the close box
set -u
app=$(realpath "$1")
cli=$(realpath "${2:-$(dirname "$app")/chi2calc-cli}")
here=$(cd "$(dirname "$0")" && pwd)
export LANG=C.UTF-8
unset LC_ALL LANGUAGE LC_MESSAGES LC_NUMERIC

# --help needs no display.
pre_fail=0 pre_pass=0
usage_out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$app" --help 2>&1); st=$?
if [ $st -eq 0 ] && grep -q '^usage: chi2calc-explorer \[--df N\] \[--x X\] \[--alpha A\]$' <<<"$usage_out"; then
  pre_pass=1; else echo "FAIL --help: status $st, output:"; echo "$usage_out"; pre_fail=1; fi

source "$here/x11_desktop.sh"
require_tools Xvfb openbox xdotool xclip xrdb
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip_test python3-pyatspi
start_desktop || exit 1

inner() {
  set -u
  local pass=$pre_pass fail=$pre_fail
  start_accessibility

  # ---- Usage errors: status 64 and the usage on standard error ----------------------------
  local bad err st
  for bad in "--bogus" "--df" "--alpha" "--x=1 extra"; do
    # shellcheck disable=SC2086
    err=$(timeout 10 "$app" $bad 2>&1 >/dev/null); st=$?
    expect "chi2calc-explorer $bad: status and usage" "$st $(grep -c '^usage: chi2calc-explorer' <<<"$err")" "64 1"
  done

  # ---- Reading the window ------------------------------------------------------------------
  source "$here/explorer_probe.sh"
  # An input field, found through the label beside it: its text, description, extents, name.
  input() { shown | awk -F'\t' -v l="$1" '$1 == "text" && $10 == l { print $3; exit }'; }
  input_desc() { shown | awk -F'\t' -v l="$1" '$1 == "text" && $10 == l { print $4; exit }'; }
  input_ext() { shown | awk -F'\t' -v l="$1" '$1 == "text" && $10 == l { print $5, $6, $7, $8; exit }'; }
  input_name() { shown | awk -F'\t' -v l="$1" '$1 == "text" && $10 == l { print $2; exit }'; }
  # The labels of the input fields shown, in order (before the results box).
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
  window_ext() { shown | awk -F'\t' -v t="$title" '$1 == "filler" && $2 == t { print $5, $6, $7, $8; exit }'; }
  plot_desc() { shown | awk -F'\t' -v n="$plot_name" '$1 == "filler" && $2 == n { print $4; exit }'; }
  plot_ext() { shown | awk -F'\t' -v n="$plot_name" '$1 == "filler" && $2 == n { print $5, $6, $7, $8; exit }'; }
  button_ext() { shown | awk -F'\t' -v n="$1" '$1 == "push button" && $2 == n { print $5, $6, $7, $8; exit }'; }
  # Qt marks the current page tab focused wherever the focus is: it tells nothing.
  focused() { awk -F'\t' '$9 ~ /focused/ && $1 != "page tab" { print $1 ":" ($2 != "" ? $2 : $10); exit }'; }
  # Polls a command until it prints the wanted text (5 s at most); prints what it last saw.
  await() {
    local want=$1 got=""; shift
    for _ in $(seq 50); do got=$("$@"); [ "$got" = "$want" ] && break; sleep 0.1; done
    printf '%s' "$got"
  }
  # Polls a command until it prints something other than the given text (3 s at most).
  changed_from() {
    local old=$1 got=""; shift
    for _ in $(seq 30); do got=$("$@"); [ "$got" != "$old" ] && break; sleep 0.1; done
    printf '%s' "$got"
  }
  # The X server hands the program its input in order, so only a short pause follows each;
  # what the input changes is polled for.
  key() { xdotool key --delay 30 "$@"; sleep 0.05; }
  type_text() { xdotool type --delay 25 -- "$1"; sleep 0.05; }
  # Qt reports extents in its device-independent pixels; the pointer moves in the screen's.
  # num/den is the window's screen width over its width on the accessibility bus.
  num=1 den=1
  screen_x() { echo $((($1 * num + den / 2) / den)); }
  pointer() { xdotool mousemove "$(screen_x "$1")" "$(screen_x "$2")"; }
  click_at() { pointer "$1" "$2"; xdotool click 1; sleep 0.05; }
  click_ext() { local x y w h; read -r x y w h <<<"$1"; click_at $((x + w / 2)) $((y + h / 2)); }
  # Replaces a field's text as a user does: a click into it, select all, type.
  set_input() {  # LABEL TEXT
    local ext; ext=$(now input_ext "$1")
    if [ -z "$ext" ]; then fail=$((fail + 1)); echo "FAIL no field $1 to type into"; return; fi
    click_ext "$ext"
    key ctrl+a
    if [ -n "$2" ]; then type_text "$2"; else key BackSpace; fi
  }
  qnames=()
  choose_question() {  # INDEX in the list, from the keyboard
    local _keys=(alt+q Home) _i
    for ((_i = 0; _i < $1; _i++)); do _keys+=(Down); done
    key "${_keys[@]}"
    expect "question $1 chosen" "$(await "${qnames[$1]}" now question)" "${qnames[$1]}"
  }
  # Tab until the focus is on ROLE:NAME (20 presses at most).
  tab_to() {
    local _i
    for _i in $(seq 20); do [ "$(now focused)" = "$1" ] && return; key Tab; done
    expect "Tab reaches $1" "$(now focused)" "$1"
  }
  # Numbers as the window and the command line write them.
  # To fewer digits where the window shows fewer (cli_digits=N): rounded from the 15.
  echo_digits() {
    if [ -n "${cli_digits:-}" ]; then
      /usr/bin/python3 -c 'import decimal, sys; decimal.getcontext().prec = int(sys.argv[2]); d = +decimal.Decimal(sys.argv[1]); print(format(d.normalize(), "f") if d.adjusted() > -5 else d)' "$1" "$cli_digits"
    else printf '%s\n' "$1"; fi
  }
  cli() { echo_digits "$(LC_ALL=${cli_locale:-C} "$cli" "$@" 2>/dev/null | sed 's/^.* = //')"; }
  # the command line's reason for refusing its operands
  cli_reason() { LC_ALL=C "$cli" "$@" 2>&1 >/dev/null | sed -n '1s/^chi2calc-cli: //p'; }
  moments() { /usr/bin/python3 -c '
import decimal, sys
decimal.getcontext().prec = 15
def g(d):  # 15 significant digits as C printf %G writes them, without the exponent padding
    d = +d
    if d == 0: return "0"
    e = d.adjusted()
    digits = "".join(map(str, d.as_tuple().digits)).rstrip("0") or "0"
    if -5 < e < 15:
        t = format(d, "f")
        return t.rstrip("0").rstrip(".") if "." in t else t
    return digits[0] + ("." + digits[1:] if len(digits) > 1 else "") + "E" + str(e)
k = decimal.Decimal(sys.argv[1])
print("Mean=%s; Variance=%s; Mode=%s" % (g(k), g(2 * k), g(max(k - 2, decimal.Decimal(0)))))' "$1"; }
  # A probability's row, and its log10 row below 1E-300: row NAME MODE OPERANDS...
  # A probability that prints as 1 without being 1 has its log10 row too.
  row() {
    local name=$1 v lv; shift
    v=$(cli "$@")
    printf '%s=%s; ' "$name" "$v"
    if [ "$v" != 0 ] && awk -v v="${v/,/.}" 'BEGIN { exit !(v + 0 < 1e-300) }'; then
      printf 'log10 %s=%s; ' "$name" "$(cli --log10 "$@")"
    elif [ "$v" = 1 ]; then
      lv=$(cli --log10 "$@")
      [ "$lv" != 0 ] && printf 'log10 %s=%s; ' "$name" "$lv"
    fi
  }
  # 2·p and 1 − p to 15 significant digits, from the command line's 15 digits (exact here:
  # the test's values are chosen where the last digit does not depend on the digits beyond).
  twice() { /usr/bin/python3 -c 'import decimal, sys; decimal.getcontext().prec = 15; print(+(2 * decimal.Decimal(sys.argv[1])))' "$1"; }
  complement() { /usr/bin/python3 -c 'import decimal, sys; decimal.getcontext().prec = 15; print(+(1 - decimal.Decimal(sys.argv[1])))' "$1"; }
  rows_tail() {  # UPPER|LOWER X DF
    if [ "$1" = UPPER ]; then row "P(χ² ≥ x)" --upper "$2" "$3"; row "P(χ² < x)" --lower "$2" "$3"
    else row "P(χ² < x)" --lower "$2" "$3"; row "P(χ² ≥ x)" --upper "$2" "$3"; fi
    row "f(x)" --density "$2" "$3"
    moments "$3"
  }
  # "name=value; ..." as the clipboard's "name<TAB>value" lines, and a final dot.
  as_lines() { awk 'BEGIN { RS = "; " } { sub(/\n$/, ""); i = index($0, "="); print substr($0, 1, i - 1) "\t" substr($0, i + 1) }' <<<"$1"; echo .; }
  clipboard() { xclip -selection clipboard -o 2>/dev/null; echo .; }
  clear_clipboard() { printf 'nothing' | xclip -selection clipboard -i 2>/dev/null; sleep 0.1; }
  # A PNG's signature and size: "png WIDTHxHEIGHT", or "not png".
  png_info() { /usr/bin/python3 -c '
import struct, sys
d = open(sys.argv[1], "rb").read()
if d[:8] != b"\x89PNG\r\n\x1a\n" or d[12:16] != b"IHDR": print("not png")
else: print("png %dx%d" % struct.unpack(">II", d[16:24]))' "$1" 2>/dev/null || echo "not png"; }
  # Whether a PNG holds a picture rather than a blank: many byte values in its pixels.
  png_drawn() { /usr/bin/python3 -c '
import sys, zlib
d = open(sys.argv[1], "rb").read()
i, idat = 8, b""
while i < len(d):
    n = int.from_bytes(d[i:i + 4], "big")
    if d[i + 4:i + 8] == b"IDAT": idat += d[i + 8:i + 8 + n]
    i += 12 + n
print("drawn" if len(set(zlib.decompress(idat))) > 40 else "blank")' "$1" 2>/dev/null || echo "unreadable"; }

  main_wid="" pid="" title="" results_name="Results" plot_name="Density plot" app_starts=0
  appeared=0
  # Starts the program in the work directory: start_app TITLE [VAR=VALUE...] [-- ARGS...].
  start_app() {
    title=$1; shift
    local envs=() args=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do envs+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    args=("$@")
    # Each start with settings of its own, unless it names them (XDG_CONFIG_HOME=...): the
    # window remembers its last state.
    app_starts=$((app_starts + 1))
    (cd "$work" && exec env XDG_CONFIG_HOME="$work/config.$app_starts" "${envs[@]}" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" "${args[@]}" >>"$work/app.log" 2>&1) &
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
  # The first result readable over the accessibility bus within 2 s of the window's appearance
  # (a user reads it as soon as the window is there); then the pointer's scale.
  readable_at_once() {  # RESULT_NAME VALUE
    local got="" deadline=$((appeared + 2000000000))
    while :; do
      got=$(now result "$1"); [ "$got" = "$2" ] && break
      [ "$(date +%s%N)" -ge $deadline ] && break
      sleep 0.05
    done
    expect "$1 readable within 2 s of the window" "$got" "$2"
    local wx wy ww wh
    read -r wx wy ww wh <<<"$(now window_ext)"
    num=$(xwininfo -id "$main_wid" | awk '/Width:/ { print $2 }') den=${ww:-$num}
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
  # Each object shown, whole within the window (its extents on the bus): the ones that are not.
  outside() {
    local wx wy ww wh
    read -r wx wy ww wh <<<"$(in_snap window_ext)"
    in_snap shown | awk -F'\t' -v cx="$wx" -v cy="$wy" -v cw="$ww" -v ch="$wh" -v t="$title" '
      $1 ~ /^(label|text|push button|combo box|panel|filler)$/ && $7 > 0 && !($1 == "filler" && $2 == t) &&
      ($5 < cx || $6 < cy || $5 + $7 > cx + cw || $6 + $8 > cy + ch) { print $1 ":" $2 ":" $5 "," $6 " " $7 "x" $8 }'
  }
  # Result fields whose text runs past their right edge.
  clipped() { shown | awk -F'\t' -v r="$results_name" '
      $1 == "panel" && $2 == r { in_box = 1; next }
      in_box && $1 == "text" && $11 > $5 + $7 { print $2 "=" $3 " ends at " $11 ", the field at " $5 + $7 }'; }

  local status_invalid="An input is not valid: the results shown are for the last valid one."
  qnames=("Upper tail P(χ² ≥ x), the p-value" "Lower tail P(χ² < x)" "Two-sided p-value 2·min(P(χ² < x), P(χ² ≥ x))"
          "Interval P(a < χ² < b)" "Outside P(χ² < a or χ² > b)"
          "Critical value for α (right tail)" "Two-sided critical values for α" "x for a lower-tail probability p")

  # ---- At start ----------------------------------------------------------------------------
  start_app "Chi-square distribution" LANG=C.UTF-8 || return 1
  readable_at_once "P(χ² ≥ x)" 0.0500435212487051
  activate
  local cx cy cw ch
  read -r cx cy cw ch < <(client_of "$main_wid")
  expect "window at least 560×360" "$([ "$cw" -ge 560 ] && [ "$ch" -ge 360 ] && echo yes || echo "${cw}x$ch")" yes
  expect "title" "$(xprop -id "$main_wid" _NET_WM_NAME | sed 's/.*= //')" '"Chi-square distribution"'
  expect "window class" "$(xprop -id "$main_wid" WM_CLASS | sed 's/.*= //')" '"chi2calc-explorer", "chi2calc-explorer"'
  expect "32×32 icon" "$(xprop -id "$main_wid" _NET_WM_ICON | grep -c 'Icon (32 x 32)')" 1
  snap
  expect "the window on the bus where it is on the screen" "$(in_snap window_ext)" "$cx $cy $cw $ch"
  expect "question at start, labelled" "$(in_snap question) / $(in_snap shown | awk -F'\t' '$1 == "combo box" { print $10; exit }')" "${qnames[0]} / Question"
  expect "fields at start" "$(in_snap inputs_shown)" "df x Noncentrality λ"
  expect "df, x at start" "$(in_snap input df) $(in_snap input x)" "1 3.84"
  expect "rows at start" "$(in_snap rows)" "$(rows_tail UPPER 3.84 1)"
  expect "picture's description at start" "$(in_snap plot_desc)" "Shaded: 0.0500435212487051"
  expect "caption at start" "$(in_snap labels_named "Shaded: 0.0500435212487051")" 1
  expect "first focus" "$(in_snap focused)" "text:df"
  expect "no status at start" "$(in_snap labels_named "$status_invalid")" 0
  expect "nothing outside the window at start" "$(outside)" ""
  expect "no result clipped at start" "$(in_snap clipped)" ""
  # A screen reader names each field after its label.
  local l
  for l in df x; do expect "field $l named after its label" "$(in_snap input_name "$l")" "$l"; done
  # The tab order: the fields, the results, the picture, the buttons.
  local order=("text:x" "text:Noncentrality λ" "spin button:Digits" "check box:Log scale" "text:P(χ² ≥ x)" "text:P(χ² < x)" "text:f(x)" "text:Mean" "text:Variance" "text:Mode"
               "filler:Density plot" "push button:Copy results" "push button:Copy picture" "push button:Save picture…")
  local want
  for want in "${order[@]}"; do key Tab; expect "Tab to $want" "$(await "$want" now focused)" "$want"; done
  key shift+Tab shift+Tab shift+Tab shift+Tab
  expect "Shift+Tab back to Mode" "$(await "text:Mode" now focused)" "text:Mode"

  # ---- Each question: the fields it reads, its rows, its caption, the rows copied ----------
  # index | fields shown | values to type (label=text ...) | the rows | the shaded probability
  # The densities at the critical values are those at the exact quantiles: the command line's
  # density of the 15-digit x may differ in the last digit. Below the extended range the
  # command line writes 0; the digits there are mpmath's (erfc and the density of 1 df at 60
  # digits). Below 10^-(10^15) the window, too, keeps only the log10. A lower tail so near 1
  # that its logarithm is lost has log10 −Q/ln 10 from its upper tail Q (mpmath:
  # erfc(√(5·10^9))/ln 10 = 1.0555170051135354819E-2171472415), beyond that its power of ten.
  local r5 r5l p1 p2
  r5=$(cli --quantile --upper 0.05 5); r5l=$(cli --quantile 0.05 5)
  p1=$(cli --quantile 0.025 5); p2=$(cli --quantile --upper 0.025 5)
  local questions=(
    "0|df x Noncentrality λ|df=5 x=3.84|$(rows_tail UPPER 3.84 5)|$(cli --upper 3.84 5)"
    "1|df x Noncentrality λ|x=7.5|$(rows_tail LOWER 7.5 5)|$(cli --lower 7.5 5)"
    "3|df a b Noncentrality λ|a=1 b=3|P(a < χ² < b)=$(cli --between 1 3 5); P(χ² < a)=$(cli --lower 1 5); P(χ² ≥ b)=$(cli --upper 3 5); f(a)=$(cli --density 1 5); f(b)=$(cli --density 3 5); $(moments 5)|$(cli --between 1 3 5)"
    "5|df α Noncentrality λ|α=0.05|Critical value, right tail=$r5; Critical value, left tail=$r5l; Two-sided, lower x₁=$p1; Two-sided, upper x₂=$p2; P(χ² ≥ x)=0.05; P(χ² < x)=0.95; f(x)=0.0193246438935526; $(moments 5)|0.05"
    "7|df p Noncentrality λ|p=0.05|x=$r5l; P(χ² < x)=0.05; P(χ² ≥ x)=0.95; f(x)=0.0919455953114999; $(moments 5)|0.05"
    "6|df α Noncentrality λ|α=0.05|Two-sided, lower x₁=$p1; Two-sided, upper x₂=$p2; Critical value, right tail=$r5; Critical value, left tail=$r5l; P(χ² < x₁)=0.025; P(χ² ≥ x₂)=0.025; f(x₁)=0.0665060119841552; f(x₂)=0.00999340341033046; $(moments 5)|0.05"
    "2|df x Noncentrality λ|df=4 x=9.49|Two-sided p=$(twice "$(cli --upper 9.49 4)"); $(row "P(χ² < x)" --lower 9.49 4)$(row "P(χ² ≥ x)" --upper 9.49 4)$(row "f(x)" --density 9.49 4)$(moments 4)|$(twice "$(cli --upper 9.49 4)")"
    "4|df a b Noncentrality λ|a=1 b=3|P(χ² < a or χ² > b)=$(complement "$(cli --between 1 3 4)"); P(χ² < a)=$(cli --lower 1 4); P(χ² ≥ b)=$(cli --upper 3 4); P(a < χ² < b)=$(cli --between 1 3 4); f(a)=$(cli --density 1 4); f(b)=$(cli --density 3 4); $(moments 4)|$(complement "$(cli --between 1 3 4)")"
    "0|df x Noncentrality λ|df=1 x=1500|$(rows_tail UPPER 1500 1)|$(cli --upper 1500 1)"
    "0|df x Noncentrality λ|x=1e10|P(χ² ≥ x)=2.43041772137615E-2171472415; log10 P(χ² ≥ x)=$(cli --log10 --upper 1e10 1); P(χ² < x)=1; log10 P(χ² < x)=-1.05551700511354E-2171472415; f(x)=1.21520886080959E-2171472415; log10 f(x)=$(cli --log10 --density 1e10 1); $(moments 1)|2.43041772137615E-2171472415"
    "0|df x Noncentrality λ|x=1e20|P(χ² ≥ x)=0; log10 P(χ² ≥ x)=$(cli --log10 --upper 1e20 1); P(χ² < x)=1; log10 P(χ² < x)=-10^-2.17147240951626E19; f(x)=0; log10 f(x)=$(cli --log10 --density 1e20 1); $(moments 1)|10^$(cli --log10 --upper 1e20 1)"
    "0|df x Noncentrality λ|df=2.5 x=1000|$(rows_tail UPPER 1000 2.5)|$(cli --upper 1000 2.5)"
  )
  local case idx fields sets want_rows shaded set inputs f
  for case in "${questions[@]}"; do
    IFS='|' read -r idx fields sets want_rows shaded <<<"$case"
    choose_question "$idx"
    expect "fields of question $idx" "$(await "$fields" now inputs_shown)" "$fields"
    for set in $sets; do set_input "${set%%=*}" "${set#*=}"; done
    expect "rows of question $idx ($sets)" "$(await "$want_rows" now rows)" "$want_rows"
    snap
    expect "caption of question $idx ($sets)" "$(in_snap plot_desc) / $(in_snap labels_named "Shaded: $shaded")" "Shaded: $shaded / 1"
    inputs=""
    # λ is copied only where it is not 0.
    for f in ${fields% Noncentrality λ}; do inputs+="$f=$(in_snap input "$f"); "; done
    clear_clipboard
    click_ext "$(in_snap button_ext "Copy results")"
    expect "results copied for question $idx ($sets)" "$(await "$(as_lines "$inputs$want_rows")" clipboard)" "$(as_lines "$inputs$want_rows")"
    expect "status after copying ($sets)" "$(await 1 now labels_named "Results copied.")" 1
  done
  # Far beyond a long's exponents: the log10, and 0 beside it.
  set_input x 1e500
  expect "log10 of P(χ² ≥ 1e500)" "$(await "$(cli --log10 --upper 1e500 1)" now result "log10 P(χ² ≥ x)")" "$(cli --log10 --upper 1e500 1)"
  expect "P(χ² ≥ 1e500)" "$(now result "P(χ² ≥ x)")" 0

  # ---- Live: the results follow each keystroke ---------------------------------------------
  set_input df 1
  set_input x 3.84
  expect "back to df 1, x 3.84" "$(await "$(rows_tail UPPER 3.84 1)" now rows)" "$(rows_tail UPPER 3.84 1)"
  local live=("ctrl+a|7|7" "|.|7." "|5|7.5" "BackSpace||7." "BackSpace||7")
  local keys typed x
  for case in "${live[@]}"; do
    IFS='|' read -r keys typed x <<<"$case"
    [ -n "$keys" ] && key "$keys"
    [ -n "$typed" ] && type_text "$typed"
    expect "results as x reads $x" "$(await "$(rows_tail UPPER "$x" 1)" now rows)" "$(rows_tail UPPER "$x" 1)"
  done

  # ---- Invalid inputs: marked at the field, the last valid results kept ---------------------
  # The reasons are the command line's words for the same text (the empty field aside).
  # question | field | text typed | the reason | the valid text to go back to | the last valid
  # input where the typing passes through one (x df), else the results before stay
  # question | field | text typed | the reason | the valid text to go back to | "paste" where
  # the text is pasted (no valid text on the way), or the last valid input that typing passes
  # through (x df), or nothing where that is the one before
  local invalid=(
    "0|df|abc|$(cli_reason --upper 1 abc)|1|"
    "0|df||df is empty|1|"
    "0|df|0|$(cli_reason --upper 1 0)|1|"
    "0|df|-2|$(cli_reason --upper 1 -- -2)|1|"
    "0|df|3000000000|$(cli_reason --upper 1 3000000000)|1|paste"
    "0|df|1e-4901|$(cli_reason --upper 1 1e-4901)|1|3.84 1e-490"
    "0|df|2e4932|$(cli_reason --upper 1 2e4932)|1|paste"
    "0|x|3.8.4|$(cli_reason --upper 3.8.4 1)|3.84|3.8 1"
    "3|b|0.5|$(cli_reason --between 1 0.5 1)|3|"
    "3|a|3|b must be greater than a|1|"
    "5|α|1.5|α must be greater than 0 and less than 1|0.05|"
    "5|α|0|α must be greater than 0 and less than 1|0.05|"
    "7|p|-0.1|p must be greater than 0 and less than 1|0.05|"
  )
  local field text reason valid kept before kept_rows marked mx my mw mh fx fy fw fh lx ly last_idx=-1
  set_input x 3.84
  for case in "${invalid[@]}"; do
    IFS='|' read -r idx field text reason valid kept <<<"$case"
    if [ "$idx" != "$last_idx" ]; then choose_question "$idx"; sleep 0.3; fi
    last_idx=$idx
    before=$(now rows)
    if [ "$kept" = paste ]; then
      printf '%s' "$text" | xclip -selection clipboard -i 2>/dev/null
      click_ext "$(now input_ext "$field")"
      key ctrl+a ctrl+v
    else
      set_input "$field" "$text"
    fi
    # The reason shows under the field it concerns (b for an interval that is not one).
    marked=$field; [ "$reason" = "b must be greater than a" ] && marked=b
    expect "$field=$text: field description" "$(await "$reason" now input_desc "$marked")" "$reason"
    snap
    read -r fx fy fw fh <<<"$(in_snap input_ext "$marked")"
    read -r lx ly _ _ <<<"$(in_snap label_ext "$reason")"
    expect "$field=$text: reason under the field" \
      "$([ -n "${lx:-}" ] && [ "$lx" = "$fx" ] && [ "$ly" -ge $((fy + fh)) ] && [ "$ly" -le $((fy + fh + 8)) ] && echo under || echo "label at ${lx:-none},${ly:-} field at $fx,$fy ${fw}x$fh")" under
    expect "$field=$text: status" "$(in_snap labels_named "$status_invalid")" 1
    kept_rows=$before
    # shellcheck disable=SC2086
    case $kept in paste | "") ;; *) kept_rows=$(rows_tail UPPER $kept) ;; esac
    expect "$field=$text: last valid results kept" "$(in_snap rows)" "$kept_rows"
    if [ "$case" = "${invalid[0]}" ]; then
      # While an input is invalid the marker stays put: neither a click nor a key moves it.
      read -r mx my mw mh <<<"$(in_snap plot_ext)"
      click_at $((mx + mw * 3 / 4)) $((my + mh / 2))
      key Right Page_Up
      sleep 0.3
      expect "no marker moved while df is invalid" "$(now input x)" 3.84
      # A copy pairs the results with the inputs they came from, not with the fields' texts.
      clear_clipboard
      click_ext "$(now button_ext "Copy results")"
      expect "copied while df is invalid" "$(await "$(as_lines "df=1; x=3.84; $before")" clipboard)" "$(as_lines "df=1; x=3.84; $before")"
      expect "the status stays after the copy" "$(now labels_named "$status_invalid")" 1
    fi
    set_input "$field" "$valid"
    expect "$field back to $valid: no description" "$(await "" now input_desc "$marked")" ""
    snap
    expect "$field back to $valid: no reason, no status" \
      "$(in_snap labels_named "$reason") $(in_snap labels_named "$status_invalid")" "0 0"
    expect "$field back to $valid: results" "$(await "$before" now rows)" "$before"
  done

  # ---- The marker: keys and mouse ----------------------------------------------------------
  choose_question 0
  set_input x 3.84
  expect "upper tail for the marker" "$(await "$(rows_tail UPPER 3.84 1)" now rows)" "$(rows_tail UPPER 3.84 1)"
  tab_to "filler:$plot_name"
  # Page Down to the round tick below; whether 3, 2 or 0 tells the tick step, 1, 2 or 5.
  key Page_Down
  local d tick=""
  d=$(changed_from 3.84 now input x)
  case $d in 3) tick=1 ;; 2) tick=2 ;; 0) tick=5 ;; esac
  expect "Page Down from 3.84 to a round tick (3, 2 or 0)" "$([ -n "$tick" ] && echo round || echo "$d")" round
  tick=${tick:-2}
  # key | x after it, from the tick step T: Page Up a whole tick, the arrows a tenth, with
  # Shift a hundredth, each to the next round multiple in its direction.
  local steps=(
    "Page_Up|$d + T"
    "Right|$d + T + T/10"
    "Up|$d + T + 2*T/10"
    "Left|$d + T + T/10"
    "shift+Right|$d + T + T/10 + T/100"
    "shift+Left|$d + T + T/10"
    "Down|$d + T"
  )
  local step k
  for step in "${steps[@]}"; do
    k=${step%%|*}
    want=$(awk -v T="$tick" "BEGIN { printf \"%.12g\", ${step#*|} }")
    key "$k"
    expect "$k moves x to $want" "$(await "$want" now input x)" "$want"
    expect "results follow $k to $want" "$(await "$(rows_tail UPPER "$want" 1)" now rows)" "$(rows_tail UPPER "$want" 1)"
  done
  expect "caption follows the keys" "$(now plot_desc)" "Shaded: $(cli --upper "$want" 1)"
  # From 3.84 the arrows go to the round neighbours; at 0 Page Down and Left stop.
  set_input x 3.84
  tab_to "filler:$plot_name"
  key Right
  want=$(awk -v T="$tick" 'BEGIN { printf "%.12g", int(3.84 / (T / 10)) * T / 10 + T / 10 }')
  expect "Right from 3.84 to $want" "$(await "$want" now input x)" "$want"
  key Page_Down Page_Down Page_Down Page_Down
  expect "Page Down stops at 0" "$(await 0 now input x)" 0
  key Left
  sleep 0.3
  expect "Left at 0 stays at 0" "$(now input x) $(now result "P(χ² ≥ x)")" "0 1"
  # The mouse: a drag from 30 % over 50 % to 70 % of the picture's width; the value follows
  # the pointer linearly, rounded to a hundredth of a tick.
  read -r mx my mw mh <<<"$(now plot_ext)"
  local y=$((my + mh / 2)) p30=$((mx + mw * 3 / 10)) p50 p70 v30 v50 v70
  p50=$((mx + mw / 2)); p70=$((2 * p50 - p30))
  pointer "$p30" "$y"; xdotool mousedown 1; sleep 0.2
  v30=$(changed_from 0 now input x)
  pointer $((p30 + 20)) "$y"; sleep 0.1
  pointer "$p50" "$y"
  v50=$(changed_from "$v30" now input x)
  pointer "$p70" "$y"
  v70=$(changed_from "$v50" now input x)
  xdotool mouseup 1; sleep 0.2
  pointer "$p30" "$y"; sleep 0.4
  expect "after the release the pointer moves nothing" "$(now input x)" "$v70"
  local range; range=$(cli --quantile --upper 1e-4 1)
  expect "drag: x grows with the pointer ($v30, $v50, $v70)" \
    "$(awk -v a="$v30" -v b="$v50" -v c="$v70" 'BEGIN { print ((0 < a && a < b && b < c) ? "grows" : "no") }')" grows
  expect "drag: linear in the pointer ($v30, $v50, $v70, tick $tick)" \
    "$(awk -v a="$v30" -v b="$v50" -v c="$v70" -v T="$tick" 'BEGIN { d = b - (a + c) / 2; if (d < 0) d = -d; print ((d <= T / 100 + 1e-9) ? "linear" : "off by " d) }')" linear
  # Roughly where the axis puts it: the axis spans the picture less its margins.
  expect "drag: 30 % of the picture is about 25 % of the axis ($v30 of $range)" \
    "$(awk -v a="$v30" -v r="$range" 'BEGIN { f = a / r; print ((f > 0.15 && f < 0.3) ? "about" : f) }')" about
  expect "results follow the drag" "$(await "$(rows_tail UPPER "$v70" 1)" now rows)" "$(rows_tail UPPER "$v70" 1)"
  expect "caption follows the drag" "$(now plot_desc)" "Shaded: $(cli --upper "$v70" 1)"
  click_at $((mx + 3)) "$y"
  expect "a click left of the axis puts x at 0" "$(await 0 now input x)" 0
  # An interval: the nearer of a and b follows; a stays below b.
  choose_question 3
  set_input df 5
  set_input a 1
  set_input b 3
  expect "interval for the marker" "$(await "P(a < χ² < b)=$(cli --between 1 3 5)" eval 'now rows | sed "s/;.*//"')" "P(a < χ² < b)=$(cli --between 1 3 5)"
  read -r mx my mw mh <<<"$(now plot_ext)"
  y=$((my + mh / 2))
  click_at $((mx + mw * 6 / 10)) "$y"
  local a b
  b=$(changed_from 3 now input b)
  expect "a click right of b moves b ($b), not a" "$(now input a) $(awk -v b="$b" 'BEGIN { print ((b > 3) ? "moved" : "kept") }')" "1 moved"
  click_at $((mx + 3)) "$y"
  expect "a click left of a moves a to 0, not b" "$(await "0 $b" eval 'echo $(now input a) $(now input b)')" "0 $b"
  expect "interval results follow" \
    "$(await "P(a < χ² < b)=$(cli --between 0 "$b" 5)" eval 'now rows | sed "s/;.*//"')" "P(a < χ² < b)=$(cli --between 0 "$b" 5)"
  # a dragged from 0 past b to the far right stops below b.
  pointer $((mx + 3)) "$y"; xdotool mousedown 1; sleep 0.2
  pointer $((mx + mw / 2)) "$y"; sleep 0.2
  pointer $((mx + mw - 3)) "$y"; sleep 0.3
  xdotool mouseup 1; sleep 0.3
  snap
  a=$(in_snap input a)
  expect "a dragged past b stays below b ($a < $b)" "$(awk -v a="$a" -v b="$b" 'BEGIN { print ((a > 0 && a < b) ? "below" : "not") }') $(in_snap input b)" "below $b"
  expect "no reason after the drag" "$(in_snap labels_named "b must be greater than a")" 0
  # The keys move the marker last taken, a, to the next multiple of a tenth of a tick (the
  # tick of this picture: 1, 2, 5 or 10); Space switches to b.
  key Right
  local a2 b2 t t2=""
  a2=$(changed_from "$a" now input a)
  for t in 1 2 5 10; do
    [ "$(awk -v v="$a" -v T="$t" 'BEGIN { g = T / 10; printf "%.12g", int(v / g + 1e-9) * g + g }')" = "$a2" ] && t2=$t
  done
  expect "Right moves a from $a to the next round value ($a2), b stays" "$([ -n "$t2" ] && echo round) $(now input b)" "round $b"
  key space Right
  b2=$(awk -v v="$b" -v T="${t2:-1}" 'BEGIN { g = T / 10; printf "%.12g", int(v / g + 1e-9) * g + g }')
  expect "Space, Right move b to $b2, a stays" "$(await "$a2 $b2" eval 'echo $(now input a) $(now input b)')" "$a2 $b2"
  expect "interval results follow the keys" \
    "$(await "P(a < χ² < b)=$(cli --between "$a2" "$b2" 5)" eval 'now rows | sed "s/;.*//"')" "P(a < χ² < b)=$(cli --between "$a2" "$b2" 5)"
  # A critical value is not a marker to move.
  choose_question 5
  expect "critical value for the click" "$(await "$r5" now result "Critical value, right tail")" "$r5"
  before=$(now rows)
  click_at $((mx + mw / 4)) "$y"
  key Right Page_Up
  sleep 0.3
  expect "a click and keys leave α and the results alone" "$(now input α) $(now rows)" "0.05 $before"

  # ---- Ctrl+C ------------------------------------------------------------------------------
  choose_question 0
  set_input df 1
  set_input x 3.84
  local all
  all=$(as_lines "df=1; x=3.84; $(rows_tail UPPER 3.84 1)")
  expect "results for Ctrl+C" "$(await "$(rows_tail UPPER 3.84 1)" now rows)" "$(rows_tail UPPER 3.84 1)"
  # where the focus is | how it gets there | what Ctrl+C copies (ALL: the results)
  local copies=(
    "the x field, nothing selected|input x End|ALL"
    "the x field, all selected|input x ctrl+a|3.84."
    "a result field, nothing selected|result P(χ² < x) End|ALL"
    "a result field, all selected|result P(χ² < x) ctrl+a|$(cli --lower 3.84 1)."
    "a result reached by Tab|tab text:Mean|1."
    "the picture|tab filler:Density plot|ALL"
  )
  local where how what target
  for case in "${copies[@]}"; do
    IFS='|' read -r where how what <<<"$case"
    target=${how#* }; target=${target% *}; keys=${how##* }
    case $how in
      input*) click_ext "$(now input_ext "$target")"; key "$keys" ;;
      result*) click_ext "$(now result_ext "$target")"; key "$keys" ;;
      tab*) tab_to "${how#tab }" ;;
    esac
    [ "$what" = ALL ] && what=$all
    clear_clipboard
    key ctrl+c
    expect "Ctrl+C in $where" "$(await "$what" clipboard)" "$what"
  done

  # ---- Copy picture -------------------------------------------------------------------------
  read -r mx my mw mh <<<"$(now plot_ext)"
  clear_clipboard
  click_ext "$(now button_ext "Copy picture")"
  local targets
  for _ in $(seq 30); do targets=$(xclip -selection clipboard -t TARGETS -o 2>/dev/null); grep -qx image/png <<<"$targets" && break; sleep 0.1; done
  expect "clipboard offers image/png" "$(grep -cx image/png <<<"$targets")" 1
  xclip -selection clipboard -t image/png -o >"$work/clip.png" 2>/dev/null
  # The picture at its size on the screen, at least 640 × 400.
  expect "copied picture" "$(png_info "$work/clip.png")" "png $((mw > 640 ? mw : 640))x$((mh > 400 ? mh : 400))"
  expect "copied picture drawn" "$(png_drawn "$work/clip.png")" drawn
  expect "status after copying the picture" "$(await 1 now labels_named "Picture copied.")" 1

  # ---- Save picture through the file dialog -------------------------------------------------
  # A file already there: 3000 bytes that are no picture, to be found whole where it is kept.
  head -c 3000 /dev/urandom >"$work/old.bin"
  # A full disk: a small tmpfs, the old file put in, the rest filled. Without leave to mount,
  # those cases are skipped (the desktop's cleanup unmounts it).
  local full=$work/full mounted=""
  mkdir -p "$full"
  if mount -t tmpfs -o size=64k tmpfs "$full" 2>"$work/mount.log"; then mounted=yes
  else echo "SKIP saving to a full disk: mount is not permitted ($(cat "$work/mount.log"))"; fi
  # how it opens | the name typed | the file expected | what is there before (old, old on a
  # full disk, a FIFO) | the answer to the question whether to replace it | what becomes of it
  local saves=(
    "ctrl+s|$work/shot.png||||png"
    "button|$work/shot.svg||||svg"
    "ctrl+s|$work/plain|$work/plain.png|||png"
    "ctrl+s|Escape|$work/none.png|||none"
    "ctrl+s|$work/plot|$work/plot.png|old|No|kept"
    "ctrl+s|$work/plot|$work/plot.png|old|Yes|png"
    "button|$work/plot.svg||old|Yes|svg"
    "ctrl+s|$full/pic.svg||full|Yes|No space left on device"
    "ctrl+s|$full/pic|$full/pic.png|full|Yes|No space left on device"
    "ctrl+s|$work/pipe|$work/pipe.png|fifo||not a regular file"
  )
  local file kind dialog size before answer
  size="$((2 * (mw > 640 ? mw : 640)))x$((2 * (mh > 400 ? mh : 400)))"
  for case in "${saves[@]}"; do
    IFS='|' read -r how typed file before answer kind <<<"$case"
    file=${file:-$typed}
    case $before in
      old) cp "$work/old.bin" "$file" ;;
      fifo) mkfifo "$file" ;;
      full)
        [ -n "$mounted" ] || continue
        rm -f "$full/fill"
        cp "$work/old.bin" "$file"
        cat /dev/zero >"$full/fill" 2>/dev/null ;;
    esac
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
    # The question names the file that is written, suffix and all, and comes only where one is
    # (checked once the outcome shows, which follows the question).
    if [ -n "$answer" ]; then
      expect "$typed: the question" "$(await 1 now labels_named "$file already exists. Replace it?")" 1
      click_ext "$(now button_ext "$answer")"
      expect "$typed: the question answered" "$(await gone eval 'xdotool search --onlyvisible --name "^Replace file\$" >/dev/null && echo up || echo gone')" gone
    fi
    case $kind in
      png)
        # The status first: the window says "Saved" once the file is written and closed (a
        # slow build may still be writing it before that).
        expect "status after saving $file" "$(await 1 now labels_named "Saved ${file##*/}.")" 1
        # At twice the picture's size, for sharp print.
        expect "saved $file" "$(png_info "$file")" "png $size"
        expect "saved $file drawn" "$(png_drawn "$file")" drawn ;;
      svg)
        expect "status after saving $file" "$(await 1 now labels_named "Saved ${file##*/}.")" 1
        expect "saved $file as SVG" "$(/usr/bin/python3 -c '
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ns = "{http://www.w3.org/2000/svg}"
print(root.tag, root.findtext(ns + "title"), "|", root.findtext(ns + "desc"), "|", len(list(root.iter())) > 20)' "$file" 2>&1)" \
          "{http://www.w3.org/2000/svg}svg Chi-square distribution | Shaded: 0.0500435212487051 | True" ;;
      none)
        sleep 0.3
        expect "Esc saves nothing" "$(find "$work" -name 'none*' | wc -l)" 0 ;;
      kept)
        sleep 0.3
        expect "$file kept" "$(cmp -s "$work/old.bin" "$file" && echo same || echo changed)" same ;;
      *)  # a failure, said in the status; what was there stays, and nothing else is left
        expect "status after failing to save $file" "$(await 1 now labels_named "Could not save $file: $kind")" 1
        if [ "$before" = fifo ]; then
          expect "$file still a FIFO" "$([ -p "$file" ] && echo fifo || echo other)" fifo
        else
          expect "$file kept" "$(cmp -s "$work/old.bin" "$file" && echo same || echo changed)" same
        fi
        expect "nothing else left beside $file" "$(ls -A "${file%/*}" | awk -v f="${file##*/}." 'index($0, f) == 1' | wc -l)" 0 ;;
    esac
    [ -z "$answer" ] && expect "$typed: no question" "$(xdotool search --onlyvisible --name '^Replace file$' | wc -l)" 0
  done
  [ -n "$mounted" ] && umount "$full"

  key ctrl+q
  ended; expect "exit status after Ctrl+Q" "$exit_status" 0

  # ---- The log view, the digits, all remembered over a restart -----------------------------
  spin() { shown | awk -F'\t' -v n="$1" '$1 == "spin button" && $2 == n { print $3; exit }'; }
  checked() { shown | awk -F'\t' -v n="$1" '$1 == "check box" && $2 == n { print ($9 ~ /checked/ ? "on" : "off"); exit }'; }
  # The texts of an SVG file, joined by "|".
  svg_texts() { /usr/bin/python3 -c '
import sys, xml.etree.ElementTree as ET
print("|".join("".join(e.itertext()) for e in ET.parse(sys.argv[1]).getroot().iter("{http://www.w3.org/2000/svg}text")))' "$1"; }
  local kept=$work/kept
  start_app "Chi-square distribution" XDG_CONFIG_HOME="$kept" LANG=C.UTF-8 || return 1
  readable_at_once "P(χ² ≥ x)" 0.0500435212487051
  activate
  expect "log view off at first" "$(now checked "Log scale")" off
  key alt+l
  expect "Alt+L: the log view" "$(await on now checked "Log scale")" on
  set_input x 1e6
  # Below the extended range the command line writes 0; the digits are mpmath's erfc(√500000)
  # = 4.5812922930909968213E-217151.
  local far=4.581292293091E-217151
  expect "df 1, x 1e6: P(χ² ≥ x)" "$(await "$far" now result "P(χ² ≥ x)")" "$far"
  expect "df 1, x 1e6: the log10 beside it" "$(now result "log10 P(χ² ≥ x)")" "$(cli --log10 --upper 1e6 1)"
  # The picture saved shows the view on the screen (ticks in powers of ten) under its title.
  key ctrl+s
  if timeout 10 xdotool search --sync --onlyvisible --name '^Save picture$' >/dev/null; then
    await "text:File name:" now focused >/dev/null
    key ctrl+a; type_text "$work/log.svg"; key Return
    expect "log view saved" "$(await 1 now labels_named "Saved log.svg.")" 1
    local texts
    texts=$(svg_texts "$work/log.svg")
    # (a text may be split where the face changes for a glyph, as for χ)
    expect "the saved picture's title" "$(tr -d '|' <<<"$texts" | grep -c "^P(χ² ≥ 1000000), df = 1: $far")" 1
    expect "the saved picture's log ticks" "$(tr '|' '\n' <<<"$texts" | grep -cE '^1E-[0-9]{5,6}$' | awk '{ print ($1 >= 2) }')" 1
    expect "the far point within the log view" "$(tr '|' '\n' <<<"$texts" | grep -c '^x = 1E6$')" 1
  else
    fail=$((fail + 1)); echo "FAIL no file dialog for the log view's picture"
  fi
  key alt+l
  expect "Alt+L again: the density view" "$(await off now checked "Log scale")" off
  # The digits: typed into their box, shown and copied.
  set_input x 3.84
  click_ext "$(now shown | awk -F'\t' '$1 == "spin button" && $2 == "Digits" { print $5, $6, $7, $8; exit }')"
  key ctrl+a
  type_text 6
  expect "6 digits shown" "$(await 0.0500435 now result "P(χ² ≥ x)")" 0.0500435
  clear_clipboard
  click_ext "$(now button_ext "Copy results")"
  expect "6 digits copied" "$(await "$(as_lines "df=1; x=3.84; P(χ² ≥ x)=0.0500435; P(χ² < x)=0.949956; f(x)=0.0298469; Mean=1; Variance=2; Mode=0")" clipboard)" \
    "$(as_lines "df=1; x=3.84; P(χ² ≥ x)=0.0500435; P(χ² < x)=0.949956; f(x)=0.0298469; Mean=1; Variance=2; Mode=0")"
  # Another question, its fields, the view and a size of the window, then a restart.
  choose_question 4
  set_input a 2
  set_input b 5
  key alt+l
  local outside6
  outside6=$(cli_digits=6 echo_digits "$(complement "$(cli --between 2 5 1)")")
  expect "outside 2 and 5" "$(await "$outside6" now result "P(χ² < a or χ² > b)")" "$outside6"
  xdotool windowsize --sync "$main_wid" 1000 660; sleep 0.3
  local size_before
  size_before=$(client_of "$main_wid" | awk '{ print $3 "x" $4 }')
  key ctrl+q
  ended; expect "exit status before the restart" "$exit_status" 0
  start_app "Chi-square distribution" XDG_CONFIG_HOME="$kept" LANG=C.UTF-8 || return 1
  readable_at_once "P(a < χ² < b)" "$(cli_digits=6 cli --between 2 5 1)"
  snap
  expect "after a restart: question, a, b, digits, view" \
    "$(in_snap question) / $(in_snap input a) $(in_snap input b) / $(in_snap spin Digits) / $(in_snap checked "Log scale")" \
    "${qnames[4]} / 2 5 / 6 / on"
  expect "after a restart: the window's size" "$(client_of "$main_wid" | awk '{ print $3 "x" $4 }')" "$size_before"
  key ctrl+q
  ended; expect "exit status after the restart" "$exit_status" 0
  # An option of the command line wins over what was remembered; the rest stays.
  start_app "Chi-square distribution" XDG_CONFIG_HOME="$kept" LANG=C.UTF-8 -- --x 7 || return 1
  readable_at_once "P(χ² ≥ x)" "$(cli_digits=6 cli --upper 7 1)"
  expect "--x over the remembered: question, x, digits" "$(now question) / $(now input x) / $(now spin Digits)" "${qnames[0]} / 7 / 6"
  key ctrl+q
  ended; expect "exit status with --x" "$exit_status" 0

  # ---- Start options -------------------------------------------------------------------------
  # arguments | question | fields (label=text ...) | first row | the reason at x, if any | how to close
  local starts=(
    "--df 7 --x 2.5|0|df=7 x=2.5|P(χ² ≥ x)=$(cli --upper 2.5 7)||closebox"
    "--alpha 0.01 --df 3|5|df=3 α=0.01|Critical value, right tail=$(cli --quantile --upper 0.01 3)||ctrl+w"
    "--df=4 --x=abc|0|df=4 x=abc||x is not a number|alt+F4"
  )
  local args first close got_fields
  for case in "${starts[@]}"; do
    IFS='|' read -r args idx sets first reason close <<<"$case"
    # shellcheck disable=SC2086
    start_app "Chi-square distribution" LANG=C.UTF-8 -- $args || return 1
    if [ -n "$first" ]; then readable_at_once "${first%%=*}" "${first#*=}"; else sleep 1; fi
    snap
    expect "$args: question" "$(in_snap question)" "${qnames[$idx]}"
    got_fields=""
    for set in $sets; do got_fields+="${set%%=*}=$(in_snap input "${set%%=*}") "; done
    expect "$args: fields" "$got_fields" "$sets "
    if [ -n "$reason" ]; then
      expect "$args: marked" "$(in_snap input_desc x) / $(in_snap labels_named "$reason") / $(in_snap labels_named "$status_invalid")" "$reason / 1 / 1"
      expect "$args: no results yet" "$(in_snap rows)" ""
    fi
    activate
    if [ "$close" = closebox ]; then click_close_box "$main_wid"; else key "$close"; fi
    ended; expect "exit status after $close ($args)" "$exit_status" 0
  done

  # ---- Japanese ------------------------------------------------------------------------------
  results_name="結果" plot_name="確率密度のグラフ"
  qnames=("上側確率 P(χ² ≥ x)（p 値）" "下側確率 P(χ² < x)" "両側 p 値 2·min(P(χ² < x), P(χ² ≥ x))"
          "区間の確率 P(a < χ² < b)" "区間の外の確率 P(χ² < a または χ² > b)"
          "α の臨界値（右側）" "α の両側臨界値" "下側確率が p となる x")
  start_app "カイ二乗分布" LANG=ja_JP.UTF-8 || return 1
  readable_at_once "P(χ² ≥ x)" 0.0500435212487051
  activate
  snap
  expect "ja title" "$(xprop -id "$main_wid" _NET_WM_NAME | sed 's/.*= //')" '"カイ二乗分布"'
  expect "ja question" "$(in_snap question)" "${qnames[0]}"
  local ja_rows="P(χ² ≥ x)=0.0500435212487051; P(χ² < x)=0.949956478751295; f(x)=0.0298468874830606; 平均=1; 分散=2; 最頻値=0"
  expect "ja rows" "$(in_snap rows)" "$ja_rows"
  expect "ja caption" "$(in_snap plot_desc) / $(in_snap labels_named "塗りつぶした部分の確率: 0.0500435212487051")" "塗りつぶした部分の確率: 0.0500435212487051 / 1"
  expect "ja buttons" "$(in_snap shown | awk -F'\t' '$1 == "push button" { printf "%s;", $2 }')" "結果をコピー(C);図をコピー(P);図を保存(S)…;"
  clear_clipboard
  click_ext "$(in_snap button_ext "結果をコピー(C)")"
  expect "ja results copied" "$(await "$(as_lines "df=1; x=3.84; $ja_rows")" clipboard)" "$(as_lines "df=1; x=3.84; $ja_rows")"
  expect "ja status after copying" "$(await 1 now labels_named "結果をコピーしました。")" 1
  set_input df abc
  expect "ja reason" "$(await "df は数値ではありません" now input_desc df)" "df は数値ではありません"
  expect "ja status" "$(now labels_named "入力に誤りがあります。表示中の結果は最後の有効な入力のものです。")" 1
  choose_question 6
  set_input df 5
  local ja_two="両側の下限 x₁=$p1; 両側の上限 x₂=$p2; 臨界値（右側）=$r5; 臨界値（左側）=$r5l; P(χ² < x₁)=0.025; P(χ² ≥ x₂)=0.025; f(x₁)=0.0665060119841552; f(x₂)=0.00999340341033046; 平均=5; 分散=10; 最頻値=3"
  expect "ja two-sided rows" "$(await "$ja_two" now rows)" "$ja_two"
  activate
  click_close_box "$main_wid"
  ended; expect "exit status after the close box (ja)" "$exit_status" 0
  results_name="Results" plot_name="Density plot"
  qnames=("Upper tail P(χ² ≥ x), the p-value" "Lower tail P(χ² < x)" "Two-sided p-value 2·min(P(χ² < x), P(χ² ≥ x))"
          "Interval P(a < χ² < b)" "Outside P(χ² < a or χ² > b)"
          "Critical value for α (right tail)" "Two-sided critical values for α" "x for a lower-tail probability p")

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
  # The longest rows: log10 ones, E notation, the two-sided names; all whole in the window.
  local dpi_cases=("0||9" "6|df=5|11" "3|df=0.5 a=1e-5 b=1e-3|8")
  local count
  for case in "${dpi_cases[@]}"; do
    IFS='|' read -r idx sets count <<<"$case"
    [ "$idx" != 0 ] && choose_question "$idx"
    for set in $sets; do set_input "${set%%=*}" "${set#*=}"; done
    for _ in $(seq 30); do
      snap
      [ "$(in_snap rows | awk -F'; ' '{ print NF }')" -ge "$count" ] && [ "$(in_snap labels_named "$status_invalid")" = 0 ] && break
      sleep 0.1
    done
    expect "120 dpi, question $idx ($sets): rows shown" "$(in_snap rows | awk -F'; ' '{ print NF }')" "$count"
    expect "120 dpi, question $idx ($sets): nothing outside the window" "$(outside)" ""
    expect "120 dpi, question $idx ($sets): no result clipped" "$(in_snap clipped)" ""
  done
  key ctrl+q
  ended; expect "exit status at 120 dpi" "$exit_status" 0
  echo "Xft.dpi: 96" | xrdb -merge

  # ---- The decimal comma, where a locale with one is installed -------------------------------
  local comma comma_rows
  comma=$(locale -a 2>/dev/null | grep -m1 -iE '^(de_DE|fr_FR|es_ES|it_IT|nl_NL|ru_RU|pt_BR)\.utf-?8$')
  if [ -n "$comma" ]; then
    start_app "Chi-square distribution" LANG=C.UTF-8 LC_NUMERIC="$comma" || return 1
    comma_rows=$(cli_locale=$comma rows_tail UPPER "3,84" 1)
    readable_at_once "P(χ² ≥ x)" "$(cli_locale=$comma cli --upper 3,84 1)"
    expect "decimal comma ($comma): the defaults" "$(now input df) $(now input x)" "1 3,84"
    expect "decimal comma ($comma)" "$(await "$comma_rows" now rows)" "$comma_rows"
    activate
    set_input x "7,5"
    comma_rows=$(cli_locale=$comma rows_tail UPPER "7,5" 1)
    expect "decimal comma typed ($comma)" "$(await "$comma_rows" now rows)" "$comma_rows"
    clear_clipboard
    click_ext "$(now button_ext "Copy results")"
    expect "decimal comma copied ($comma)" "$(await "$(as_lines "df=1; x=7,5; $comma_rows")" clipboard)" "$(as_lines "df=1; x=7,5; $comma_rows")"
    key ctrl+q
    ended; expect "exit status ($comma)" "$exit_status" 0
  else
    echo "SKIP the decimal comma: no locale with one is installed"
  fi

  finish_checks
}
run_session inner app cli pre_fail pre_pass
