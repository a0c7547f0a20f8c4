#!/usr/bin/env bash
# The manual page and --help must not drift apart: the same options in both.
#   man_test.sh CHI2CALC_CLI MAN_PAGE
set -u
cli=$1 page=$2
options() { grep -oE -- '(^|[^a-z-])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' | sort -u; }
from_help=$("$cli" --help | options)
from_page=$(sed 's/\\-/-/g' "$page" | options)
if [ "$from_help" = "$from_page" ]; then
  echo "1 passed, 0 failed ($(echo $from_help))"
else
  echo "FAIL options differ"; diff <(echo "$from_help") <(echo "$from_page"); echo "0 passed, 1 failed"; exit 1
fi
