#!/usr/bin/env bash
# Installs what is missing, builds the window programs alone, and starts the calculator
# (`run.sh explorer [OPTIONS]`: the distribution window).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target chi2calc chi2calc-explorer
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "chi2calc: no display available (DISPLAY is not set)." >&2
  echo "Start it from a desktop session, or try the command line: build/bin/chi2calc-cli 3.84 1" >&2
  exit 1
fi
if [ "${1:-}" = explorer ]; then
  shift
  exec build/bin/chi2calc-explorer "$@"
fi
exec build/bin/chi2calc "$@"
