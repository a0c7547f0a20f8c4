# A desktop for the end-to-end tests, sourced by them: an X server (Xvfb, 1280×800) and a
# window manager (openbox).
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
