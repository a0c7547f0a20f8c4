#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/ (extra arguments go to
# CMake's configure step, e.g. -DCHI2_SANITIZE=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${CHI2_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=${CHI2_BUILD_TYPE:-Release} "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
