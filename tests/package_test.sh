#!/usr/bin/env bash
# The Debian packages as a packager and a user meet them: cpack builds them, lintian finds no
# error, their contents validate (desktop entry, AppStream metainfo, manual pages), their
# control fields are right; as root in the normal build they are installed, run from /usr/bin
# and removed again.
#   package_test.sh BUILD_DIR normal|sanitized
set -u
build=$(realpath "$1")
mode=${2:-normal}
work=$(mktemp -d)
installed=0
cleanup() {
  [ $installed = 1 ] && apt-get purge -y -qq chi2calc chi2calc-cli >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
pass=0 fail=0
expect() {  # NAME ACTUAL EXPECTED
  if [ "$2" = "$3" ]; then pass=$((pass + 1)); else
    fail=$((fail + 1)); printf 'FAIL %s\n  got  [%s]\n  want [%s]\n' "$1" "$2" "$3"; fi
}
for tool in cpack lintian dpkg-deb desktop-file-validate appstreamcli man; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; [ "${CI:-}" = true ] && exit 1; exit 77; }
done

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; echo "0 passed, 1 failed"; exit 1; }
gui=$(ls "$work"/out/chi2calc_*.deb 2>/dev/null | head -1)
cli=$(ls "$work"/out/chi2calc-cli_*.deb 2>/dev/null | head -1)
expect "two packages" "$([ -f "$gui" ] && [ -f "$cli" ] && echo both)" both
arch=$(dpkg --print-architecture)
for deb in "$gui" "$cli"; do
  name=$(dpkg-deb -f "$deb" Package)
  expect "$name section" "$(dpkg-deb -f "$deb" Section)" math
  expect "$name architecture" "$(dpkg-deb -f "$deb" Architecture)" "$arch"
  [[ $(dpkg-deb -f "$deb" Depends) == *libc6* ]] && pass=$((pass + 1)) ||
    { fail=$((fail + 1)); echo "FAIL $name: shared-library dependencies not computed"; }
  # Errors fail; the sanitizer build's binaries carry what lintian warns of, not errors.
  lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1
  expect "$name lintian errors" "$(grep -c '^E:' "$work/lintian.log")" 0
  grep '^E:' "$work/lintian.log" | head -5
  dpkg-deb -x "$deb" "$work/root"
done
[[ $(dpkg-deb -f "$gui" Depends) == *"fonts-horai-umefont | fonts-ipafont-gothic"* ]] &&
  pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL fonts not a dependency"; }
root=$work/root/usr
for app in Calculator Explorer; do
  desktop-file-validate "$root/share/applications/org.chi2calc.$app.desktop"
  expect "$app desktop entry valid" $? 0
  appstreamcli validate --no-net "$root/share/metainfo/org.chi2calc.$app.metainfo.xml" >"$work/as.log" 2>&1
  expect "$app metainfo valid" $? 0
done
for page in chi2calc chi2calc-cli chi2calc-explorer; do
  out=$(MANWIDTH=80 man -l "$root/share/man/man1/$page.1.gz" 2>&1)
  expect "man page $page opens" "$(printf '%s\n' "$out" | grep -c '^NAME')" 1
done
for pkg in chi2calc chi2calc-cli; do
  for f in copyright changelog.gz; do
    [ -s "$root/share/doc/$pkg/$f" ] && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL $pkg has no $f"; }
  done
done

if [ "$mode" = normal ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  if dpkg-query -W chi2calc-cli >/dev/null 2>&1; then
    echo "SKIP installing: chi2calc-cli is already installed on this machine"
  else
    installed=1
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$cli" "$gui" >"$work/apt.log" 2>&1
    expect "packages install" $? 0
    expect "installed chi2calc-cli" "$(/usr/bin/chi2calc-cli 3.84 1)" "     P(X2 < 3.84) = 0.94996"
    expect "installed version" "$(/usr/bin/chi2calc-cli --version)" "chi2calc-cli 1.0"
    [ -x /usr/bin/chi2calc ] && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL no /usr/bin/chi2calc"; }
    expect "installed chi2calc-explorer" "$(/usr/bin/chi2calc-explorer --version)" "chi2calc-explorer 1.0"
    apt-get purge -y -qq chi2calc chi2calc-cli >/dev/null 2>&1
    expect "packages removed" "$([ -e /usr/bin/chi2calc-cli ] && echo still || echo gone)" gone
    installed=0
  fi
fi
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
