#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, then fuzzes each fuzz target for a few
# seconds (CHI2_FUZZ_SECONDS, default 5; 0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh "$@"
ctest --test-dir "${CHI2_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
seconds=${CHI2_FUZZ_SECONDS:-5}
if [ "$seconds" != 0 ]; then
  bash scripts/fuzz.sh "$seconds"
fi
