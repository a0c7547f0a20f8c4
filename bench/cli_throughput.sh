#!/usr/bin/env bash
# chi2calc-cli --batch throughput and memory: lines per second for 200,000 trivial lines
# (3.84<TAB>1), for a mixed load (x uniform in 0.01–50, df 1–50; 50,000 lines) and for 200,000
# realistic p-values with --upper (df 1–100, x from the mean to 12 sd beyond it), on one thread
# and on all cores, and the peak memory for one line of 100 MB; then --test on a table of
# 1000 x 1000 counts (2.9 MB): its peak memory and time, also of a BASELINE build given (an
# earlier commit's chi2calc-cli, for a before and after in the same run).
#   bash bench/cli_throughput.sh [build/bin/chi2calc-cli [BASELINE]]
set -euo pipefail
cli=${1:-build/bin/chi2calc-cli}
baseline=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN { for (i = 0; i < 200000; i++) printf "3.84\t1\n" }' >"$work/trivial"
awk 'BEGIN { srand(20261215); for (i = 0; i < 50000; i++)
  printf "%.6f\t%d\n", 0.01 + rand() * 49.99, 1 + int(rand() * 50) }' >"$work/mixed"
awk 'BEGIN { srand(20261216); for (i = 0; i < 200000; i++) { df = 1 + int(rand() * 100)
  printf "%.6f\t%d\n", df + rand() * 12 * sqrt(2 * df), df } }' >"$work/upper"
rate() {  # FILE THREADS [MODE]
  local lines start end
  lines=$(wc -l <"$1")
  start=$(date +%s%N)
  "$cli" --batch ${3:-} --threads "$2" <"$1" >/dev/null || true
  end=$(date +%s%N)
  awk -v n="$lines" -v ns=$((end - start)) 'BEGIN { printf "%9.0f lines/s  (%.2f s)", n / (ns / 1e9), ns / 1e9 }'
}
cores=$(nproc)
for load in trivial mixed upper; do
  mode=; [ $load = upper ] && mode=--upper
  one=$(rate "$work/$load" 1 $mode); all=$(rate "$work/$load" "$cores" $mode)
  printf '%-8s 1 thread: %s   %s threads: %s\n' "$load" "$one" "$cores" "$all"
done
{ printf '7.'; head -c 100000000 /dev/zero | tr '\0' '7'; printf '\t2\n'; } >"$work/huge"
peak=$( { /usr/bin/time -f '%M' "$cli" --batch <"$work/huge" >/dev/null; } 2>&1 | tail -1)
echo "one 100 MB line: peak memory ${peak} KB"
awk 'BEGIN { srand(20261217); for (r = 0; r < 1000; r++) { line = ""
  for (c = 0; c < 1000; c++) line = line (c ? " " : "") (5 + int(rand() * 95)); print line } }' >"$work/table"
test_peak() {  # CLI LABEL
  local out
  out=$( { /usr/bin/time -f '%M %e' "$1" --test "$work/table" >/dev/null; } 2>&1 | tail -1)
  echo "--test, 1000 x 1000 table ($2): peak memory ${out% *} KB, ${out#* } s"
}
test_peak "$cli" "this build"
if [ -n "$baseline" ]; then test_peak "$baseline" "baseline"; fi
