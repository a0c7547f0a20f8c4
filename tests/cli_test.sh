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
tmp_err=$(mktemp)
trap 'rm -f "$tmp_err"' EXIT
R='設定された値が不適切です'
check result 0 "     P(X2 < 3.84) = 0.94996" "" -- 3.84 1
check result_no_dashes 0 "     P(X2 < 0.5) = 0.02650" "" 0.5 '$4'
check rejection 1 "" "chi2calc-cli: $R" -- 0 1
check rejection_negative_x 1 "" "chi2calc-cli: $R" -- -3.84 1
check overflow 2 "" "chi2calc-cli: Floating point overflow." -- 1 3212
check zero_divide 2 "" "chi2calc-cli: Floating point division by zero." -- 2.2e-4949 2
check stats 0 "     P(X2 < 100) = 0.51881" "rules=594 steps=297 pieces=149 depth=11" --stats 100 100
check stats_on_error 2 "" "rules=*
chi2calc-cli: Floating point overflow." --stats 1 3212
check usage_missing 64 "" "chi2calc-cli: expected 2 operands
usage:*" 3.84
check usage_extra 64 "" "chi2calc-cli: expected 2 operands
usage:*" 1 2 3
check usage_unknown 64 "" "*unknown option*" --frobnicate 1 2
# A number with a minus sign is an operand wherever it stands (no longer an unknown option).
check negative_number_is_operand 1 "" "chi2calc-cli: $R" -3.84 1
check negative_number_upper 0 "     P(X2 >= -1) = 1" "" --upper -1 3
check unknown_option 64 "" "*unknown option '-x'*" -x 1
check version 0 "chi2calc-cli 1.0" "" --version
for flag in -h --help; do
  if help=$("$cli" "$flag" 2>&1) && [[ $help == usage:* ]]; then pass=$((pass + 1)); else
    fail=$((fail + 1)); echo "FAIL $flag"; fi
done

# Threads change nothing but the time.
check threads1 0 "     P(X2 < 100000) = 1.00000" "rules=524286 steps=262143 pieces=131072 depth=17" --stats --threads 1 1e5 2
check threads2 0 "     P(X2 < 100000) = 1.00000" "rules=524286 steps=262143 pieces=131072 depth=17" --stats --threads=2 1e5 2
check threads_zero 64 "" "*--threads takes a whole number from 1 to 256*" --threads 0 1 2
check threads_too_many 64 "" "*--threads takes a whole number from 1 to 256*" --threads 257 1 2
check threads_missing 64 "" "*--threads takes*" 1 2 --threads
# Every x up to the largest extended value is answered: counts beyond 64 bits exactly, and
# "unbounded" where pieces of width 1 or more cannot be halved and hold zeros; where the
# power overflows first in the plain order's calls, that is the outcome.
check huge_x 0 "     P(X2 < 1E20) = 1.00000" "" 1e20 2
check huge_x_df1 0 "     P(X2 < 1E37) = 1.00000" "" 1e37 1
check huge_counts 0 "     P(X2 < 3E18) = 1.00000" "rules=18446744073709551614 steps=9223372036854775807 pieces=4611686018427387904 depth=62" --stats 3e18 2
check huge_counts_past_64_bits 0 "     P(X2 < 4.61168601842739E18) = 1.00000" "rules=36893488147419103230 steps=18446744073709551615 pieces=9223372036854775808 depth=63" --stats 4611686018427387904 2
check huge_unbounded 0 "     P(X2 < 1E300) = 1.00000" "rules=unbounded steps=unbounded pieces=unbounded depth=unbounded (pieces of width ≥ 1 that cannot be halved from 9.2E18 on)" --stats 1e300 2
check huge_largest 0 "     P(X2 < 1.18E4932) = 1.00000" "" 1.18e4932 2
check huge_overflow_first 2 "" "chi2calc-cli: Floating point overflow." 1e30 1000
check huge_upper 0 "     P(X2 >= 1E20) = 0" "chi2calc-cli: note: the value printed is rounded to 0 or 1 and is not exactly so; --log10 prints its logarithm" --upper 1e20 2
check huge_plain_endless 2 "" "chi2calc-cli: The value is too large to compute: its interval cannot be halved." --plain-order 1e20 2
check refused_bound_plain 2 "" "chi2calc-cli: The value is too large to compute: *days of work*." --plain-order 1e13 2
run_env=(CHI2_PLAIN_ORDER=1)
check refused_bound_plain_env 2 "" "chi2calc-cli: The value is too large to compute: *days of work*." 1e13 2
run_env=()
# Zeros skipped: the width rule's counts at once, the same as the plain order where it can end.
check skip_huge 0 "     P(X2 < 1000000000000) = 1.00000" "rules=4398046511102 steps=2199023255551 pieces=1099511627776 depth=40" --stats 1e12 2
check skip_plain_same 0 "     P(X2 < 100000) = 1.00000" "rules=524286 steps=262143 pieces=131072 depth=17" --stats --plain-order 1e5 2

