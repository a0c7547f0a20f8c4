#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, then fuzzes each fuzz target for a few
# seconds (CHI2_FUZZ_SECONDS, default 5; 0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh "$@"
# CHI2_CTEST_EXCLUDE: a regular expression of tests to leave out (the sanitizer run's).
ctest --test-dir "${CHI2_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)" \
  ${CHI2_CTEST_EXCLUDE:+-E "$CHI2_CTEST_EXCLUDE"}
seconds=${CHI2_FUZZ_SECONDS:-5}
if [ "$seconds" != 0 ]; then
  bash scripts/fuzz.sh "$seconds"
fi
