#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests and the window need and is
# missing. Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libboost-math-dev
  clang libclang-rt-14-dev
  qt6-base-dev libgl-dev
  fonts-horai-umefont fonts-ipafont-gothic fontconfig qt6-translations-l10n
  xvfb xauth openbox x11-utils x11-xserver-utils xdotool
  dbus dbus-x11 at-spi2-core python3 python3-pyatspi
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