# Upper tails and quantiles (values against Boost.Math at 50 digits: 2·gamma_q_inv(3/2, 0.95)
# = 0.35184631774927139…; more in integration_check_tails_test).
check upper 0 "     P(X2 >= 100) = 3.45493138298486E-5" "" --upper 100 50
check quantile 0 "     x = 7.81472790325118" "" --quantile 0.95 3
check critical_value 0 "     x = 3.84145882069413" "" --quantile --upper 0.05 1
# The modes' refusals say what is wrong (no longer the calculator's one rejection), and --stats
# reports the closed form's method (no longer integration counts; --integrate still has them).
check quantile_refused 1 "" "chi2calc-cli: P must be greater than 0 and less than 1" --quantile 1 3
check quantile_refused_df 1 "" "chi2calc-cli: df must be greater than 0" --quantile --upper 0.5 0
check upper_stats 0 "     P(X2 >= 20000) = 6.40596142492173E-4346" "method: continued fraction, 8 terms" --upper --stats 20000 1
check upper_integrate_stats 0 "     P(X2 >= 20000) = 6.40596142492173E-4346" "rules=16382 steps=8191 pieces=4096 depth=12" --upper --integrate --stats 20000 1
# The modes (values against mpmath: tests/reference_cli_test.py; these are the paths around them).
check lower_mode 0 "     P(X2 < 3.84) = 0.949956478751295" "" --lower 3.84 1
check fractional_df 0 "     P(X2 >= 3.84) = 0.0928301454296329" "" --upper 3.84 1.5
check between_after_dashes 0 "     P(1 < X2 < 2.5) = 0.32596087355818" "" --between -- 1 2.5 3
check density_mode 0 "     f(3.84) = 0.0298468874830606" "" --density 3.84 1
# No wrong answer with status 0: malformed operands refused where the calculator's own reader
# would take them ("." as 0, "1e" as 1); a subnormal quantile printed with its digits; a df
# below the range named as such; an exponent of any length beyond the range; log10 quantiles
# that once printed their starting guess (every one is read back by quantile_roundtrip_cli.py;
# the values here against mpmath at 40 digits).
check mode_point_alone 1 "" "chi2calc-cli: x is not a number" --upper . 1
check mode_plus_point 1 "" "chi2calc-cli: x is not a number" --upper +. 1
check mode_exponent_cut 1 "" "chi2calc-cli: x is not a number" --lower 1e 1
check mode_exponent_sign_cut 1 "" "chi2calc-cli: x is not a number" --density 1E- 1
check mode_df_point 1 "" "chi2calc-cli: df is not a number" --upper 1 .
check mode_long_exponent 1 "" "chi2calc-cli: x is beyond the largest number, 1.19E4932" --upper 1e99999 1
check calculator_reads_2e 0 "     P(X2 < 2) = 0.84270" "" 2e 1
check calculator_point_rejected 1 "" "chi2calc-cli: $R" . 1
check df_below_range 1 "" "chi2calc-cli: df must be at least 1E-4900" --upper 2 1e-4960
check quantile_subnormal 0 "     x = 2E-4935" "" --quantile 1e-4935 2
check log10_quantile_far_upper 0 "     x = 4.60517018598809E4925" "" --quantile --upper --log10 -1e4925 1
check log10_quantile_below 2 "" "chi2calc-cli: the answer lies below the smallest extended number, 3.6E-4951." --quantile --log10 -4e4928 281
check log10_quantile_above 2 "" "chi2calc-cli: the answer lies above the largest extended number, 1.19E+4932." --quantile --upper --log10 -2.59e4931 1
check log10_quantile_near_0 0 "     x = 23418.2723030498" "" --quantile --log10 -1e-4949 100
# --bare: the number alone, in every mode; refused without one.
check bare_upper 0 "0.0500435212487051" "" --upper --bare 3.84 1
check bare_critical_value 0 "3.84145882069413" "" --bare --quantile --upper 0.05 1
check bare_log10 0 "-217150.339011999" "" --upper --log10 --bare 1e6 1
check bare_between 0 "0.228845252430321" "" --between --bare 1 2 3
check bare_density 0 "0.0298468874830606" "" --density --bare 3.84 1
check bare_needs_mode 64 "" "chi2calc-cli: --bare needs a mode*" --bare 3.84 1
check bare_not_with_test 64 "" "chi2calc-cli: --test takes only the test options*" --test --bare /dev/null
check log10_quantile_below_range 0 "     x = 461431.810654432" "" --quantile --log10 -1e-99999 100
check quantile_tiny_df_crawl 0 "     x = 6.50635564473747" "" --quantile --log -7e-842 1.477e-839
check quantile_tiny_df_coarse 0 "     x = 6.11420174052445" "" --quantile --upper .000000025 412e-8
check log10_far_below 0 "     log10 P(X2 >= 1000000) = -217150.339011999" "" --upper --log10 1000000 1
check ln_scale 0 "     ln P(X2 >= 1000000) = -500007.133547632" "" --log --upper 1000000 1
check quantile_of_log10 0 "     x = 23015.3553434503" "" --quantile --upper --log10 -5000 1
check quantile_complement_digits 0 "     x = 93.6687916148284" "" --quantile 0.999999999999999 10
check quantile_below_range 2 "" "chi2calc-cli: the answer lies below the smallest extended number, 3.6E-4951." --quantile 1e-4940 1
check refused_log_not_negative 1 "" "chi2calc-cli: log10 P must be less than 0" --quantile --log10 0 3
check refused_b_not_above_a 1 "" "chi2calc-cli: b must be greater than a" --between 2 1 3
check refused_not_a_number 1 "" "chi2calc-cli: x is not a number" --upper nan 3
check refused_integrate_fraction 1 "" "chi2calc-cli: df must be a whole number from 1 with --integrate" --lower --integrate 3.84 1.5
check integrate_lower 0 "     P(X2 < 3.84) = 0.949956478751295" "" --lower --integrate 3.84 1
check usage_two_modes 64 "" "chi2calc-cli: choose one of --lower, --upper, --between and --density*" --between --density 1 2 3
check usage_log_without_mode 64 "" "chi2calc-cli: --log10 and --log need a mode*" --log10 3.84 1
check usage_integrate_between 64 "" "chi2calc-cli: --integrate goes with --lower, --upper or --quantile*" --integrate --between 1 2 3
check usage_between_operands 64 "" "chi2calc-cli: expected 3 operands*" --between 1 2
check stats_method_quantile 0 "     x = 3.84145882069413" "method: Newton's method*" --quantile --upper --stats 0.05 1
check stats_closed_form_error 2 "" "method: none, no answer
chi2calc-cli: the answer lies below the smallest extended number, 3.6E-4951." --stats --quantile 0.5 1e-300
check rounded_to_one_deep 0 "     P(X2 >= 1E-4000) = 1" "chi2calc-cli: note: the value printed is rounded to 0 or 1 and is not exactly so; --log10 prints its logarithm" --upper 1e-4000 3
check subnormal_operand_echoed 0 "     f(9.99999999996053E-4941) = 3.9894228040222E2469" "" --density 1e-4940 1
# Fields split at tabs or runs of blanks; a line with the wrong number says so with its number.
out=$(printf '3.84 1\n  3.84 \t 1 \n1\t2\t3\n-1 3\n' | "$cli" --batch --upper 2>"$tmp_err"); st=$?
expect_batch="     P(X2 >= 3.84) = 0.0500435212487051
     P(X2 >= 3.84) = 0.0500435212487051
