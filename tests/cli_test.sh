#!/usr/bin/env bash
# chi2calc-cli: outputs, streams and exit codes, as a user of the shell sees them.
set -u
cli=$1
pass=0 fail=0

# check NAME EXPECTED_STATUS EXPECTED_STDOUT EXPECTED_STDERR_PATTERN ARGS...
# (run with the variables in run_env set)
run_env=()
check() {
  local name=$1 status=$2 out=$3 err=$4; shift 4
  local got_out got_err got_status
  got_out=$(env "${run_env[@]}" "$cli" "$@" 2>/tmp/cli_err.$$); got_status=$?
  got_err=$(cat /tmp/cli_err.$$)
  if [ "$got_status" = "$status" ] && [ "$got_out" = "$out" ] && [[ "$got_err" == $err ]]; then
    pass=$((pass + 1))
  else
    fail=$((fail + 1))
    printf 'FAIL %s\n  status %s (want %s)\n  stdout [%s] (want [%s])\n  stderr [%s] (want [%s])\n' \
      "$name" "$got_status" "$status" "$got_out" "$out" "$got_err" "$err"
  fi
}

export LC_ALL=C
check result 0 "     P(X2 < 3.84) = 0.94996" "" -- 3.84 1
check result_no_dashes 0 "     P(X2 < 0.5) = 0.02650" "" 0.5 '$4'
check rejection 1 "" "設定された値が不適切です" -- 0 1
check rejection_negative_x 1 "" "設定された値が不適切です" -- -3.84 1
check overflow 2 "" "Floating point overflow." -- 1 3212
check zero_divide 2 "" "Floating point division by zero." -- 2.2e-4949 2
check stats 0 "     P(X2 < 100) = 0.51881" "rules=594 steps=297 pieces=149 depth=11" --stats 100 100
check stats_on_error 2 "" "rules=*
Floating point overflow." --stats 1 3212
check usage_missing 64 "" "usage:*" 3.84
check usage_extra 64 "" "usage:*" 1 2 3
check usage_unknown 64 "" "*unknown option*" --frobnicate 1 2
check dash_number_needs_dashes 64 "" "*unknown option '-3.84'*" -3.84 1
for flag in -h --help; do
  if help=$("$cli" "$flag" 2>&1) && [[ $help == usage:* ]]; then pass=$((pass + 1)); else
    fail=$((fail + 1)); echo "FAIL $flag"; fi
done

# Threads change nothing but the time.
check threads1 0 "     P(X2 < 100000) = 1.00000" "rules=524286 steps=262143 pieces=131072 depth=17" --stats --threads 1 1e5 2
check threads2 0 "     P(X2 < 100000) = 1.00000" "rules=524286 steps=262143 pieces=131072 depth=17" --stats --threads=2 1e5 2
check threads_zero 64 "" "*--threads takes*" --threads 0 1 2
check threads_missing 64 "" "*--threads takes*" 1 2 --threads
check refused_uncountable 2 "" "The value is too large to compute: *counted." 1e300 2
check refused_bound_plain 2 "" "The value is too large to compute: *days of work*." --plain-order 1e13 2
run_env=(CHI2_PLAIN_ORDER=1)
check refused_bound_plain_env 2 "" "The value is too large to compute: *days of work*." 1e13 2
run_env=()
# Zeros skipped: the width rule's counts at once, the same as the plain order where it can end.
check skip_huge 0 "     P(X2 < 1000000000000) = 1.00000" "rules=4398046511102 steps=2199023255551 pieces=1099511627776 depth=40" --stats 1e12 2
check skip_plain_same 0 "     P(X2 < 100000) = 1.00000" "rules=524286 steps=262143 pieces=131072 depth=17" --stats --plain-order 1e5 2

# Ctrl-C cancels a calculation at once: exit 130, nothing on stdout.
"$cli" --plain-order 1e12 2 >/tmp/cli_out.$$ 2>/dev/null &
pid=$!
sleep 0.5
start=$(date +%s%N)
kill -INT $pid
wait $pid
status=$?
took_ms=$(( ($(date +%s%N) - start) / 1000000 ))
if [ "$status" = 130 ] && [ ! -s /tmp/cli_out.$$ ] && [ "$took_ms" -lt 2000 ]; then pass=$((pass + 1)); else
  fail=$((fail + 1)); echo "FAIL ctrl-c: status $status after $took_ms ms, stdout [$(cat /tmp/cli_out.$$)]"; fi
rm -f /tmp/cli_out.$$

# Ctrl-C also ends a batch run that is waiting for its next line.
fifo=/tmp/cli_fifo.$$
mkfifo "$fifo"
sleep 5 >"$fifo" &  # holds the pipe open, writing nothing
writer=$!
"$cli" --batch <"$fifo" >/dev/null 2>&1 &
pid=$!
sleep 0.3
kill -INT $pid
for _ in $(seq 20); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then
  fail=$((fail + 1)); echo "FAIL ctrl-c in batch: still waiting"; kill $pid
else
  wait $pid; status=$?
  [ "$status" = 130 ] && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL ctrl-c in batch: status $status"; }
fi
kill $writer 2>/dev/null; wait $writer 2>/dev/null; rm -f "$fifo"

# Batch: one line out for each line in, going on after rejections and errors.
batch_out=$(printf '3.84\t1\n0\t1\n1\t3212\n3.84\t2\r\nno tab\n' | "$cli" --batch 2>/dev/null); status=$?
expected='     P(X2 < 3.84) = 0.94996
設定された値が不適切です
Floating point overflow.
     P(X2 < 3.84) = 0.85339
設定された値が不適切です'
if [ "$status" = 0 ] && [ "$batch_out" = "$expected" ]; then pass=$((pass + 1)); else
  fail=$((fail + 1)); printf 'FAIL batch (status %s)\n%s\n' "$status" "$batch_out"; fi
batch_stats=$(printf '1\t2\n0\t1\n' | "$cli" --batch --stats 2>&1 >/dev/null)
if [ "$batch_stats" = "rules=6 steps=3 pieces=2 depth=1" ]; then pass=$((pass + 1)); else
  fail=$((fail + 1)); printf 'FAIL batch stats [%s]\n' "$batch_stats"; fi

# A locale with a decimal comma, built into a private directory when the system has none.
locdir=$(mktemp -d)
if localedef -i de_DE -f UTF-8 "$locdir/de_DE.UTF-8" >/dev/null 2>&1; then
  run_env=(LOCPATH="$locdir" LC_ALL=de_DE.UTF-8)
  check comma_locale 0 "     P(X2 < 3,84) = 0,94996" "" 3,84 1
  check comma_locale_refuses_point 1 "" "設定された値が不適切です" 3.84 1
  run_env=(LOCPATH="$locdir" LC_ALL= LC_NUMERIC=de_DE.UTF-8)
  check lc_numeric 0 "     P(X2 < 3,84) = 0,94996" "" 3,84 1
  run_env=()
else
  echo "SKIP comma locale: localedef could not build de_DE.UTF-8"
fi
rm -rf "$locdir" /tmp/cli_err.$$

echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
