#!/usr/bin/env bash
# Installs the peers the performance report measures this program beside, from Debian: R
# (Rscript) and numpy with SciPy. Not needed to build or test; idempotent.
set -euo pipefail
missing=()
command -v Rscript >/dev/null || missing+=(r-base-core)
# Debian's own Python, which the report runs for them (another python3 may come first on PATH)
/usr/bin/python3 -c 'import numpy, scipy.special' 2>/dev/null || missing+=(python3-numpy python3-scipy)
if ((${#missing[@]})); then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
echo "peers present: Rscript $(Rscript --version 2>&1 | head -1 | grep -o '[0-9.]*' | head -1), scipy $(/usr/bin/python3 -c 'import scipy; print(scipy.__version__)')"