$R
     P(X2 >= -1) = 1"
if [ "$st" = 1 ] && [ "$out" = "$expect_batch" ] && [ "$(cat "$tmp_err")" = "chi2calc-cli: line 3: 3 fields, 2 expected" ]; then
  pass=$((pass + 1)); else fail=$((fail + 1)); printf 'FAIL batch fields (status %s)\n%s\n%s\n' "$st" "$out" "$(cat "$tmp_err")"; fi
# --bare in a batch: one number a line, a refused line in its place as without --bare.
out=$(printf '3.84 1\nx 1\n-1 3\n' | "$cli" --batch --upper --bare 2>"$tmp_err"); st=$?
expect_batch="0.0500435212487051
$R
1"
if [ "$st" = 1 ] && [ "$out" = "$expect_batch" ] && [ "$(cat "$tmp_err")" = "chi2calc-cli: line 2: x is not a number" ]; then
  pass=$((pass + 1)); else fail=$((fail + 1)); printf 'FAIL batch bare (status %s)\n%s\n%s\n' "$st" "$out" "$(cat "$tmp_err")"; fi
# A rounded probability gets one note for the whole batch.
out=$(printf '1000000 1\n1e20 2\n3.84 1\n' | "$cli" --batch --upper 2>"$tmp_err"); st=$?
if [ "$st" = 0 ] && [ "$(cat "$tmp_err")" = "chi2calc-cli: note: 2 lines print a value rounded to 0 or 1 that is not exactly so; --log10 prints their logarithms" ]; then
  pass=$((pass + 1)); else fail=$((fail + 1)); printf 'FAIL batch rounded note (status %s)\n%s\n' "$st" "$(cat "$tmp_err")"; fi
