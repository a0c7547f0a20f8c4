#!/usr/bin/env bash
# compare-binaries.sh OLD_CLI NEW_CLI: a refactoring's proof that the output did not move.
# Runs both command-line programs over every input of the reference files, in every mode
# with --stats (standard output and standard error), and every test report (text, JSON,
# verbose, G, Fisher) over the table reference's tables and some faulty ones; prints each
# difference and exits 1 if there is one.
set -uo pipefail
cd "$(dirname "$0")/.."
old=$1 new=$2
ref=tests/data/chisquare_reference.tsv
differ=0
compare() { # label, then the command's words after the program
  local label=$1; shift
  local a b
  a=$("$old" "$@" 2>&1 <"$input"; echo "exit $?")
  b=$("$new" "$@" 2>&1 <"$input"; echo "exit $?")
  if [ "$a" != "$b" ]; then
    echo "DIFFERENT: $label"
    diff <(echo "$a") <(echo "$b") | head -6
    differ=1
  fi
}
input=$(mktemp)
trap 'rm -f "$input"' EXIT
for mode_name in lower upper density between quantile quantile-upper quantile-log10 \
  quantile-upper-log10; do
  awk -F'\t' -v m="$mode_name" '!/^#/ && $1 == m {
      if (m == "between") print $2, $3, $4; else print $2, $3 }' "$ref" >"$input"
  case $mode_name in
    lower) modes=("" "--lower" "--lower --log10" "--lower --log" "--lower --integrate") ;;
    upper) modes=("--upper" "--upper --log10" "--upper --log" "--upper --integrate") ;;
    density) modes=("--density" "--density --log10" "--density --log") ;;
    between) modes=("--between" "--between --log10") ;;
    quantile) modes=("--quantile") ;;
    quantile-upper) modes=("--quantile --upper") ;;
    quantile-log10) modes=("--quantile --log10") ;;
    quantile-upper-log10) modes=("--quantile --upper --log10") ;;
  esac
  for m in "${modes[@]}"; do
    # shellcheck disable=SC2086
    compare "$mode_name [$m]" $m --batch --stats
  done
done
# The integrated quantiles where they take moments (df up to 100).
awk -F'\t' '!/^#/ && $1 == "quantile" && $3 <= 100 && $3 == int($3) { print $2, $3 }' "$ref" >"$input"
compare "quantile [--quantile --integrate]" --quantile --integrate --batch --stats
# Arguments on the command line, the extreme quantiles' file and refusals.
: >"$input"
while IFS=$'\t' read -r args _; do
  # shellcheck disable=SC2086
  compare "$args" $args
done < <(grep -v '^#' tests/data/extreme_quantiles.tsv)
for args in "1e-4960 2" "--quantile 1e-4935 2" "3 1e-4960" "3 0" "3 -1" "x 2" "3 2147483648" \
  "--upper 1e5000 4" "--upper --log10 1e4930 4" "--between 3 2 1" "--quantile 1 3" \
  "--quantile --log10 0 3" "--density 0 1" "--density 0 2" "1e-4951 1" "3.84 1" "--stats 20 30"; do
  # shellcheck disable=SC2086
  compare "$args" $args
done
# Table tests: the reference tables and some faulty ones, in every report.
tables=()
while IFS=$'\t' read -r _ _ table expected _; do
  tables+=("$table|$expected")
done < <(grep -v '^#' tests/data/table_test_reference.tsv)
tables+=("3 4|-" "1e30 1/1 1|-" "1O/10/20|-" "1,5;2/3;4|-" "a b/1 2/3 4|-" "|-" "0 0/0 0|-")
for t in "${tables[@]}"; do
  table=${t%%|*} expected=${t#*|}
  tr / '\n' <<<"$table" >"$input"
  for o in "" "--json" "--verbose" "--likelihood-ratio --json" "--no-correction --verbose" \
    "--fisher" "--fisher --json"; do
    extra=()
    [ "$expected" != - ] && extra=(--expected "$expected")
    # shellcheck disable=SC2086
    compare "test [$table] $o ${extra[*]}" --test $o "${extra[@]}"
  done
done
[ $differ = 0 ] && echo "identical"
exit $differ
