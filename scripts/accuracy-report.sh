#!/usr/bin/env bash
# Writes docs/accuracy.md: ChiSquareProb against Boost.Math's gamma_p over the test grid.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build/bin/accuracy_report > docs/accuracy.md
echo "docs/accuracy.md written"