# Counts asked for that cannot be written are an error too.
"$cli" --stats 3.84 1 >/dev/null 2>/dev/full; st=$?
if [ "$st" = 74 ]; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "FAIL --stats to a full stderr: status $st"; fi

out=$(printf '0.95\t3\n0.05\t2\n2\t1\n' | "$cli" --batch --quantile --upper 2>/dev/null); st=$?
expected_q="     x = 0.351846317749271
     x = 5.99146454710798
$R"
if [ "$st" = 1 ] && [ "$out" = "$expected_q" ]; then pass=$((pass + 1)); else
  fail=$((fail + 1)); printf 'FAIL batch quantiles (status %s)\n%s\n' "$st" "$out"; fi

# expect NAME ACTUAL WANTED
expect() {
  if [ "$2" = "$3" ]; then pass=$((pass + 1)); else
    fail=$((fail + 1)); printf 'FAIL %s\n  got  [%s]\n  want [%s]\n' "$1" "$2" "$3"; fi
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp" "$tmp_err"' EXIT

# Output that cannot be written is an error (74) with the system's reason, never a success.
for mode in single batch; do
  args=(3.84 1); [ $mode = batch ] && args=(--batch)
  printf '3.84\t1\n' >"$tmp/in"
  "$cli" "${args[@]}" <"$tmp/in" >/dev/full 2>"$tmp/err"; st=$?
  expect "$mode /dev/full" "$st $(cat "$tmp/err")" "74 chi2calc-cli: write error: No space left on device"
  "$cli" "${args[@]}" <"$tmp/in" >&- 2>"$tmp/err"; st=$?
  expect "$mode closed stdout" "$st $(cat "$tmp/err")" "74 chi2calc-cli: write error: Bad file descriptor"
done
"$cli" --help >/dev/full 2>/dev/null; expect "help into /dev/full" $? 74
# A reader that has gone, with SIGPIPE ignored: the run stops at the failed write, it does not
# compute the rest.
yes "$(printf '3.84\t1')" | head -200000 >"$tmp/many"
( trap '' PIPE; "$cli" --batch <"$tmp/many" 2>"$tmp/err" | head -1 >/dev/null; echo "${PIPESTATUS[0]}" >"$tmp/st" )
expect "reader gone, SIGPIPE ignored" "$(cat "$tmp/st") $(cat "$tmp/err")" "74 chi2calc-cli: write error: Broken pipe"
# With SIGPIPE at its default the program dies by it, as filters do.
"$cli" --batch <"$tmp/many" 2>/dev/null | head -1 >/dev/null
expect "reader gone, SIGPIPE default" "${PIPESTATUS[0]}" 141

# Read errors are reported (74), the lines before them keep their output.
"$cli" --batch </ >"$tmp/out" 2>"$tmp/err"; st=$?
expect "stdin a directory" "$st $(cat "$tmp/err")" "74 chi2calc-cli: read error: Is a directory"
"$cli" --batch <&- >"$tmp/out" 2>"$tmp/err"; st=$?
expect "stdin closed" "$st $(cat "$tmp/err")" "74 chi2calc-cli: read error: Bad file descriptor"

# A 5 MB line between two good ones: three output lines, in bounded memory; a 100 MB line of
# digits stays within a few MB too. (For 2 df, P = 1 − e^(−x/2): 0.42625 for x = 10/9, 0.97953
# for x = 70/9.)
{ printf '3.84\t1\n1.'; head -c 5000000 /dev/zero | tr '\0' '1'; printf '\t2\n3.84\t2\n'; } >"$tmp/long"
out=$("$cli" --batch <"$tmp/long"); st=$?
expect "5 MB line" "$st
$out" "0
     P(X2 < 3.84) = 0.94996
     P(X2 < 1.11111111111111) = 0.42625
     P(X2 < 3.84) = 0.85339"
# Lines that arrive in pieces through a pipe: a short one, and one that passes 256 characters
# only in its second piece (its first characters held, then converted as the rest comes).
out=$( { printf '3.8'; sleep 0.3; printf '4\t1\n1.'; sleep 0.3; head -c 1000 /dev/zero | tr '\0' '1'
         printf '\t2\n3.84\t2\n'; } | "$cli" --batch); st=$?
expect "lines in pieces" "$st
$out" "0
     P(X2 < 3.84) = 0.94996
     P(X2 < 1.11111111111111) = 0.42625
     P(X2 < 3.84) = 0.85339"
# Memory limits and peaks mean nothing for a sanitizer build, which maps terabytes of shadow.
sanitized=0
ldd "$cli" 2>/dev/null | grep -q libasan && sanitized=1
{ printf '7.'; head -c 100000000 /dev/zero | tr '\0' '7'; printf '\t2\n'; } >"$tmp/huge"
peak=$( { /usr/bin/time -f '%M' "$cli" --batch <"$tmp/huge" >"$tmp/out"; } 2>&1 | tail -1)
expect "100 MB line answered" "$(cat "$tmp/out")" "     P(X2 < 7.77777777777778) = 0.97953"
if [ $sanitized = 0 ]; then
  [ "$peak" -lt 10000 ] && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL 100 MB line took $peak KB"; }
fi
rm -f "$tmp/huge"

# A thread that cannot be created means fewer threads, not an abort.
if [ $sanitized = 0 ]; then
  out=$(ulimit -v 120000; "$cli" --threads 64 --plain-order 3e5 2 2>&1); st=$?
  expect "threads under a memory limit" "$st $out" "0      P(X2 < 300000) = 1.00000"
  out=$(printf '3.84\t1\n3.84\t2\n' | (ulimit -v 120000; "$cli" --batch --threads 256 2>&1)); st=$?
  expect "batch threads under a memory limit" "$st
$out" "0
     P(X2 < 3.84) = 0.94996
     P(X2 < 3.84) = 0.85339"
  # Memory that cannot be had, swept across the limits where it first fails: never an abort or
  # a signal; every output an in-order prefix of the unlimited run's, a shorter one with a
  # message and a non-zero status (71, "out of memory").
  awk 'BEGIN { for (i = 0; i < 40; i++) printf "%d.5\t%d\n", i % 9 + 1, i % 7 + 1 }' >"$tmp/mixed"
  printf '1e5\t3\n3e18\t2\n1e20\t1\n' >>"$tmp/mixed"
  "$cli" --batch <"$tmp/mixed" >"$tmp/full"
  swept=0 bad=0
  for kb in $(seq 6000 1000 120000); do
    for threads in 1 2 8 16; do
      (ulimit -v "$kb"; "$cli" --batch --threads "$threads" <"$tmp/mixed" >"$tmp/part" 2>"$tmp/err")
      st=$?
      swept=$((swept + 1))
      lines=$(wc -l <"$tmp/part")
      if [ $st -ge 128 ] || ! head -n "$lines" "$tmp/full" | cmp -s - "$tmp/part" ||
         { [ "$lines" -lt "$(wc -l <"$tmp/full")" ] && { [ $st = 0 ] || [ ! -s "$tmp/err" ]; }; } ||
         { [ $st = 71 ] && ! grep -qx 'chi2calc-cli: out of memory' "$tmp/err"; }; then
        bad=$((bad + 1)); echo "FAIL memory limit $kb KB, $threads threads: status $st, $lines lines"
      fi
    done
  done
  expect "memory limits swept ($swept runs) without an abort or a lost line" "$bad" 0
  # Memory that runs out on the threads (their stacks, the allocator's memory for each, the
  # lines' buffers) means fewer threads, down to this one alone: every line answered as one
  # thread answers it. Under each limit 16 threads and 1 thread against an unlimited run of
  # one thread, byte for byte: status, output, and standard error with its numbered reasons
  # and --stats lines.
  awk 'BEGIN { for (i = 0; i < 300; i++) { printf "%d.5\t%d\n", i % 9 + 1, i % 7 + 1
                 if (i % 50 == 7) print "1 2 3"; if (i % 60 == 3) print "0\t1" } }' >"$tmp/lines"
  cat "$tmp/mixed" >>"$tmp/lines"
  # run_limited KB ARGS...: the status, output and standard error of a run on $tmp/lines
  run_limited() {
    local kb=$1; shift
    (if [ "$kb" != none ]; then ulimit -v "$kb"; fi
     "$cli" "$@" <"$tmp/lines" >"$tmp/lim_out" 2>"$tmp/lim_err"; echo "status $?"
     cat "$tmp/lim_out"; echo "standard error:"; cat "$tmp/lim_err")
  }
  for mode in "--batch" "--batch --upper --stats"; do
    whole=$(run_limited none $mode --threads 1)
    for kb in 24000 40000 48000 64000 100000 131072; do
      for threads in 1 16; do
        got=$(run_limited $kb $mode --threads $threads)
        if [ "$got" = "$whole" ]; then pass=$((pass + 1)); else
          fail=$((fail + 1)); echo "FAIL $mode, $threads threads, ulimit -v $kb: differs from one thread"
          diff <(echo "$whole") <(echo "$got") | head -6; fi
      done
    done
  done
