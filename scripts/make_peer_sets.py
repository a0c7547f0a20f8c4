#!/usr/bin/env python3
"""Reference values for the four sets on which the program is measured against its peers
(docs/performance.md): the upper tail and the upper quantile, for realistic df (1 to 100) and
for large df (10^4 to 10^7), at x from the mean to the mean plus 12 standard deviations.

    python3 scripts/make_peer_sets.py > tests/data/peer_sets.tsv
    python3 scripts/make_peer_sets.py --set NAME   # one set alone (rows only), to run them apart

Q(a, z) with a = df/2 and z = x/2 at 40 digits by make_reference.py's tails (mpmath's gammainc
gives up for large a), at x as the program reads it (the operand text rounded to a 64-bit significand). A
quantile row takes p = Q(x0) rounded to 20 digits and the x whose upper tail is that p exactly
(as the program reads it): one Newton step from x0, x* = x0 + (Q(x0) − p)/f(x0), whose error,
some (10^-19·x)^2 times f'/f, is far below the digits written.
"""
import random
import sys

import mpmath
from mpmath import mp, mpf

from make_reference import read_ld, tails

SETS = [  # name, df range, how many, seed
    ("upper-realistic", "realistic", 45000, 1),
    ("upper-large", "large", 5000, 2),
    ("quantile-upper-realistic", "realistic", 45000, 3),
    ("quantile-upper-large", "large", 5000, 4),
]
DIGITS = 26  # written: enough to tell the 64-bit rounding but within 10^-6 of a unit of a midpoint


def upper(a, z):
    return tails(a, z, 40)[1]


def density(a, x):
    return mpmath.exp((a - 1) * mpmath.log(x) - x / 2 - a * mpmath.log(2) - mpmath.loggamma(a))


def text(v, digits):
    return mpmath.nstr(v, digits, min_fixed=-4, max_fixed=digits, strip_zeros=False)


def header():
    print("# Reference values for the sets measured beside the peers, 26 significant digits.")
    print("# Made by: python3 scripts/make_peer_sets.py > tests/data/peer_sets.tsv")
    print(f"# with mpmath {mpmath.__version__}, Q(a, z) to 40 digits (make_reference.py's tails).")
    print("# Columns (tab-separated): set  operand  df  value")
    print("#   upper-*           x  df  P(X2 >= x)")
    print("#   quantile-upper-*  p  df  x with P(X2 >= x) = p")
    print("# Operands stand for their values rounded to a 64-bit significand.")


def rows(name, kind, count, seed):
    rng = random.Random(20261216 + seed)
    for _ in range(count):
        if kind == "realistic":
            df = rng.randint(1, 100)
        else:
            df = round(10 ** rng.uniform(4, 7))
        a = mpf(df) / 2
        x0_text = "%.15g" % (df + rng.uniform(0, 12) * (2 * df) ** 0.5)
        x0 = read_ld(x0_text)
        q0 = upper(a, x0 / 2)
        if name.startswith("upper"):
            print(f"{name}\t{x0_text}\t{df}\t{text(q0, DIGITS)}")
            continue
        p_text = mpmath.nstr(q0, 20, min_fixed=-4, max_fixed=0)
        p = read_ld(p_text)
        if not (0 < p < 0.5):
            continue
        x = x0 + (q0 - p) / density(a, x0)
        print(f"{name}\t{p_text}\t{df}\t{text(x, DIGITS)}")


def main():
    mp.dps = 40
    if len(sys.argv) == 3 and sys.argv[1] == "--set":
        rows(*next(s for s in SETS if s[0] == sys.argv[2]))
        return
    header()
    for s in SETS:
        rows(*s)


if __name__ == "__main__":
    main()
