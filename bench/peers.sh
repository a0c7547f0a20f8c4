#!/usr/bin/env bash
# This program beside the peers it finds (scripts/install-peers.sh installs them): R's pchisq
# and qchisq, SciPy's chdtrc and chdtri, per value on 10^6 values of each set
# (bench/peers/per_value.*), and end to end on a generated file of 10^6 realistic lines
# ("statistic df": df 1 to 100, x from the mean to 12 sd beyond it) to a file of p-values:
# chi2calc-cli --upper --batch --bare on 1, 2 and 8 threads (the outputs compared byte for
# byte) and the default line format, an Rscript and a numpy script; best of 3 wall-clock seconds
# and the peak memory of each. Lines for scripts/performance_report.py.
#   bash bench/peers.sh [build/bin/chi2calc-cli]
set -euo pipefail
cli=${1:-build/bin/chi2calc-cli}
here=$(dirname "$0")/peers
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
have_r=; command -v Rscript >/dev/null && have_r=1
have_py=; /usr/bin/python3 -c 'import numpy, scipy.special' 2>/dev/null && have_py=1
echo "peers R ${have_r:+$(Rscript -e 'cat(as.character(getRversion()))' 2>/dev/null)}"
echo "peers scipy ${have_py:+$(/usr/bin/python3 -c 'import numpy, scipy; print(numpy.__version__ + "/" + scipy.__version__)')}"
[ -n "$have_r" ] && Rscript "$here/per_value.R"
[ -n "$have_r" ] && Rscript "$here/table_tests.R"
[ -n "$have_py" ] && /usr/bin/python3 "$here/per_value.py"
awk 'BEGIN { srand(20261218); for (i = 0; i < 1000000; i++) { df = 1 + int(rand() * 100)
  printf "%.6f %d\n", df + rand() * 12 * sqrt(2 * df), df } }' >"$work/in"
best() {  # LABEL OUT COMMAND...: best of 3 seconds and its peak memory
  local label=$1 out=$2 best_s= best_kb= s kb
  shift 2
  for _ in 1 2 3; do
    read -r s kb < <( { /usr/bin/time -f '%e %M' "$@" <"$work/in" >"$out"; } 2>&1 | tail -1)
    if [ -z "$best_s" ] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then
      best_s=$s best_kb=$kb
    fi
  done
  echo "end_to_end $label $best_s $best_kb"
}
best chi2calc_bare_1 "$work/bare1" "$cli" --upper --batch --bare --threads 1
best chi2calc_bare_2 "$work/bare2" "$cli" --upper --batch --bare --threads 2
best chi2calc_bare_8 "$work/bare8" "$cli" --upper --batch --bare --threads 8
best chi2calc_lines_2 "$work/lines2" "$cli" --upper --batch --threads 2
if cmp -s "$work/bare1" "$work/bare2" && cmp -s "$work/bare1" "$work/bare8"; then
  echo "threads identical"
else
  echo "threads differ"
fi
[ -n "$have_r" ] && best R "$work/r" Rscript "$here/upper_batch.R" /dev/stdin /dev/stdout
[ -n "$have_py" ] && best numpy "$work/py" /usr/bin/python3 "$here/upper_batch.py" /dev/stdin /dev/stdout
exit 0