else
  echo "SKIP memory limits: sanitizer build"
fi

# Ctrl-C. Background jobs of a script start with SIGINT ignored, and an ignored SIGINT stays
# ignored (checked below); env --default-signal gives the program a normal one. The status is
# read by Python, which tells death by a signal (-2) from an exit code.
cat >"$tmp/died_by.py" <<'PY'
import signal, subprocess, sys, time
delay, argv = float(sys.argv[1]), sys.argv[2:]
p = subprocess.Popen(argv, stdin=sys.stdin, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                     restore_signals=True, preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
time.sleep(delay)
start = time.monotonic()
p.send_signal(signal.SIGINT)
try:
    out, _ = p.communicate(timeout=20)
finally:
    p.kill()  # never left behind, whatever happened
took = time.monotonic() - start
print(p.returncode, "quick" if took < 2 else "slow %.1f s" % took)
sys.stdout.write(out.decode())
PY
died_by() {  # runs the program on this stdin; prints its fate after SIGINT at $1 s, and stdout
  python3 "$tmp/died_by.py" "$@"
}
got=$(died_by 0.5 "$cli" --plain-order 1e9 2 </dev/null)
expect "ctrl-c single long run" "$got" "-2 quick"
mkfifo "$tmp/fifo"
( printf '3.84\t1\n1e'; sleep 4 ) >"$tmp/fifo" &
got=$(died_by 0.5 "$cli" --batch <"$tmp/fifo")
expect "ctrl-c on a half line" "$got" "-2 quick
     P(X2 < 3.84) = 0.94996"
( printf '3.84\t1\n1e9\t2\n3.84\t2\n'; sleep 4 ) >"$tmp/fifo" &
got=$(died_by 0.7 "$cli" --batch --plain-order --threads 2 <"$tmp/fifo")
expect "ctrl-c during a long batch line" "$got" "-2 quick
     P(X2 < 3.84) = 0.94996"
( printf '3.84\t1\n'; sleep 4 ) >"$tmp/fifo" &
got=$(died_by 0.5 "$cli" --batch <"$tmp/fifo")
expect "ctrl-c while waiting for input" "$got" "-2 quick
     P(X2 < 3.84) = 0.94996"
wait
# Ctrl-C while the output is blocked by a reader that never reads: the program still ends at
# once by SIGINT, within a second (what it could not write is lost, as the lines not yet
# computed are).
awk 'BEGIN { for (i = 0; i < 300000; i++) printf "3.84\t1\n" }' >"$tmp/lots"
got=$(python3 - "$cli" "$tmp/lots" <<'PY'
import signal, subprocess, sys, time
p = subprocess.Popen([sys.argv[1], "--batch"], stdin=open(sys.argv[2]), stdout=subprocess.PIPE,
                     stderr=subprocess.DEVNULL,
                     preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
time.sleep(1.5)  # by then the pipe (64 KB) is full and the writer blocked
start = time.monotonic()
p.send_signal(signal.SIGINT)
try:
    p.wait(timeout=10)  # without reading a byte
except subprocess.TimeoutExpired:
    p.kill()
    p.wait()
took = time.monotonic() - start
print(p.returncode, "quick" if took < 1 else "slow %.1f s" % took)
PY
)
expect "ctrl-c with the output blocked" "$got" "-2 quick"
# --stats lines that cannot be written: the batch says so by its status.
printf '3.84\t1\n' | "$cli" --batch --stats >/dev/null 2>/dev/full; st=$?
expect "batch --stats to a full stderr" "$st" 74
got=$(python3 - "$cli" <<'PY'
import signal, subprocess, sys, time
p = subprocess.Popen([sys.argv[1], "--plain-order", "3e6", "2"], stdout=subprocess.PIPE,
                     preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_IGN))
time.sleep(0.3)
p.send_signal(signal.SIGINT)
out, _ = p.communicate(timeout=60)
print(p.returncode, out.decode().strip())
PY
)
expect "an ignored SIGINT stays ignored" "$got" "0 P(X2 < 3000000) = 1.00000"
# SIGTERM and SIGHUP end a batch as Ctrl-C does: the lines finished are written in order, then
# the program dies by that signal (a shell sees 128 + its number). A SIGHUP ignored at start
# (nohup) stays ignored: the batch runs to its end. timeout sends the signal after 1.5 s, while
# the batch computes a line of minutes (1e9 in the plain order, a finished line after it) or
# waits for more input; its -k marks a hang. The lines wanted are those of a run left alone.
long_line() { printf '3.84\t1\n1e9\t2\n3.84\t2\n'; }
slow_input() { printf '3.84\t1\n'; sleep 3; printf '3.84\t2\n'; }
printf '3.84\t1\n3.84\t2\n' | "$cli" --batch >"$tmp/whole"
while read -r signal feed wrapper want_status want_lines; do
  wrap=(); [ "$wrapper" = - ] || wrap=("$wrapper")
  got=$("$feed" | timeout -k 30 --preserve-status -s "$signal" 1.5 "${wrap[@]}" "$cli" --batch --plain-order 2>/dev/null)
  st=$?
  expect "SIG$signal during $feed, wrapper $wrapper" "$st
$got" "$want_status
$(head -n "$want_lines" "$tmp/whole")"
done <<'EOF'
INT  long_line  -     130 1
TERM long_line  -     143 1
HUP  long_line  -     129 1
TERM slow_input -     143 1
HUP  slow_input nohup 0   2
EOF

# Batch: one line out for each line in, in order, going on after rejections and errors; the
# status is the worst of its lines.
batch_out=$(printf '3.84\t1\n0\t1\n1\t3212\n3.84\t2\r\nno tab\n' | "$cli" --batch 2>/dev/null); status=$?
expect "batch" "$status
$batch_out" "2
     P(X2 < 3.84) = 0.94996
$R
Floating point overflow.
     P(X2 < 3.84) = 0.85339
$R"
printf '3.84\t1\n0\t1\n' | "$cli" --batch >/dev/null; expect "batch status refused" $? 1
printf '3.84\t1\n5\t3\n' | "$cli" --batch >/dev/null; expect "batch status results" $? 0
printf '3.84\t1\n' | "$cli" --batch --threads 300 >/dev/null 2>&1; expect "batch threads limit" $? 64
# One counts line per input line, in order, a refused line saying so.
batch_stats=$(printf '1\t2\n0\t1\n1\t3212\n' | "$cli" --batch --stats 2>&1 >/dev/null)
expect "batch stats" "$batch_stats" "rules=6 steps=3 pieces=2 depth=1
refused
rules=54 steps=27 pieces=14 depth=9"
# Lines with different df on several workers: the same lines as single runs, in input order.
: >"$tmp/in"; : >"$tmp/want"
for i in $(seq 1 300); do
  x="$((i % 37 + 1)).$((i % 7))"; df=$((i % 29 + 1))
  [ $((i % 50)) = 0 ] && df=0
  printf '%s\t%s\n' "$x" "$df" >>"$tmp/in"
  "$cli" "$x" "$df" >>"$tmp/want" 2>/dev/null || echo "$R" >>"$tmp/want"
done
for threads in 1 2 5; do
  "$cli" --batch --threads $threads <"$tmp/in" >"$tmp/got"
  if cmp -s "$tmp/got" "$tmp/want"; then pass=$((pass + 1)); else
    fail=$((fail + 1)); echo "FAIL batch with $threads workers differs from single runs"; diff "$tmp/got" "$tmp/want" | head -5; fi
done

# A locale with a decimal comma, built into a private directory when the system has none.
locdir=$(mktemp -d)
if localedef -i de_DE -f UTF-8 "$locdir/de_DE.UTF-8" >/dev/null 2>&1; then
  run_env=(LOCPATH="$locdir" LC_ALL=de_DE.UTF-8)
  check comma_locale 0 "     P(X2 < 3,84) = 0,94996" "" 3,84 1
  check comma_locale_refuses_point 1 "" "chi2calc-cli: 設定された値が不適切です" 3.84 1
  check comma_locale_bare 0 "0,0298468874830606" "" --density --bare 3,84 1
  run_env=(LOCPATH="$locdir" LC_ALL= LC_NUMERIC=de_DE.UTF-8)
  check lc_numeric 0 "     P(X2 < 3,84) = 0,94996" "" 3,84 1
  run_env=()
else
  echo "SKIP comma locale: localedef could not build de_DE.UTF-8"
fi
rm -rf "$locdir" /tmp/cli_err.$$

echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
