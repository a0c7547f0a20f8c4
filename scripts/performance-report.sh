#!/usr/bin/env bash
# Writes docs/performance.md from the benchmark: builds (scripts/build.sh: CHI2_BUILD_DIR,
# CHI2_BUILD_TYPE), runs chi2bench (some five minutes), bench/cli_throughput.sh, the
# distribution window's benchmarks and bench/peers.sh (R and SciPy where present), and turns
# their output into tables. Run it on a quiet machine; nothing else should take the cores.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${CHI2_BUILD_DIR:-build}
build_type=${CHI2_BUILD_TYPE:-Release}
bash scripts/build.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build_dir"/bin/chi2bench --benchmark_out="$work/bench.json" --benchmark_out_format=json \
  >/dev/null
# CHI2_BASELINE_CLI: an earlier build's chi2calc-cli, measured beside this one where a figure
# is to be compared (bench/cli_throughput.sh).
bash bench/cli_throughput.sh "$build_dir"/bin/chi2calc-cli "${CHI2_BASELINE_CLI:-}" >"$work/throughput.txt"
"$build_dir"/bin/chi2bench-explorer 30 >"$work/explorer.txt" 2>/dev/null
python3 bench/explorer_startup.py "$build_dir"/bin/chi2calc-explorer 10 >"$work/startup.txt"
# R and numpy/SciPy where present (scripts/install-peers.sh), per value and end to end
bash bench/peers.sh "$build_dir"/bin/chi2calc-cli >"$work/peers.txt"
model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
machine="${model:-unknown processor}, $(nproc) cores"
python3 scripts/performance_report.py "$work/bench.json" "$work/throughput.txt" "$machine" \
  "$build_type" "$work/explorer.txt" "$work/startup.txt" "$work/peers.txt" >"$work/performance.md"
mv "$work/performance.md" docs/performance.md
echo "docs/performance.md written"
