#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs every
# test there but the two longest end-to-end tests of the distribution window, which the normal
# run has just passed (under the sanitizers they alone would take some 20 minutes of CI's 90;
# the window's other end-to-end tests, its Power page's among them, run here). Qt's and
# fontconfig's one-time allocations that live until exit are not leaks of ours:
# scripts/lsan.supp names them.
set -euo pipefail
cd "$(dirname "$0")/.."
export CHI2_BUILD_DIR=build-asan CHI2_BUILD_TYPE=RelWithDebInfo CHI2_FUZZ_SECONDS=0
export CHI2_CTEST_EXCLUDE='^(explorer_e2e|explorer_table_e2e)$'
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
bash scripts/test.sh -DCHI2_SANITIZE=ON -DCHI2_BUILD_BENCH=OFF
