#!/usr/bin/env bash
# The distribution window's Test page (chi2calc-explorer) end to end under a real X server
# (Xvfb) with a window manager (openbox), driven by real synthetic input (XTEST, through
# xdotool), read back through the accessibility bus (atspi_explorer.py), the clipboard (xclip)
# and, for the colour of a cell, the screen's pixels. Every number expected comes from
# chi2calc-cli --test on the same table, which prints it in the same 15-digit format.
#
#   - at start: the empty 2×2 grid, no results, which options apply
#   - a 2×2 table typed cell by cell; Pearson's statistic with and without Yates' correction,
#     the likelihood ratio and Fisher's exact test chosen from the keyboard; which options
#     and buttons apply to each
#   - the keyboard is not caught in the grid: Tab leaves it after its last cell, Shift+Tab
#     before its first
#   - rows and columns added and removed by the buttons: a 2×3 table, a single row tested for
#     goodness of fit, equal and typed expected proportions, proportions that do not fit
#   - a spreadsheet's block pasted by Ctrl+V at the corner (its labels become the grid's and
#     the crosstab's headers) and by the Paste button at another cell
#   - "Show in distribution": the distribution page's question, df, x and P(χ² ≥ x) against
#     the Test page's
#   - a CSV file opened by Ctrl+O (from the distribution page too) through the file dialog;
#     one with a bad cell: the note names the file and the place, the table is kept
#   - what is not read, the table kept: a device (/dev/zero), a FIFO without a writer, a file
#     a byte beyond 4 MiB; one of exactly 4 MiB read
#   - the note beneath the grid gone with the next paste, file, Clear, button or key
#   - bad counts typed: the status names the place (as the command line does), the cell or row
#     turns red, the results go; fixed, all comes back
#   - the results copied by the button and by Ctrl+C wherever the focus is on the page
#   - each button's Alt+letter does what the button does
#   - the crosstab's cell statistics, every one shown, for a 3×3 table and Mendel's peas (a
#     row pasted after Clear) against R's chisq.test (tests/data/cell_statistics_reference.tsv),
#     and the conclusion at two levels α against R's qchisq and the command line's critical
#     value; a labelled block pasted at another cell replaces the table; Copy results gives
#     the crosstab as shown, then the results and the conclusion
#   - a 6×8 table and its crosstab whole in a 1280×800 window
#   - Japanese texts under LANG=ja_JP.UTF-8, the results still computed, the crosstab's
#     choices remembered from the first run
set -u
app=$(realpath "$1")
cli=$(realpath "${2:-$(dirname "$app")/chi2calc-cli}")
here=$(cd "$(dirname "$0")" && pwd)
export LANG=C.UTF-8
unset LC_ALL LANGUAGE LC_MESSAGES LC_NUMERIC

source "$here/x11_desktop.sh"
require_tools Xvfb openbox xdotool xclip xwininfo taskset
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip_test python3-pyatspi
start_desktop || exit 1

