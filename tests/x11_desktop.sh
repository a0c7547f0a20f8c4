# A desktop for the end-to-end tests, sourced by them: an X server (Xvfb, 1280×800) and a
# window manager (openbox), a scratch folder, and what every test does around its checks.
#
# On sourcing: $work, a scratch folder, and the array pids, whose processes are ended and the
# folder removed when the test exits.
work=$(mktemp -d)
pids=()
# A test's own mount within the folder (a small full disk) goes before the folder.
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  awk -v w="$work/" 'index($2, w) == 1 { print $2 }' /proc/mounts | xargs -r umount 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
#
# skip_test WHAT: ends the test as skipped (status 77) for want of WHAT, except under CI=true,
# where that is a failure. require_tools TOOL...: skip_test for a tool not installed.
skip_test() {
  echo "SKIP: $1 is not installed"
  [ "${CI:-}" = true ] && { echo "CI must not skip the end-to-end test"; exit 1; }
  exit 77
}
require_tools() {
  local tool
  for tool in "$@"; do command -v "$tool" >/dev/null || skip_test "$tool"; done
}
# start_desktop exports DISPLAY, adds both processes to the array
# pids (for the caller's cleanup) and keeps their logs in $work; it fails, with the window
# manager's log, where openbox does not come up.
start_desktop() {
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  DISPLAY=:$(cat "$work/display"); export DISPLAY
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0; sleep 0.1; done
  echo "FAIL openbox did not start"; cat "$work/openbox.log"; echo "0 passed, 1 failed"
  return 1
}

# Within the checks (the function run_session runs), in the caller's pass and fail counts:
#   expect NAME ACTUAL EXPECTED   one check
#   start_accessibility           the accessibility bus, for the probes
#   finish_checks                 ends the bus, shows the program's log after a failure, the
#                                 counts; its status is the checks'
expect() {
  if [ "$2" = "$3" ]; then pass=$((pass + 1)); else
    fail=$((fail + 1)); printf 'FAIL %s\n  got  [%s]\n  want [%s]\n' "$1" "$2" "$3"; fi
}
start_accessibility() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
  atspi_bus=$!
}
finish_checks() {
  kill "$atspi_bus" 2>/dev/null
  if [ "$fail" -ne 0 ]; then echo "--- program output"; cat "$work/app.log"; fi
  echo "$pass passed, $fail failed"
  [ "$fail" -eq 0 ]
}
# run_session FUNCTION VARIABLE...: runs FUNCTION in a session bus of its own, with the named
# variables (and $work, $here) exported to it; after a failure shows the bus's and the X
# server's logs; exits with FUNCTION's status.
run_session() {
  local function=$1 status
  shift
  export -f "$function" expect start_accessibility finish_checks
  export work here "$@"
  dbus-run-session -- bash -c "$function" 2>"$work/dbus.log"
  status=$?
  if [ $status -ne 0 ]; then echo "--- session bus and X server"; cat "$work/dbus.log" "$work/xvfb.log"; fi
  exit $status
}
