#!/usr/bin/env bash
# cmake --install puts the program, its desktop entry and its icon where desktops look.
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "0 passed, 1 failed"; exit 1; }
pass=0 fail=0
for f in bin/chi2calc bin/chi2calc-cli share/applications/chi2calc.desktop \
         share/icons/hicolor/32x32/apps/chi2calc.xpm; do
  if [ -s "$prefix/$f" ]; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "FAIL missing $f"; fi
done
grep -qx 'Exec=chi2calc' "$prefix/share/applications/chi2calc.desktop" && grep -qx 'Icon=chi2calc' "$prefix/share/applications/chi2calc.desktop" &&
  pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL desktop entry"; }
head -3 "$prefix/share/icons/hicolor/32x32/apps/chi2calc.xpm" | grep -q '"32 32 16 1"' &&
  pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL icon is not 32x32 in 16 colours"; }
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
