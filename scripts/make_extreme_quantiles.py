#!/usr/bin/env python3
"""Reference values for the quantiles at the ends of the extended range, where the command line
once hung, answered 0 or reported a wrong error.

    python3 scripts/make_extreme_quantiles.py > tests/data/extreme_quantiles.tsv

Each row: the command line's arguments and the x it must print (45 digits), or "below" where
the answer lies below the smallest extended number. Roots at x ≥ 1e-4900 are solved as in
scripts/make_reference.py (its incomplete gamma functions and safeguarded Newton at 64 digits);
below that, near 0, P(X2 < x) = (x/2)^a/Γ(a + 1)·(1 − a·(x/2)/(a + 1) + …) with a = df/2, so
x = 2·(P·Γ(a + 1))^(1/a) to far below a unit in the last place (the next term is some 10^-4900).
"""
import sys

import mpmath
from mpmath import mp, mpf

sys.path.insert(0, __file__.rsplit("/", 1)[0])
import make_reference as ref  # noqa: E402

CASES = [  # (arguments, side, P, df)
    ("--quantile 1e-4931 2002", "lower", "1e-4931", 2002),
    ("--quantile 1e-4931 3500", "lower", "1e-4931", 3500),
    ("--quantile 1e-4950 100000000", "lower", "1e-4950", 100000000),
    ("--quantile --upper 1e-300 2147483647", "upper", "1e-300", 2147483647),
    ("--quantile --upper 1e-4940 2147483647", "upper", "1e-4940", 2147483647),
    ("--quantile 1e-4930 2", "lower", "1e-4930", 2),
    ("--quantile 2e-4932 2", "lower", "2e-4932", 2),
    ("--quantile 1e-4935 3", "lower", "1e-4935", 3),
    ("--quantile 1e-4940 4", "lower", "1e-4940", 4),
    ("--quantile 1e-4940 6", "lower", "1e-4940", 6),
    ("--quantile --upper 1e-4950 10", "upper", "1e-4950", 10),
    ("--quantile --upper 1e-4950 1000", "upper", "1e-4950", 1000),
    ("--quantile 1e-4940 1", "lower", "1e-4940", 1),
]


def near_zero(p, a):
    """x with P(a, x/2) = p where x is tiny: the series' first term, corrected once."""
    with mp.workdps(80):
        x = 2 * (p * mpmath.gamma(a + 1)) ** (1 / a)
        # one fixed-point step with the second term: (x/2)^a (1 - a x/2/(a+1)) / Γ(a+1) = p
        x = x / (1 - a * (x / 2) / (a + 1)) ** (1 / a)
        return x


def main():
    mp.dps = ref.WORK
    ref.mp.dps = ref.WORK
    ref.U_MIN = mpmath.log(mpf(10) ** -4900 / 2)
    print("# Quantiles at the ends of the extended range: the command line's arguments and x.")
    print("# Made by: python3 scripts/make_extreme_quantiles.py > tests/data/extreme_quantiles.tsv")
    print(f"# with mpmath {mpmath.__version__}; 'below': under the smallest extended number, 3.6E-4951.")
    for args, side, p_text, df in CASES:
        a = mpf(df) / 2
        p = mpf(p_text)
        x = ref.quantile(a, side, p=p)
        if x is None and side == "lower":
            x = near_zero(p, a)
        if x is None or x < mpf("3.6e-4951"):
            value = "below"
        else:
            value = mpmath.nstr(x, 45, min_fixed=-5, max_fixed=20)
        print(f"{args}\t{value}")
        sys.stdout.flush()


if __name__ == "__main__":
    sys.exit(main())