inner() {
  set -u
  local pass=0 fail=0
  start_accessibility

  # ---- Reading the window ------------------------------------------------------------------
  source "$here/explorer_probe.sh"
  results_name="Results" grid_name="Counts" crosstab_name="Crosstab"
  # The result rows within the results box: "name=value; ..." in order; only the values.
  results() { shown | awk -F'\t' -v r="$results_name" '
      $1 == "panel" && $2 == r { x = $5; y = $6; w = $7; h = $8; in_box = 1; next }
      in_box && $1 == "text" && $5 >= x && $6 >= y && $5 + $7 <= x + w && $6 + $8 <= y + h {
        s = s (s ? "; " : "") $2 "=" $3 }
      END { print s }'; }
  result_values() { results | awk 'BEGIN { RS = "; " } { sub(/\n$/, ""); printf "%s", substr($0, index($0, "=") + 1) }'; }
  result() { shown | awk -F'\t' -v n="$1" '$1 == "text" && $2 == n { print $3; exit }'; }
  # The labels right of the grid below the results box (the warning, the status), and the
  # note under the grid's buttons: their texts joined by " / ".
  messages() { shown | awk -F'\t' -v r="$results_name" '
      $1 == "panel" && $2 == r { x = $5; bottom = $6 + $8; next }
      bottom && $1 == "label" && $5 >= x && $6 >= bottom { s = s (s ? " / " : "") $2 }
      END { print s }'; }
  note() { shown | awk -F'\t' -v g="$grid_name" -v r="$results_name" '
      $1 == "table" && $2 == g { bottom = $6 + $8 }
      $1 == "panel" && $2 == r { right = $5 }
      $1 == "label" { l[++n] = $5 " " $6 " " $7 "\t" $2 }
      END { for (i = 1; i <= n; i++) { split(l[i], p, "\t"); split(p[1], e, " ")
              if (e[2] > bottom && e[1] + e[3] <= right) s = s (s ? " / " : "") p[2] }
            print s }'; }
  # A table's headers: "columns | rows", each joined by commas.
  headers() { shown | awk -F'\t' -v t="$1" '$1 == "table" { cur = $2; next }
      cur == t && $1 == "table column header" { c = c (c == "" ? "" : ",") $2 }
      cur == t && $1 == "table row header" { r = r (r == "" ? "" : ",") $2 }
      END { print c " | " r }'; }
  # The extents of the grid's cell ROW, COLUMN (from 1), from its headers.
  cell_ext() { shown | awk -F'\t' -v r="$1" -v c="$2" -v t="$grid_name" '$1 == "table" { cur = $2; next }
      cur == t && $1 == "table column header" && ++nc == c { x = $5; w = $7 }
      cur == t && $1 == "table row header" && ++nr == r { y = $6; h = $8 }
      END { if (x != "" && y != "") print x, y, w, h }'; }
  ext_of() { shown | awk -F'\t' -v k="$1" -v n="$2" '$1 == k && $2 == n { print $5, $6, $7, $8; exit }'; }
  states_of() { shown | awk -F'\t' -v k="$1" -v n="$2" '$1 == k && $2 == n {
      print ($9 ~ /enabled/ ? "enabled" : "disabled") ($1 == "check box" ? ($9 ~ /checked/ ? " checked" : " unchecked") : ""); exit }'; }
  input() { shown | awk -F'\t' -v l="$1" '$1 == "text" && $10 == l { print $3; exit }'; }
  # A table through its table interface, as tab-separated lines (its headers first), and its
  # headers as "columns | rows": all of them, also those scrolled out of sight.
  table_tsv() { /usr/bin/python3 "$here/atspi_explorer.py" chi2calc-explorer --cells "$1" 2>/dev/null; }
  all_headers() { table_tsv "$1" | awk -F'\t' 'NR == 1 { for (i = 2; i <= NF; i++) c = c (i > 2 ? "," : "") $i; next }
      { r = r (r == "" ? "" : ",") $1 } END { print c " | " r }'; }
  # Whether every cell of a table lies within it (no part scrolled out of sight): "whole", or
  # the first cell that does not.
  whole() { /usr/bin/python3 "$here/atspi_explorer.py" chi2calc-explorer --extents "$1" 2>/dev/null | awk '
      $1 == "table" { tx = $2; ty = $3; tw = $4; th = $5; next } { c[++n] = $0 }
      END { if (!n) { print "no cells"; exit } for (i = 1; i <= n; i++) { split(c[i], e, " ")
              if (e[3] < tx || e[4] < ty || e[3] + e[5] > tx + tw || e[4] + e[6] > ty + th) { print "cut at " e[1] "," e[2]; exit } }
            print "whole" }'; }
  # The conclusion: the label whose text compares p with α.
  # (its "α = 0.05" and "p = …" joined by no-break spaces, read as spaces here)
  conclusion() { shown | sed 's/\xc2\xa0/ /g' | awk -F'\t' '$1 == "label" && index($2, "α = ") { print $2; exit }'; }
  question() { shown | awk -F'\t' '$1 == "combo box" { print $2; exit }'; }
  window_ext() { shown | awk -F'\t' -v t="$title" '$1 == "filler" && $2 == t { print $5, $6, $7, $8; exit }'; }
  # Qt marks the current page tab focused wherever the focus is, and the tab widget (a
  # nameless filler) whenever its tab bar has it: neither tells where the focus is.
  focused() { awk -F'\t' '$9 ~ /focused/ && $1 != "page tab" && !($1 == "filler" && $2 == "") {
      print $1 ":" ($2 != "" ? $2 : $10); exit }'; }
  await() {  # WANT COMMAND...: polls until the command prints WANT (5 s at most); prints the last
    local want=$1 got=""; shift
    for _ in $(seq 50); do got=$("$@"); [ "$got" = "$want" ] && break; sleep 0.1; done
    printf '%s' "$got"
  }
  # The X server hands the program its input in order, so only a short pause follows each;
  # what the input changes is polled for.
  key() { xdotool key --delay 30 "$@"; sleep 0.05; }
  type_text() { xdotool type --delay 25 -- "$1"; sleep 0.05; }
  # Counts typed from the current cell on, each followed by Tab, as into a spreadsheet.
  type_cells() { type_text "$(printf '%s\t' $1)"; }
  # Qt reports extents in its device-independent pixels; the pointer moves in the screen's.
  num=1 den=1
  screen_x() { echo $((($1 * num + den / 2) / den)); }
  click_at() { xdotool mousemove "$(screen_x "$1")" "$(screen_x "$2")"; xdotool click 1; sleep 0.05; }
  click_ext() {
    local x y w h; read -r x y w h <<<"$1"
    if [ -z "${h:-}" ]; then fail=$((fail + 1)); echo "FAIL nothing to click"; return 1; fi
    click_at $((x + w / 2)) $((y + h / 2))
  }
  click_button() { click_ext "$(now ext_of "push button" "$1")"; }
  click_cell() { click_ext "$(now cell_ext "$1" "$2")"; }
  # A cell replaced as a user does: a click on it, the text typed (Tab commits it), or Delete
  # for none. Tab leaves the next cell open for typing, where a click would put the cursor
  # within its text: Esc closes it first.
  set_cell() {  # ROW COLUMN TEXT
    key Escape
    click_cell "$1" "$2" || return
    if [ -n "$3" ]; then type_cells "$3"; else key Delete; fi
  }
  # Whether each cell of the grid is tinted red (t) or not (-), row by row: "-t/--". The colour
  # is read off the screen near a cell's top right corner, clear of its text and grid lines.
  tints() {
    local rows=$1 columns=$2 r c x y w h points=() out
    snap
    for ((r = 1; r <= rows; r++)); do for ((c = 1; c <= columns; c++)); do
      read -r x y w h <<<"$(in_snap cell_ext $r $c)"
      points+=("$(screen_x $((x + w - 6))),$(screen_x $((y + 4)))")
    done; done
    out=$(/usr/bin/python3 -c '
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 2 + [ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
d = x11.XOpenDisplay(None)
root = x11.XDefaultRootWindow(d)
for point in sys.argv[1:]:
    x, y = map(int, point.split(","))
    p = x11.XGetPixel(x11.XGetImage(d, root, x, y, 1, 1, 0xFFFFFFFF, 2), 0, 0)
    r, g, b = p >> 16 & 255, p >> 8 & 255, p & 255
    print("t" if r > 200 and r - g > 20 and r - b > 20 else "-")' "${points[@]}" | tr -d '\n')
    for ((r = 0; r < rows; r++)); do printf '%s%s' "${out:$((r * columns)):$columns}" "$([ $r -lt $((rows - 1)) ] && echo /)"; done
  }
  tab_to() {  # ROLE:NAME, 20 presses of Tab at most
    for _ in $(seq 20); do [ "$(now focused)" = "$1" ] && return; key Tab; done
    expect "Tab reaches $1" "$(now focused)" "$1"
  }

  # ---- The command line's answers --------------------------------------------------------
  # cli_rows TABLE [OPTIONS...]: the results of chi2calc-cli --test on TABLE (printf %b text)
  # as the window's rows, "Name=value; ...". The window's names start with a capital (but df,
  # p-value, log10 p-value and n), it says "Yates' correction" where the command line says
  # "Yates' continuity correction", and writes Cochran–Mantel–Haenszel with its dashes.
  cli_rows() {
    printf '%b\n' "$1" >"$work/table.txt"; shift
    # The level as the window reads it, typed (an option after it wins).
    "$cli" --test --conf-level 0.95 "$@" "$work/table.txt" 2>&1 | awk '
      /^$/ { exit }
      { i = index($0, ": "); n = substr($0, 1, i - 1); v = substr($0, i + 2) }
      n == "warning" || n == "note" { next }
      n !~ /^(df|p-value|log10 p-value|n)$/ { n = toupper(substr(n, 1, 1)) substr(n, 2) }
      n == "Method" { sub(/Yates. continuity correction/, "Yates'"'"' correction", v) }
      { gsub(/Cochran-/, "Cochran–", n); gsub(/Cochran-/, "Cochran–", v); gsub(/Mantel-/, "Mantel–", n); gsub(/Mantel-/, "Mantel–", v) }
      { s = s (s ? "; " : "") n "=" v }
      END { print s }'
  }
  # The window's warning from the command line's counts of small expected counts (empty where
  # it gives none).
  cli_warning() {
    printf '%b\n' "$1" >"$work/table.txt"; shift
    "$cli" --test "$@" "$work/table.txt" 2>&1 | awk '/^warning:/ {
      match($0, /[0-9]+ of [0-9]+/); t = "The chi-square approximation may be inaccurate: " substr($0, RSTART, RLENGTH) " expected counts are below 5"
      if (match($0, /, [0-9]+ below 1/)) t = t substr($0, RSTART, RLENGTH)
      t = t "."
      if ($0 ~ /--fisher/) t = t " Fisher'"'"'s exact test (Method) or a Monte Carlo p-value does not rely on it."
      else t = t " A Monte Carlo p-value does not rely on it."
      print t }'
  }
  # The status for a table the command line refuses: the place it names ("line L, column C")
  # as the window writes it ("Row" in the grid, "Line" for a file: WORD), and the window's
  # words for the reason.
  cli_place() {  # TABLE [WORD]
    local word=${2:-Row}
    printf '%b\n' "$1" >"$work/table.txt"
    "$cli" --test "$work/table.txt" 2>&1 >/dev/null | sed -nE \
      -e "s/^chi2calc-cli: (.*: )?line ([0-9]+), column ([0-9]+): .*/$word \\2, column \\3/p" \
      -e "s/^chi2calc-cli: (.*: )?line ([0-9]+): .*/$word \\2/p" \
      -e 's/^chi2calc-cli: (.*: )?column ([0-9]+): .*/Column \2/p'
  }
  cli_field() { awk -v n="$1" 'BEGIN { RS = "; " } { sub(/\n$/, ""); i = index($0, "="); if (substr($0, 1, i - 1) == n) print substr($0, i + 1) }' <<<"$2"; }
  # "name=value; ..." as the clipboard's "name<TAB>value" lines, and a final dot.
  as_lines() { awk 'BEGIN { RS = "; " } { sub(/\n$/, ""); i = index($0, "="); print substr($0, 1, i - 1) "\t" substr($0, i + 1) }' <<<"$1"; echo .; }
  clipboard() { xclip -selection clipboard -o 2>/dev/null; echo .; }
  clear_clipboard() { printf 'nothing' | xclip -selection clipboard -i 2>/dev/null; sleep 0.1; }

  main_wid="" pid="" title=""
  start_app() {  # TITLE VAR=VALUE...
    title=$1; shift
    # Settings in the scratch folder: the user's own stay untouched, each test starts afresh.
    # On one core, so that a long Monte Carlo run stays long however many the machine has.
    (cd "$work" && exec taskset -c 0 env "$@" XDG_CONFIG_HOME="$work/config" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" >>"$work/app.log" 2>&1) &
    pid=$!
    main_wid=""
    for _ in $(seq 400); do
      main_wid=$(xdotool search --onlyvisible --pid "$pid" --name "^$title\$" 2>/dev/null | head -1)
      [ -n "$main_wid" ] && break; sleep 0.05
    done
    if [ -z "$main_wid" ]; then echo "FAIL the window \"$title\" did not appear"; cat "$work/app.log"; return 1; fi
    for _ in $(seq 200); do xprop -id "$main_wid" _NET_FRAME_EXTENTS | grep -q '=' && break; sleep 0.1; done
    xdotool windowactivate --sync "$main_wid" 2>/dev/null; sleep 0.2
    # The first result of the distribution page tells that the bus has the window.
    for _ in $(seq 100); do [ -n "$(now result "P(χ² ≥ x)")" ] && break; sleep 0.1; done
    local ww
    read -r _ _ ww _ <<<"$(now window_ext)"
    num=$(xwininfo -id "$main_wid" | awk '/Width:/ { print $2 }') den=${ww:-$num}
  }
  exit_status=""
  ended() {
    for _ in $(seq 150); do
      if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; exit_status=$?; return; fi
      sleep 0.1
    done
    exit_status=timeout; kill "$pid"
  }

  local prompt="Type or paste the counts, or open a CSV file."
  local pearson_yates="Pearson's chi-square with Yates' correction"

  # ---- At start ----------------------------------------------------------------------------
  start_app "Chi-square distribution" LANG=C.UTF-8 || return 1
  key alt+t
  expect "Alt+T: the grid focused" "$(await "table:Counts" now focused)" "table:Counts"
  snap
  expect "tabs" "$(in_snap shown | awk -F'\t' '$1 == "page tab" { printf "%s;", $2 }')" "Distribution;Test;Power;"
  expect "grid labelled" "$(in_snap shown | awk -F'\t' '$1 == "table" && $2 == "Counts" { print $10 }')" \
    "Counts (rows and columns of a table, or one row or column)"
  expect "an empty 2×2 grid at start" "$(in_snap headers Counts)" "1,2 | 1,2"
  expect "no results at start" "$(in_snap result_values)" ""
  expect "the prompt at start" "$(in_snap messages)" "$prompt"
  expect "options at start" "$(in_snap states_of "check box" "Yates' correction (2×2)"); $(in_snap states_of text "Expected proportions"); $(in_snap states_of "push button" "Show in distribution")" \
    "enabled checked; disabled; disabled"

  # ---- A 2×2 table typed; the method and the correction from the keyboard -----------------
  # Two expected counts below 5: the warning shows, and Fisher's test is offered.
  local t22="12 5\n3 4" t22_cells="12 5 3 4"
  key ctrl+Home
  type_cells "$t22_cells"
  expect "2×2 typed" "$(await "$(cli_rows "$t22")" now results)" "$(cli_rows "$t22")"
  # keys | the command line's options | the method's name | Yates' correction; Show in distribution
  local methods=(
    "alt+m Home Down|--likelihood-ratio|Likelihood ratio (G)|disabled checked; enabled"
    "alt+m Home Down Down|--fisher|Fisher's exact test|disabled checked; disabled"
    "alt+m Home||Pearson's chi-square|enabled checked; enabled"
    "alt+c|--no-correction|Pearson's chi-square|enabled unchecked; enabled"
    "alt+c||Pearson's chi-square|enabled checked; enabled"
  )
  local case keys opts method states want
  for case in "${methods[@]}"; do
    IFS='|' read -r keys opts method states <<<"$case"
    # shellcheck disable=SC2086
    key $keys
    want=$(cli_rows "$t22" $opts)
    expect "2×2, $keys ($opts)" "$(await "$want" now results)" "$want"
    snap
    expect "2×2, $keys: method" "$(in_snap shown | awk -F'\t' '$1 == "combo box" && $10 == "Method" { print $2 " / " $10 }')" "$method / Method"
    expect "2×2, $keys: options" "$(in_snap states_of "check box" "Yates' correction (2×2)"); $(in_snap states_of "push button" "Show in distribution")" "$states"
    # shellcheck disable=SC2086
    expect "2×2, $keys: warning" "$(in_snap messages)" "$(cli_warning "$t22" $opts)"
  done

  # ---- Tab and Shift+Tab leave the grid ----------------------------------------------------
  click_cell 2 2
  key Tab
  expect "Tab from the last cell reaches Add row" "$(await "push button:Add row" now focused)" "push button:Add row"
  key shift+Tab
  expect "Shift+Tab from Add row back to the grid" "$(await "table:Counts" now focused)" "table:Counts"
  click_cell 1 1
  key shift+Tab
  expect "Shift+Tab from the first cell reaches the tabs" "$(await "page tab list:Test" now focused)" "page tab list:Test"
  # While a count is typed into the last cell, Tab first commits it; the grid never takes the
  # focus round to its first cell again.
  set_cell 2 2 10
  want=$(cli_rows "${t22% *} 10")
  expect "the last count committed by Tab" "$(await "$want" now results)" "$want"
  [ "$(now focused)" = "table:Counts" ] && key Tab
  expect "at most one Tab more reaches Add row" "$(await "push button:Add row" now focused)" "push button:Add row"

  # ---- Rows and columns by the buttons -----------------------------------------------------
  click_button Clear
  expect "cleared" "$(await "$prompt" now messages)" "$prompt"
  expect "cleared: 2×2, no results" "$(now headers Counts) $(now result_values)" "1,2 | 1,2 "
  click_button "Add column"
  expect "Add column: 2×3" "$(await "1,2,3 | 1,2" now headers Counts)" "1,2,3 | 1,2"
  click_cell 1 1
  type_cells "18 22 35 25 15 12"
  local t23="18 22 35\n25 15 12"
  expect "2×3 typed" "$(await "$(cli_rows "$t23")" now results)" "$(cli_rows "$t23")"
  expect "2×3: Yates' correction, expected proportions" "$(now states_of "check box" "Yates' correction (2×2)"); $(now states_of text "Expected proportions")" \
    "disabled checked; disabled"
  click_button "Remove row"
  expect "Remove row: 1×3" "$(await "1,2,3 | 1" now headers Counts)" "1,2,3 | 1"
  expect "a row of 3: goodness of fit" "$(await "$(cli_rows "18 22 35")" now results)" "$(cli_rows "18 22 35")"
  expect "a row: expected proportions apply" "$(now states_of text "Expected proportions")" enabled
  click_button "Add column"
  expect "Add column: 1×4" "$(await "1,2,3,4 | 1" now headers Counts)" "1,2,3,4 | 1"
  expect "the new cell is empty" "$(await "Row 1, column 4: the cell is empty" now messages)" "Row 1, column 4: the cell is empty"
  expect "no results with an empty cell" "$(now result_values)" ""
  set_cell 1 4 25
  local t14="18 22 35 25"
  expect "a row of 4" "$(await "$(cli_rows "$t14")" now results)" "$(cli_rows "$t14")"
  # proportions typed | the command line's options, or the status where they do not fit
  local proportions=(
    "0.2,0.2,0.3,0.3|--expected 0.2,0.2,0.3,0.3"
    "1,1,2,2|--expected 1,1,2,2"
    "0.2,0.2,0.3|as many expected proportions as counts are needed"
    "0.2,0,0.3,0.5|expected proportion 2 is 0, which makes its expected count 0"
    "0.2,x,0.3,0.5|expected proportion 2 is empty, negative or not a number"
    "|"
  )
  local typed
  for case in "${proportions[@]}"; do
    IFS='|' read -r typed opts <<<"$case"
    key alt+e ctrl+a
    if [ -n "$typed" ]; then type_text "$typed"; else key BackSpace; fi
    if [ -z "$opts" ] || [ "${opts#--}" != "$opts" ]; then
      # shellcheck disable=SC2086
      want=$(cli_rows "$t14" $opts)
      expect "expected proportions \"$typed\"" "$(await "$want" now results)" "$want"
      expect "expected proportions \"$typed\": no status" "$(now messages)" ""
    else
      expect "expected proportions \"$typed\": status" "$(await "$opts" now messages)" "$opts"
      expect "expected proportions \"$typed\": no results" "$(now result_values)" ""
    fi
  done
  key alt+e
  type_text "0.2,0.2,0.3,0.3"
  click_button "Remove column"
  expect "Remove column: 1×3" "$(await "1,2,3 | 1" now headers Counts)" "1,2,3 | 1"
  expect "four proportions for three counts" "$(await "as many expected proportions as counts are needed" now messages)" \
    "as many expected proportions as counts are needed"

  # ---- Paste -------------------------------------------------------------------------------
  # A spreadsheet's block: a header row and a column of labels, tab-separated.
  local block=$'\tYes\tNo\tMaybe\nMen\t10\t20\t30\nWomen\t25\t15\t12\n'
  click_button Clear
  printf '%s' "$block" | xclip -selection clipboard -i 2>/dev/null
  click_cell 1 1
  key ctrl+v
  local tpaste="10 20 30\n25 15 12"
  expect "Ctrl+V: the results" "$(await "$(cli_rows "$block")" now results)" "$(cli_rows "$block")"
  expect "Ctrl+V: the block as counts" "$(now results)" "$(cli_rows "$tpaste")"
  expect "Ctrl+V: the labels as the grid's headers" "$(now headers Counts)" "Yes,No,Maybe | Men,Women"
  # The crosstab has the labels, the totals and, at first, the expected counts.
  local with_expected="Yes,No,Maybe,Total | Men,Expected,Women,Expected,Total,Expected"
  expect "the crosstab: labels, totals, expected counts" "$(await "$with_expected" all_headers "$crosstab_name")" "$with_expected"
  key alt+x
  expect "Expected unchecked: counts alone" "$(await "Yes,No,Maybe,Total | Men,Women,Total" all_headers "$crosstab_name")" "Yes,No,Maybe,Total | Men,Women,Total"
  key alt+x
  expect "Expected checked again" "$(await "$with_expected" all_headers "$crosstab_name")" "$with_expected"
  # A block without labels, by the Paste button, goes to the current cell.
  printf '40\t50\n' | xclip -selection clipboard -i 2>/dev/null
  click_cell 2 2
  click_button Paste
  local tpaste2="10 20 30\n25 40 50"
  expect "Paste at row 2, column 2" "$(await "$(cli_rows "$tpaste2")" now results)" "$(cli_rows "$tpaste2")"
  expect "Paste at row 2, column 2: the labels kept" "$(now headers Counts)" "Yes,No,Maybe | Men,Women"

  # ---- Show in distribution, Open CSV ------------------------------------------------------
  # Where the statistic falls: the distribution page's upper tail at x = the statistic must be
  # the Test page's p-value (and its log10 below 1E-300).
  local upper="Upper tail P(χ² ≥ x), the p-value"
  round15() { python3 -c 'import decimal, sys; print(decimal.Context(prec=15).create_decimal(sys.argv[1]).normalize())' "$1"; }
  show_in_distribution() {  # WHAT (the table, for the check names) HOW (click or keys)
    local rows p log p_shown
    rows=$(now results)
    if [ "$2" = click ]; then click_button "Show in distribution"; else key "$2"; fi
    expect "$1: the distribution page's question" "$(await "$upper" now question)" "$upper"
    snap
    # x carries every digit of the statistic (so that the p-value is the same), which the Test
    # page shows to 15.
    expect "$1: df and x" "$(in_snap input df) $(round15 "$(in_snap input x)")" "$(cli_field df "$rows") $(round15 "$(cli_field Statistic "$rows")")"
    p=$(cli_field p-value "$rows"); log=$(cli_field "log10 p-value" "$rows")
    p_shown=$(in_snap result "P(χ² ≥ x)")
    expect "$1: P(χ² ≥ x) is the p-value" "$p_shown" "$p"
    [ -n "$log" ] && expect "$1: log10 P(χ² ≥ x) is the p-value's" "$(in_snap result "log10 P(χ² ≥ x)")" "$log"
    # What the page computed from the x it shows, at least, is the command line's.
    expect "$1: P(χ² ≥ x) for the x shown" "$p_shown" "$("$cli" --upper "$(in_snap input x)" "$(in_snap input df)" | sed 's/^.* = //')"
  }
  show_in_distribution "the pasted table" click
  # A file opened through the dialog, by typing its path: open_csv NAME (in $work) or PATH.
  open_csv() {
    local dialog
    key ctrl+o
    dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Open a table of counts$' | head -1)
    if [ -z "$dialog" ]; then fail=$((fail + 1)); echo "FAIL no file dialog for $1"; return; fi
    expect "Ctrl+O for $1: the name field focused" "$(await "text:File name:" now focused)" "text:File name:"
    key ctrl+a
    case $1 in /*) type_text "$1" ;; *) type_text "$work/$1" ;; esac
    key Return
    expect "file dialog closed ($1)" "$(await gone eval 'xdotool search --onlyvisible --name "^Open a table of counts\$" >/dev/null && echo up || echo gone')" gone
  }
  # Ctrl+O on the distribution page, too, opens the Test page's file dialog.
  local big="a,b\n1000,10\n10,1000" bad="g,a,b\nx,1,2\ny,3,zz"
  printf '%b\n' "$big" >"$work/big counts.csv"
  printf '%b\n' "$bad" >"$work/bad.csv"
  open_csv "big counts.csv"
  expect "big counts.csv: the note" "$(await "Opened big counts.csv." now note)" "Opened big counts.csv."
  expect "big counts.csv: the results" "$(await "$(cli_rows "$big")" now results)" "$(cli_rows "$big")"
  expect "big counts.csv: the labels" "$(now headers Counts)" "a,b | 1,2"
  show_in_distribution "big counts.csv" alt+d
  key alt+t
  expect "Alt+T back to the Test page" "$(await "a,b | 1,2" now headers Counts)" "a,b | 1,2"
  # A file with a bad cell is refused: the note names the file and the place, as the command
  # line does, and the table before stays.
  local before
  before=$(now results)
  open_csv bad.csv
  want="bad.csv: $(cli_place "$bad" Line): not a number"
  expect "bad.csv: the note" "$(await "$want" now note)" "$want"
  expect "bad.csv: the table before kept" "$(now headers Counts); $(now results)" "a,b | 1,2; $before"

  # ---- Files that are not read -------------------------------------------------------------
  # A device that never ends and a FIFO without a writer (each once froze the window: the one
  # read without end, the other held in open(2)), and a file a byte beyond the window's 4 MiB:
  # refused with a note, the table before kept. A file of exactly 4 MiB opens. A window that
  # stops answering is ended by a watchdog, after 60 s (a hang) or once it holds over 1 GiB
  # (sparing the machine), and the checks see it gone.
  watchdog() {
    local rss
    for _ in $(seq 600); do
      rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
      [ -z "$rss" ] && return
      [ "$rss" -gt 1048576 ] && break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
  }
  local small="a,b\n1,2\n3,4\n" path expect_note kept guard
  mkfifo "$work/pipe.csv"
  padded() {  # NAME SIZE: a small table, then line ends up to the size
    printf '%b' "$small" >"$work/$1"
    head -c $(($2 - $(stat -c %s "$work/$1"))) /dev/zero | tr '\0' '\n' >>"$work/$1"
  }
  padded edge.csv $((4 << 20))
  padded over.csv $(((4 << 20) + 1))
  # the path typed | the note | whether the table before stays
  local files=(
    "/dev/zero|zero is not a regular file.|kept"
    "$work/pipe.csv|pipe.csv is not a regular file.|kept"
    "$work/over.csv|over.csv is too large for this window; chi2calc-cli --test reads it.|kept"
    "$work/edge.csv|Opened edge.csv.|replaced"
  )
  before="$(now headers Counts); $(now results)"
  for case in "${files[@]}"; do
    IFS='|' read -r path expect_note kept <<<"$case"
    watchdog & guard=$!
    open_csv "$path"
    expect "$path: the note" "$(await "$expect_note" now note)" "$expect_note"
    kill "$guard" 2>/dev/null; wait "$guard" 2>/dev/null
    if ! kill -0 "$pid" 2>/dev/null; then
      expect "$path: the window still there" "ended" "running"
      finish_checks; return 1
    fi
    if [ "$kept" = kept ]; then
      expect "$path: the table before kept" "$(now headers Counts); $(now results)" "$before"
    else
      want="a,b | 1,2; $(cli_rows "$small")"
      expect "$path: the table read" "$(await "$want" eval 'echo "$(now headers Counts); $(now results)"')" "$want"
    fi
  done

  # ---- Files read as what they are -----------------------------------------------------------
  # UTF-16 with its byte order mark (a spreadsheet's "Unicode text") is read; typos in the
  # first row are read as a header, and the note says so and how to count it; a
  # file with NUL bytes is refused as not text, the table before kept.
  printf '\xff\xfe' >"$work/utf16.csv"
  printf 'a,b\n1,2\n3,4\n' | iconv -f UTF-8 -t UTF-16LE >>"$work/utf16.csv"
  printf '1O,2O\n10,20\n30,40\n' >"$work/typo.csv"
  printf '1\0,2\n3,4\n' >"$work/nul.csv"
  # the file | the note | the headers and results after it (empty: the table before kept)
  local readings=(
    "utf16.csv|Opened utf16.csv.|a,b | 1,2; $(cli_rows "$small")"
    "typo.csv|Opened typo.csv. Line 1 was read as a header, as 1O is not a number; correct it in the file to count it.|1O,2O | 1,2; $(cli_rows '10,20\n30,40')"
    "nul.csv|nul.csv: Line 1: this is not text, or UTF-16 without its byte order mark: save the table as UTF-8|"
  )
  local file table
  for case in "${readings[@]}"; do
    IFS='|' read -r file expect_note table <<<"$case"
    before="$(now headers Counts); $(now results)"
    open_csv "$file"
    expect "$file: the note" "$(await "$expect_note" now note)" "$expect_note"
    [ -z "$table" ] && table=$before
    expect "$file: the table" "$(await "$table" eval 'echo "$(now headers Counts); $(now results)"')" "$table"
  done

  # ---- The note goes with the next change of the table ----------------------------------------
  # What became of a file, a paste or a copy is said beneath the grid until the table changes:
  # by a paste, a file, Clear, a button or a key. what is done | the note after it
  local wide_block
  wide_block=$(awk 'BEGIN { for (r = 0; r < 101; r++) { l = "1"; for (c = 1; c < 100; c++) l = l "\t1"; print l } }')
  local notes=(
    "open big counts.csv|Opened big counts.csv."
    "button Clear|"
    "paste wide|The table would have more than 10000 cells, which this window does not take."
    "paste 1\t2\n3\t4|"
    "key alt+y|Results copied."
    "cell Delete|"
    "open bad.csv|bad.csv: $(cli_place "$bad" Line): not a number"
    "key alt+l|"
  )
  local action arg after
  for case in "${notes[@]}"; do
    IFS='|' read -r action after <<<"$case"
    arg=${action#* }
    case ${action%% *} in
      open) open_csv "$arg" ;;
      button) click_button "$arg" ;;
      key) key "$arg" ;;
      paste)
        if [ "$arg" = wide ]; then printf '%s\n' "$wide_block"; else printf '%b\n' "$arg"; fi |
          xclip -selection clipboard -i 2>/dev/null
        # At the first cell; a click on a cell already selected would open it for editing.
        click_cell 2 2; key ctrl+Home ctrl+v ;;
      cell) click_cell 2 2; key "$arg" ;;
    esac
    expect "note after $action" "$(await "$after" now note)" "$after"
  done
  # The wide block left the grid as it was; the small one filled it, Add column widened it.
  expect "the grid after them" "$(await "1,2,3 | 1,2" now headers Counts)" "1,2,3 | 1,2"

  # ---- Bad counts typed --------------------------------------------------------------------
  click_button Clear
  click_cell 1 1
  type_cells "$t22_cells"
  expect "2×2 again" "$(await "$(cli_rows "$t22")" now results)" "$(cli_rows "$t22")"
  # cells set (row,column=text ...) | the table so changed, for the command line to name the
  # place (or the place, where the command line reads the table otherwise) | the window's reason
  local bads=(
    "2,2=abc|12 5\n3 abc|not a number"
    "2,2=-3|12 5\n3 -3|a count cannot be negative"
    "2,1=0 2,2=0|12 5\n0 0|a row of zeros: its expected counts are 0"
    "1,2=0 2,2=0|12 0\n3 0|a column of zeros: its expected counts are 0"
    "2,2=|Row 2, column 2|the cell is empty"
  )
  local sets set table reason place r c tinted
  for case in "${bads[@]}"; do
    IFS='|' read -r sets table reason <<<"$case"
    for set in $sets; do set_cell "${set%%,*}" "$(cut -d, -f2 <<<"${set%%=*}")" "${set#*=}"; done
    case $table in Row*) place=$table ;; *) place=$(cli_place "$table") ;; esac
    expect "$sets: status" "$(await "$place: $reason" now messages)" "$place: $reason"
    expect "$sets: no results" "$(now result_values)" ""
    expect "$sets: Show in distribution off" "$(now states_of "push button" "Show in distribution")" disabled
    # The cell, row or column named, red; seen with the selection on another cell.
    click_cell 1 1
    tinted=""
    for r in 1 2; do for c in 1 2; do
      case $place in "Row $r, column $c" | "Row $r" | "Column $c") tinted+=t ;; *) tinted+=- ;; esac
    done; [ $r = 1 ] && tinted+=/; done
    expect "$sets: red where named" "$(tints 2 2)" "$tinted"
    # Fixed again: the original counts back.
    for set in $sets; do
      r=${set%%,*} c=$(cut -d, -f2 <<<"${set%%=*}")
      set_cell "$r" "$c" "$(awk -v r="$r" -v c="$c" '{ split($0, a, "\\\\n"); split(a[r], b, " "); print b[c] }' <<<"$t22")"
    done
    expect "$sets fixed: results" "$(await "$(cli_rows "$t22")" now results)" "$(cli_rows "$t22")"
    expect "$sets fixed: no status" "$(now messages)" "$(cli_warning "$t22")"
    click_cell 1 1
    expect "$sets fixed: nothing red" "$(tints 2 2)" "--/--"
  done

  # ---- Copy results ------------------------------------------------------------------------
  # What Copy results gives for TABLE (the command line's options after it): the crosstab as
  # the window shows it, a blank line, the command line's results, then α, the command line's
  # critical value and the conclusion shown.
  copy_want() {
    local rows alpha
    rows=$(cli_rows "$@"); alpha=$(now input "Significance level α")
    table_tsv "$crosstab_name"; echo
    as_lines "$rows" | sed '$d'
    printf 'Significance level α\t%s\n' "$alpha"
    case $rows in *"Monte Carlo"*) ;; *"df="*) printf 'Critical value\t%s\n' "$("$cli" --quantile --upper "$alpha" "$(cli_field df "$rows")" | sed 's/^.* = //')" ;; esac
    printf 'Conclusion\t%s\n.\n' "$(now conclusion)"
  }
  local all how
  all=$(copy_want "$t22")
  for how in click alt+y; do
    clear_clipboard
    if [ $how = click ]; then click_button "Copy results"; else key $how; fi
    expect "Copy results ($how)" "$(await "$all" clipboard)" "$all"
    expect "Copy results ($how): the note" "$(await "Results copied." now note)" "Results copied."
  done
  # where the focus is | how it gets there | what Ctrl+C copies (ALL: the results)
  local copies=(
    "the grid|cell|ALL"
    "the p-value, nothing selected|p-value End|ALL"
    "the p-value, all selected|p-value ctrl+a|$(cli_field p-value "$(cli_rows "$t22")")."
    "the method|alt+m|ALL"
    "the Copy results button|tab push button:Copy results|ALL"
  )
  local where what
  for case in "${copies[@]}"; do
    IFS='|' read -r where how what <<<"$case"
    case $how in
      cell) click_cell 1 1 ;;
      tab*) tab_to "${how#tab }" ;;
      alt+*) key "$how" ;;
      *) click_ext "$(now ext_of text "${how% *}")"; key "${how##* }" ;;
    esac
    [ "$what" = ALL ] && what=$all
    clear_clipboard
    key ctrl+c
    expect "Ctrl+C in $where" "$(await "$what" clipboard)" "$what"
  done

  # ---- Each button's Alt+letter ------------------------------------------------------------
  # keys | the grid's headers after them
  local mnemonics=("alt+r|1,2 | 1,2,3" "alt+v|1,2 | 1,2" "alt+l|1,2,3 | 1,2" "alt+u|1,2 | 1,2")
  for case in "${mnemonics[@]}"; do
    key "${case%%|*}"
    expect "${case%%|*}: the grid" "$(await "${case#*|}" now headers Counts)" "${case#*|}"
  done
  key alt+a
  expect "alt+a clears" "$(await "$prompt" now messages)" "$prompt"

  # ---- The crosstab and the conclusion, against R ------------------------------------------
  local ref="$here/data/cell_statistics_reference.tsv"
  # r_crosstab NAME: the crosstab R's values make, laid out as the window lays it out with
  # every statistic shown: a line per row and statistic, the totals last, each statistic to
  # the window's decimals; a single row or column has no second total, a statistic without
  # values (the column % of one row) no line, nor the residuals a total.
  r_crosstab() {
    awk -F'\t' -v t="$1" '
      function fmt(x, k,   s) {
        if (x == "NA") return ""
        if (k == 4) return x
        s = sprintf("%." (k == 5 ? 2 : k <= 8 ? 1 : 3) "f", x)
        if (s ~ /^-0\.0*$/) s = substr(s, 2)
        return s }
      $1 == t { for (k = 4; k <= 11; k++) { v[$2, $3, k] = $k; if ($k != "NA") { has[k] = 1; any[$2, k] = 1 } }
                if ($2 > nr) nr = $2; if ($3 > nc) nc = $3 }
      END {
        rows = nr - 1; cols = nc - 1; sr = rows + (rows > 1); sc = cols + (cols > 1)
        split("Count,Expected,Row %,Column %,Total %,Contribution,Pearson residual,Standardized residual", name, ",")
        line = ""; for (c = 1; c <= sc; c++) line = line "\t" (c > cols ? "Total" : c); print line
        for (r = 1; r <= sr; r++) for (k = 4; k <= 11; k++) {
          if (!has[k] || !any[r, k]) continue
          line = (k > 4 ? name[k - 3] : (r > rows ? "Total" : r))
          for (c = 1; c <= sc; c++) line = line "\t" fmt(v[r, c, k], k)
          print line } }' "$ref"
  }
  r_field() { awk -F'\t' -v k="$1" -v t="$2" -v f="$3" '$1 == k && $2 == t { print $f }' "$ref"; }
  # Every statistic shown: those with a letter by it, the others by a click.
  key alt+w alt+i alt+s alt+z
  click_ext "$(now ext_of "check box" "Column %")"
  click_ext "$(now ext_of "check box" "Total %")"
  local box all_on=""
  for box in Expected "Row %" "Column %" "Total %" Contribution "Pearson residual" "Standardized residual"; do
    all_on+="$(now states_of "check box" "$box");"
  done
  expect "every statistic chosen" "$all_on" "$(printf 'enabled checked;%.0s' 1 2 3 4 5 6 7)"
  local name counts props opts want df alpha critical p decision shown_alpha verb hypothesis
  for name in degree-religion mendel-peas; do
    counts=$(r_field counts "$name" 3 | sed 's#/#\n#g; s/ /\t/g')
    props=$(r_field proportions "$name" 3 | tr ' ' ,)
    # After Clear, the table pasted into the empty grid is the table: a row stays a row.
    click_button Clear
    printf '%s\n' "$counts" | xclip -selection clipboard -i 2>/dev/null
    click_cell 1 1
    key ctrl+v
    opts=()
    if [ -n "$props" ]; then
      key alt+e ctrl+a; type_text "$props"; opts=(--expected "$props")
    fi
    want=$(cli_rows "$counts" "${opts[@]}")
    expect "$name: pasted after Clear" "$(await "$want" now results)" "$want"
    expect "$name: the grid as the table" "$(now headers Counts)" \
      "$(awk -F'\t' 'NR == 1 { for (i = 1; i <= NF; i++) c = c (i > 1 ? "," : "") i } { r = r (NR > 1 ? "," : "") NR } END { print c " | " r }' <<<"$counts")"
    expect "$name: no status" "$(now messages)" ""
    want=$(r_crosstab "$name")
    expect "$name: the crosstab as R's" "$(await "$want" table_tsv "$crosstab_name")" "$want"
    df=$(cli_field df "$(cli_rows "$counts" "${opts[@]}")")
    # The conclusion at two levels: the critical value the command line's (to 15 digits) and
    # R's (to 12), the decision R's, p to 4 digits.
    while IFS=$'\t' read -r alpha critical p decision; do
      key alt+g ctrl+a; type_text "$alpha"
      shown_alpha=$(tr e E <<<"$alpha")
      verb=$([ "$decision" = reject ] && echo Reject || echo "Do not reject")
      hypothesis=$([ -n "$props" ] && echo "goodness of fit" || echo independence)
      want="$verb the hypothesis of $hypothesis at α = $shown_alpha (p = $(python3 -c 'import decimal, sys; print(decimal.Context(prec=4).create_decimal(sys.argv[1]).normalize())' "$p"))."
      expect "$name at α = $alpha: the conclusion" "$(await "$want" now conclusion)" "$want"
      want=$("$cli" --quantile --upper "$alpha" "$df" | sed 's/^.* = //')
      expect "$name at α = $alpha: the critical value" "$(now input "Critical value")" "$want"
      expect "$name at α = $alpha: the critical value as R's" \
        "$(python3 -c 'import sys; print("%.12g" % float(sys.argv[1]))' "$(now input "Critical value")")" \
        "$(python3 -c 'import sys; print("%.12g" % float(sys.argv[1]))' "$critical")"
    done < <(awk -F'\t' -v t="$name" '$1 == "conclusion" && $2 == t { print $3 "\t" $4 "\t" $5 "\t" $6 }' "$ref")
  done
  # Fisher's test has no critical value: p against α alone.
  key alt+m Home Down Down
  expect "Fisher's test on a goodness of fit refused" "$(await "Fisher's exact test is for a table of at least 2 rows and 2 columns" now messages)" \
    "Fisher's exact test is for a table of at least 2 rows and 2 columns"
  key alt+m Home
  # A block with labels pasted at another cell than the first replaces the table: no empty
  # row or column before it.
  click_cell 1 3
  printf '%s' "$block" | xclip -selection clipboard -i 2>/dev/null
  key ctrl+v
  expect "labelled block at row 1, column 3: the table" "$(await "$(cli_rows "$block")" now results)" "$(cli_rows "$block")"
  expect "labelled block at row 1, column 3: the grid" "$(now headers Counts)" "Yes,No,Maybe | Men,Women"
  # Copy results with every statistic shown, the button and the window's Ctrl+C.
  key alt+g ctrl+a; type_text 0.05
  for how in alt+y ctrl+c; do
    clear_clipboard
    key "$how"
    want=$(copy_want "$block")
    expect "Copy results ($how) with the crosstab" "$(await "$want" clipboard)" "$want"
  done
  expect "the copy starts with the crosstab" "$(clipboard | head -2)" "$(printf '\tYes\tNo\tMaybe\tTotal\nMen\t10\t20\t30\t60')"
  # Fisher's test: no critical value, none copied.
  click_button Clear
  printf '3\t1\n1\t3\n' | xclip -selection clipboard -i 2>/dev/null
  click_cell 1 1
  key ctrl+v alt+m Home Down Down
  want=$(cli_rows '3 1\n1 3' --fisher)
  expect "Fisher's test" "$(await "$want" now results)" "$want"
  p=$(cli_field p-value "$want")
  want="Do not reject the hypothesis of independence at α = 0.05 (p = $(python3 -c 'import decimal, sys; print(decimal.Context(prec=4).create_decimal(sys.argv[1]).normalize())' "$p"))."
  expect "Fisher's test: the conclusion" "$(await "$want" now conclusion)" "$want"
  expect "Fisher's test: no critical value" "$(now shown | awk -F'\t' '$2 == "Critical value"' | wc -l)" 0
  clear_clipboard
  key alt+y
  want=$(copy_want '3 1\n1 3' --fisher)
  expect "Fisher's test: Copy results" "$(await "$want" clipboard)" "$want"
  key alt+m Home

  # ---- The other tests: Fisher's of a larger table, McNemar's, a Monte Carlo p-value --------
  # close A B [DIGITS]: whether two numbers agree to DIGITS significant digits (12).
  close() { python3 -c 'import sys; a, b, d = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]); print("yes" if abs(a - b) <= abs(b) * 10 ** -d else "no: %r against %r" % (a, b))' "$1" "$2" "${3:-12}"; }
  paste_table() {  # TABLE (printf %b text, cells separated by blanks) into the cleared grid
    click_button Clear
    printf '%b\n' "$1" | tr ' ' '\t' | xclip -selection clipboard -i 2>/dev/null
    click_cell 1 1
    key ctrl+v
  }
  # Fisher's test of a 3×3 table, no longer only of a 2×2 one; it runs on the worker's thread.
  # R 4.2.2: fisher.test(matrix(c(3,1,0, 2,4,1, 0,2,5), nrow = 3, byrow = TRUE))$p.value,
  # printed by format(..., digits = 15): 0.0355030318265612.
  local t33="3 1 0\n2 4 1\n0 2 5"
  paste_table "$t33"
  key alt+m Home Down Down
  want=$(cli_rows "$t33" --fisher)
  expect "Fisher's test of a 3×3 table" "$(await "$want" now results)" "$want"
  expect "Fisher's test of a 3×3 table: p as R's" "$(close "$(now result p-value)" 0.0355030318265612)" yes
  expect "Fisher's test of a 3×3 table: the method" "$(now result Method)" "Fisher's exact test (two-sided)"
  expect "Fisher's test of a 3×3 table: no alternative, no interval" \
    "$(now states_of "combo box" "two-sided"); $(now states_of text "Confidence level")" "disabled; disabled"
  # A 2×2 table: the alternative and the confidence level apply; the conditional MLE of the
  # odds ratio with its exact interval, the sample odds ratio and relative risk with Wald's.
  local t22f="3 1\n1 3"
  paste_table "$t22f"
  expect "Fisher 2×2: the alternative applies" "$(await enabled now states_of "combo box" "two-sided")" enabled
  local alternatives=("|--alternative two-sided" "Down|--alternative less" "Down|--alternative greater")
  for case in "${alternatives[@]}"; do
    IFS='|' read -r keys opts <<<"$case"
    # shellcheck disable=SC2086
    [ -n "$keys" ] && key alt+h $keys
    # shellcheck disable=SC2086
    want=$(cli_rows "$t22f" --fisher $opts)
    expect "Fisher 2×2 $opts" "$(await "$want" now results)" "$want"
  done
  key alt+h Home alt+f ctrl+a
  type_text 0.9
  want=$(cli_rows "$t22f" --fisher --conf-level 0.9)
  expect "Fisher 2×2 at a 90% level" "$(await "$want" now results)" "$want"
  expect "the odds ratio's interval named by its level" "$(now results | grep -c 'Odds ratio (conditional MLE) 90% CI (exact)=')" 1
  key alt+f ctrl+a
  type_text 0.95

  # McNemar's test of the presidential approval ratings (Agresti 2002, table 10.1). R 4.2.2,
  # m <- matrix(c(794, 86, 150, 570), nrow = 2, byrow = TRUE), format(..., digits = 15):
  # mcnemar.test(m): 16.8177966101695, p 4.11456228134594e-05; correct = FALSE:
  # 17.3559322033898, p 3.09929344104522e-05; binom.test(86, 236)$p.value 3.71593613957143e-05.
  local approval="794 86\n150 570"
  paste_table "$approval"
  key alt+m Home Down Down Down
  want=$(cli_rows "$approval" --mcnemar)
  expect "McNemar's test" "$(await "$want" now results)" "$want"
  expect "McNemar's test: the statistic as R's" "$(close "$(now result Statistic)" 16.8177966101695)" yes
  expect "McNemar's test: p as R's" "$(close "$(now result p-value)" 4.11456228134594e-05)" yes
  expect "McNemar's test: the conclusion" "$(now conclusion | cut -d'(' -f1)" "Reject the hypothesis of symmetry at α = 0.05 "
  expect "McNemar's test: the continuity correction applies" "$(now states_of "check box" "Continuity correction")" "enabled checked"
  key alt+c
  want=$(cli_rows "$approval" --mcnemar --no-correction)
  expect "McNemar's test without correction" "$(await "$want" now results)" "$want"
  expect "McNemar's test without correction: as R's" \
    "$(close "$(now result Statistic)" 17.3559322033898) $(close "$(now result p-value)" 3.09929344104522e-05)" "yes yes"
  key alt+c alt+m Down
  want=$(cli_rows "$approval" --mcnemar --exact)
  expect "McNemar's exact test" "$(await "$want" now results)" "$want"
  expect "McNemar's exact test: p as R's binom.test" "$(close "$(now result p-value)" 3.71593613957143e-05)" yes
  expect "McNemar's exact test: no statistic, no critical value" \
    "$(now shown | awk -F'\t' '$2 == "Statistic" || $2 == "Critical value"' | wc -l)" 0

  # ---- A Monte Carlo p-value on the worker's thread -------------------------------------------
  # A run of 5·10^7 tables (some 30 s on one core) shows its progress, the grid stays editable (an edit starts the new
  # table's run), Cancel ends it: the status says so, no result shows. Then B = 100000 with
  # seed 1 runs to its end: the command line's p for the same seed; as R's within the error of
  # both. R 4.2.2: set.seed(1); chisq.test(matrix(c(3,1,0, 2,4,1, 0,2,5), nrow = 3,
  # byrow = TRUE), simulate.p.value = TRUE, B = 1e6)$p.value: 0.0192699807300193.
  paste_table "$t33"
  key alt+m Home
  expect "Pearson on the 3×3 table" "$(await "$(cli_rows "$t33")" now results)" "$(cli_rows "$t33")"
  click_ext "$(now ext_of "check box" "Monte Carlo p-value")"
  expect "Monte Carlo checked" "$(await "enabled checked" now states_of "check box" "Monte Carlo p-value")" "enabled checked"
  click_ext "$(now ext_of text "Replicates B")"
  key ctrl+a
  type_text 50000000
  local computing="Computing…"
  expect "a long run: its progress bar" "$(await yes eval 'now shown | awk -F"\t" "\$1 == \"progress bar\" { print \"yes\"; exit }"')" yes
  expect "a long run: the status" "$(now messages)" "$computing"
  expect "a long run: no result yet" "$(now result p-value)" ""
  set_cell 3 3 6
  expect "an edit during the run: a new run" "$(await yes eval 'now shown | awk -F"\t" "\$1 == \"progress bar\" { print \"yes\"; exit }"')" yes
  expect "an edit during the run: the grid took it" "$(table_tsv Counts | awk -F'\t' 'NR == 4 { print $4 }')" 6
  click_button Cancel
  local cancelled="Cancelled. A change to the table or an option computes it again."
  expect "Cancel: the status" "$(await "$cancelled" now messages)" "$cancelled"
  expect "Cancel: no result" "$(now result p-value)" ""
  expect "Cancel: the progress bar gone" "$(now shown | awk -F'\t' '$1 == "progress bar"' | wc -l)" 0
  set_cell 3 3 5
  expect "after Cancel the grid edits: a new run" "$(await "$computing" now messages)" "$computing"
  click_ext "$(now ext_of text "Replicates B")"
  key ctrl+a
  type_text 100000
  want=$(cli_rows "$t33" --simulate=100000 --seed 1)
  expect "Monte Carlo, B = 100000, seed 1" "$(await "$want" now results)" "$want"
  local mc_p mc_se
  mc_p=$(now result p-value) mc_se=$(now result "Monte Carlo standard error")
  expect "Monte Carlo p: (1 + k)/(B + 1)" "$(python3 -c 'import sys; k = float(sys.argv[1]) * 100001 - 1; print("yes" if abs(k - round(k)) < 1e-6 else k)' "$mc_p")" yes
  expect "Monte Carlo p as R's, within 5 standard errors" \
    "$(python3 -c 'import sys, math; p, se, r = map(float, sys.argv[1:]); print("yes" if abs(p - r) <= 5 * math.hypot(se, math.sqrt(r * (1 - r) / 1e6)) else "no: %r" % p)' "$mc_p" "$mc_se" 0.0192699807300193)" yes
  expect "Monte Carlo: no critical value" "$(now shown | awk -F'\t' '$2 == "Critical value"' | wc -l)" 0
  clear_clipboard
  key alt+y
  want=$(copy_want "$t33" --simulate=100000 --seed 1)
  expect "Monte Carlo: Copy results" "$(await "$want" clipboard)" "$want"
  click_ext "$(now ext_of "check box" "Monte Carlo p-value")"
  expect "Monte Carlo unchecked: the asymptotic p" "$(await "$(cli_rows "$t33")" now results)" "$(cli_rows "$t33")"

  # ---- Strata, trend ---------------------------------------------------------------------------
  # A file of two tables separated by a blank line opens as the strata of the Cochran–Mantel–
  # Haenszel test; the selector goes through them; one edited is the test's.
  printf 'a,b\n2,5\n3,6\n\na,b\n4,3\n2,7\n' >"$work/strata.csv"
  open_csv strata.csv
  expect "strata.csv: the note" "$(await "Opened strata.csv: 2 strata." now note)" "Opened strata.csv: 2 strata."
  want=$(cli_rows "$(cat "$work/strata.csv")" --strata)
  expect "strata.csv: the test" "$(await "$want" now results)" "$want"
  expect "strata.csv: the method chosen" "$(now question)" "Cochran–Mantel–Haenszel (strata)"
  expect "strata.csv: stratum 1 of 2" "$(now shown | awk -F'\t' '$1 == "label" && $2 ~ /^Stratum /' | head -1 | cut -f2)" "Stratum 1 of 2"
  click_ext "$(now ext_of "push button" "Next stratum")"
  expect "the second stratum shown" "$(await "$(printf '\ta\tb\n1\t4\t3\n2\t2\t7')" table_tsv Counts)" "$(printf '\ta\tb\n1\t4\t3\n2\t2\t7')"
  set_cell 2 2 9
  want=$(cli_rows 'a,b\n2,5\n3,6\n\na,b\n4,3\n2,9' --strata)
  expect "the second stratum edited" "$(await "$want" now results)" "$want"
  click_button "Add stratum"
  expect "Add stratum: stratum 3 of 3, empty" "$(await "$prompt" now messages)" "$prompt"
  click_button "Remove stratum"
  expect "Remove stratum: the two again" "$(await "$want" now results)" "$want"
  # The trend test of a 2×4 table, with scores typed.
  paste_table "15 10 8 4\n5 10 12 16"
  key alt+m Home Down Down Down Down Down
  want=$(cli_rows '15 10 8 4\n5 10 12 16' --trend)
  expect "trend test" "$(await "$want" now results)" "$want"
  key alt+k
  type_text "0,1,2,4"
  want=$(cli_rows '15 10 8 4\n5 10 12 16' --trend --scores 0,1,2,4)
  expect "trend test with scores" "$(await "$want" now results)" "$want"
  key alt+k ctrl+a BackSpace alt+m Home

  # ---- A 6×8 table whole in a 1280×800 window -------------------------------------------------
  # The window sized to the screen (its frame within it); counts and crosstab (with the
  # expected counts) each in sight whole, without scrolling.
  local l r t b
  IFS=', ' read -r l r t b <<<"$(xprop -id "$main_wid" _NET_FRAME_EXTENTS | sed 's/.*= //')"
  xdotool windowmove "$main_wid" 0 0 windowsize "$main_wid" $((1280 - l - r)) $((800 - t - b))
  sleep 0.5
  for box in "Row %" "Column %" "Total %" Contribution "Pearson residual" "Standardized residual"; do
    click_ext "$(now ext_of "check box" "$box")"
  done
  expect "only the expected counts chosen" "$(now states_of "check box" Expected) $(now states_of "check box" "Standardized residual")" "enabled checked enabled unchecked"
  click_button Clear
  awk 'BEGIN { for (r = 0; r < 6; r++) { l = ""; for (c = 0; c < 8; c++) l = l (c ? "\t" : "") (100 + 37 * r + 11 * c); print l } }' |
    xclip -selection clipboard -i 2>/dev/null
  click_cell 1 1
  key ctrl+v
  expect "6×8 pasted" "$(await "1,2,3,4,5,6,7,8 | 1,2,3,4,5,6" now headers Counts)" "1,2,3,4,5,6,7,8 | 1,2,3,4,5,6"
  expect "6×8 at 1280×800: the counts whole" "$(await whole whole Counts)" whole
  expect "6×8 at 1280×800: the crosstab whole" "$(await whole whole "$crosstab_name")" whole
  expect "6×8: the crosstab's rows" "$(all_headers "$crosstab_name" | sed 's/.* | //')" \
    "1,Expected,2,Expected,3,Expected,4,Expected,5,Expected,6,Expected,Total,Expected"
  # For the next run: remembered.
  click_ext "$(now ext_of "check box" "Standardized residual")"

  key ctrl+q
  ended; expect "exit status after Ctrl+Q" "$exit_status" 0

  # ---- Japanese ----------------------------------------------------------------------------
  results_name="結果" grid_name="度数" crosstab_name="クロス集計表"
  start_app "カイ二乗分布" LANG=ja_JP.UTF-8 || return 1
  key alt+t
  expect "ja Alt+T: the grid focused" "$(await "table:度数" now focused)" "table:度数"
  snap
  expect "ja tabs" "$(in_snap shown | awk -F'\t' '$1 == "page tab" { printf "%s;", $2 }')" "分布(B);検定(T);検出力;"
  expect "ja grid label" "$(in_snap shown | awk -F'\t' '$1 == "table" && $2 == "度数" { print $10 }')" "度数(N)（分割表の行と列、または 1 行か 1 列）"
  expect "ja buttons" "$(in_snap shown | awk -F'\t' '$1 == "push button" { printf "%s;", $2 }')" \
    "行を追加(R);行を削除(V);列を追加(L);列を削除(U);貼り付け(P);CSV を開く(O)…;クリア(A);分布で表示(D);結果をコピー(Y);"
  expect "ja options" "$(in_snap shown | awk -F'\t' '$1 ~ /^(combo box|check box)$/ { printf "%s;", $2 }')" \
    "期待度数(X);行 %(W);列 %;総計 %;寄与(I);ピアソン残差(S);標準化残差(Z);ピアソンのカイ二乗;イェーツの補正(C) (2×2);両側;モンテカルロ p 値;"
  expect "ja: the crosstab's choices and α remembered" "$(in_snap states_of "check box" "期待度数(X)"); $(in_snap states_of "check box" "標準化残差(Z)"); $(in_snap states_of "check box" "ピアソン残差(S)"); $(in_snap input "有意水準 α(G)")" \
    "enabled checked; enabled checked; enabled unchecked; 0.05"
  expect "ja result names" "$(in_snap shown | awk -F'\t' '$1 == "text" { printf "%s;", $2 }')" \
    "期待比率;信頼水準;反復回数 B;シード;有意水準 α;棄却限界値;検定;方法;統計量;自由度;p 値;n;クラメールの V;"
  expect "ja prompt" "$(in_snap messages)" "度数を入力または貼り付けるか、CSV ファイルを開いてください。"
  key ctrl+Home
  type_cells "$t22_cells"
  local ja_rows
  ja_rows=$(cli_rows "$t22" | sed -e 's/^Test=independence/検定=独立性/' -e "s/Method=$pearson_yates/方法=ピアソンのカイ二乗（イェーツの補正あり）/" \
    -e 's/Statistic=/統計量=/' -e 's/; df=/; 自由度=/' -e 's/p-value=/p 値=/' -e "s/Cramér's V=/クラメールの V=/" \
    -e 's/Sample odds ratio 95% CI (Wald)=/標本オッズ比の 95% 信頼区間（ワルド）=/' -e 's/Sample odds ratio=/標本オッズ比=/' \
    -e 's/Relative risk 95% CI (Wald)=/相対リスクの 95% 信頼区間（ワルド）=/' -e 's/Relative risk=/相対リスク=/' -e 's/ to / ～ /g')
  expect "ja results" "$(await "$ja_rows" now results)" "$ja_rows"
  set_cell 2 2 abc
  expect "ja status" "$(await "2 行 2 列: 数値ではありません" now messages)" "2 行 2 列: 数値ではありません"
  xdotool windowactivate --sync "$main_wid" 2>/dev/null
  key ctrl+q
  ended; expect "exit status after Ctrl+Q (ja)" "$exit_status" 0

  finish_checks
}
run_session inner app cli
