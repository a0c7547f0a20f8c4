#!/usr/bin/env bash
# Fuzzes each target for SECONDS (default 60) with libFuzzer under ASan and UBSan, starting
# from the seeds in tests/fuzz/corpus/. New corpus entries stay in build-fuzz/corpus/; an input
# that breaks a property is saved in build-fuzz/artifacts/ and makes the script fail: add it
# to tests/fuzz/corpus/<target>/ with the fix, as a regression case.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCHI2_FUZZ=ON -DCHI2_BUILD_GUI=OFF \
  -DCHI2_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)" >/dev/null
mkdir -p build-fuzz/artifacts
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
for target in text_to_extended text_to_integer calculate modes table; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  cp -n tests/fuzz/corpus/$target/* "$corpus"/ 2>/dev/null || true
  log=build-fuzz/fuzz_$target.log
  if build-fuzz/bin/fuzz_$target "$corpus" -max_total_time="$seconds" -max_len=256 \
      -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/$target- >"$log" 2>&1; then
    result=ok
  else
    result=FAILED; status=1
    grep -E 'ERROR|abort|SUMMARY|: "' "$log" | head -5
  fi
  runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
  printf '%-18s %s  %s runs in %s s, corpus %s entries\n' "$target" "$result" "${runs:-?}" \
    "$seconds" "$(ls "$corpus" | wc -l)"
done
exit $status
