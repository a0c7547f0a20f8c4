"""Per value, SciPy's chdtrc and chdtri (numpy arrays) over 10^6 values of each of the four sets
measured beside the peers (bench/peers.sh); prints "per_value scipy SET VALUES_PER_SECOND",
best of 3. Run with Debian's /usr/bin/python3."""
import time

import numpy as np
from scipy.special import chdtrc, chdtri

rng = np.random.default_rng(20261216)
n = 10**6
sets = {"realistic": rng.integers(1, 101, n).astype(float),
        "large": np.round(10 ** rng.uniform(4, 7, n))}


def best(f):
    times = []
    for _ in range(3):
        start = time.perf_counter()
        f()
        times.append(time.perf_counter() - start)
    return min(times)


for name, df in sets.items():
    x = df + rng.uniform(0, 12, n) * np.sqrt(2 * df)
    p = chdtrc(df, x)
    print(f"per_value scipy upper_tail_{name} {n / best(lambda: chdtrc(df, x)):.0f}")
    print(f"per_value scipy upper_quantile_{name} {n / best(lambda: chdtri(df, p)):.0f}")
