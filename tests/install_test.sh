#!/usr/bin/env bash
# cmake --install puts the programs, the desktop entry, the metainfo, the icons and the manual
# pages where a desktop and man look for them.
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "0 passed, 1 failed"; exit 1; }
pass=0 fail=0
files=(bin/chi2calc bin/chi2calc-cli bin/chi2calc-explorer
       share/applications/org.chi2calc.Calculator.desktop share/applications/org.chi2calc.Explorer.desktop
       share/metainfo/org.chi2calc.Calculator.metainfo.xml share/metainfo/org.chi2calc.Explorer.metainfo.xml
       share/icons/hicolor/scalable/apps/chi2calc.svg
       share/man/man1/chi2calc.1.gz share/man/man1/chi2calc-cli.1.gz share/man/man1/chi2calc-explorer.1.gz)
for size in 16 32 48 64 128 256; do files+=(share/icons/hicolor/${size}x${size}/apps/chi2calc.png); done
for f in "${files[@]}"; do
  if [ -s "$prefix/$f" ]; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "FAIL missing $f"; fi
done
# Each PNG has the size its folder says.
for size in 16 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/chi2calc.png
  got=$(od -An -tu1 -j16 -N8 "$png" 2>/dev/null | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$got" = "${size}x$size" ] && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL icon $size is $got"; }
done
for entry in Calculator:chi2calc Explorer:chi2calc-explorer; do
  desktop=$prefix/share/applications/org.chi2calc.${entry%%:*}.desktop
  grep -qx "Exec=${entry#*:}" "$desktop" && grep -qx 'Icon=chi2calc' "$desktop" &&
    pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL desktop entry $desktop"; }
done
grep -qx 'Categories=Education;Science;Math;' "$prefix/share/applications/org.chi2calc.Explorer.desktop" &&
  grep -qx 'Name\[ja\]=カイ二乗分布' "$prefix/share/applications/org.chi2calc.Explorer.desktop" &&
  pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL the distribution window's entry"; }
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
