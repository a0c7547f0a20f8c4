#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests and the window need and is
# missing. Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  # build: the programs need only these (the distribution window draws SVG with Qt's SVG
  # module and compiles its English and Japanese texts with Qt Linguist's tools)
  g++ cmake make qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-l10n-tools
  # the window's typeface (the one its layout measures, IPAPGothic as the fallback) and Qt's
  # own texts in Japanese
  fonts-horai-umefont fonts-ipafont-gothic fontconfig qt6-translations-l10n
  # tests: GoogleTest, Boost.Math's headers as the reference, Google Benchmark; clang's
  # libFuzzer and sanitizer runtimes; /usr/bin/time for peak memory
  libgtest-dev libgmock-dev libboost-dev libbenchmark-dev clang libclang-rt-14-dev time
  # the source format check
  clang-format-14
  # the end-to-end test: X server, window manager, synthetic input, X tools, accessibility bus
  # and the clipboard read back
  xvfb openbox xdotool x11-utils x11-xserver-utils dbus at-spi2-core python3 python3-pyatspi xclip
  # the package checks
  dpkg-dev lintian appstream desktop-file-utils man-db
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
