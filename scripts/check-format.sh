#!/usr/bin/env bash
# Checks that every C++ file of the tree is formatted as .clang-format says, with Debian 12's
# clang-format 14 (installed by scripts/install-deps.sh); prints the files that are not.
# scripts/check-format.sh --fix formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(command -v clang-format-14 || true)
[ -n "$tool" ] || { echo "check-format: clang-format-14 is missing (scripts/install-deps.sh)"; exit 1; }
mapfile -t files < <(find engine core ui app cli tests bench \( -name '*.cpp' -o -name '*.h' \) -type f | sort)
if [ "${1:-}" = --fix ]; then
  "$tool" -i "${files[@]}"
  exit 0
fi
unformatted=0
for f in "${files[@]}"; do
  if ! "$tool" --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f"
    unformatted=1
  fi
done
[ $unformatted = 0 ] && echo "all ${#files[@]} files formatted"
exit $unformatted
