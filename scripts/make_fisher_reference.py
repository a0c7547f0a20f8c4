#!/usr/bin/env python3
"""Reference values for Fisher's exact test: R's fisher.test beside independent exact ones.

    python3 scripts/make_fisher_reference.py [--skip NAME,...] > tests/data/fisher_reference.tsv

(--skip leaves out the named r×c tables, whose exact sums may take long in Python.)

For each r×c table, the two-sided p-value by an exact sum in big integers: a walk over the
columns on the row sums left, partial tables with equal Π n_ij! merged, a table counted where
ln P ≤ ln P_obs + 3.45254e-7 (decided in integers); a partial table dropped only where even
its most concentrated completion (Π n! at most Π r_i! and at most Π c_j! of what is left)
stays below that. One-sided 2×2 tails as exact fractions. The odds ratio's conditional ML
estimate and exact interval by bisection in ln θ at 40 digits (mpmath). R's values printed
with %.17g by Rscript.
"""
import math
import subprocess
import sys
from fractions import Fraction

import mpmath

mpmath.mp.dps = 60
TOLERANCE = mpmath.mpf("3.45254e-7")

# (name, rows, columns, counts row by row)
TABLES = [
    ("job_satisfaction", 4, 4, [1, 3, 10, 6, 2, 3, 10, 7, 1, 6, 14, 12, 0, 1, 9, 11]),
    ("two_by_nine", 2, 9, [8, 12, 10, 6, 9, 14, 7, 11, 5, 12, 6, 9, 11, 4, 7, 13, 6, 10]),
    ("five_by_five", 5, 5, [1, 2, 5, 8, 4, 0, 3, 6, 9, 5, 2, 1, 4, 10, 6, 1, 0, 3, 7, 8,
                            0, 1, 2, 6, 6]),
    ("diagonal_3x3", 3, 3, [260, 0, 0, 0, 260, 0, 0, 0, 260]),
    ("small_2x3", 2, 3, [3, 1, 4, 1, 5, 0]),
    ("small_3x2", 3, 2, [2, 7, 1, 8, 2, 8]),
    ("small_3x4", 3, 4, [1, 0, 2, 5, 3, 1, 0, 2, 0, 4, 3, 1]),
    ("ties_3x3", 3, 3, [2, 1, 1, 1, 2, 1, 1, 1, 2]),
    ("sparse_4x3", 4, 3, [5, 0, 0, 0, 4, 1, 0, 1, 3, 2, 0, 6]),
    # p = 2.9e-328, below the double range
    ("deep_2x3", 2, 3, [500, 0, 0, 0, 300, 300]),
]

# 2×2 tables (a, b, c, d row by row) for the tails and the odds ratio.
TWO_BY_TWO = [
    ("tea_tasting", [3, 1, 1, 3]),
    ("convictions", [2, 15, 10, 3]),
    ("moderate", [12, 5, 7, 9]),
    ("empty_corner", [0, 7, 5, 6]),
    ("empty_other", [9, 0, 4, 6]),
    ("larger", [45, 15, 30, 30]),
]
ALTERNATIVES = ["two.sided", "less", "greater"]


def log_factorial_sum(cells):
    return sum(mpmath.log(mpmath.factorial(v)) for v in cells)


def exact_p_value(rows, columns, counts):
    table = [counts[i * columns:(i + 1) * columns] for i in range(rows)]
    if rows > columns:
        table = [list(col) for col in zip(*table)]
        rows, columns = columns, rows
    row_sums = [sum(r) for r in table]
    col_sums = [sum(table[i][j] for i in range(rows)) for j in range(columns)]
    total = sum(row_sums)
    observed = math.prod(math.factorial(v) for r in table for v in r)
    # Counted: Π n! ≥ Π n_obs!·e^-tol, that is ≥ its ceiling, an integer (found with digits
    # to spare).
    with mpmath.workdps(len(str(observed)) + 30):
        threshold = int(mpmath.ceil(mpmath.mpf(observed) * mpmath.exp(-TOLERANCE)))

    def counted(product):
        return product >= threshold

    states = {tuple(sorted(row_sums)): {1: 1}}
    for j in range(columns - 1):
        rest = col_sums[j + 1:]
        rest_max = math.prod(math.factorial(c) for c in rest)
        following = {}
        for key, paths in states.items():
            fills = []

            def fill(i, left, cells):
                if i == len(key):
                    if left == 0:
                        fills.append(tuple(cells))
                    return
                for v in range(min(key[i], left), -1, -1):
                    if left - v <= sum(key[i + 1:]):
                        fill(i + 1, left - v, cells + [v])

            fill(0, col_sums[j], [])
            for cells in fills:
                child = tuple(sorted(r - v for r, v in zip(key, cells)))
                factor = math.prod(math.factorial(v) for v in cells)
                most = min(math.prod(math.factorial(r) for r in child), rest_max)
                target = following.setdefault(child, {})
                for product, number in paths.items():
                    new = product * factor
                    if new * most < threshold:
                        continue  # no completion can count
                    target[new] = target.get(new, 0) + number
        states = following
    p = Fraction(0)
    for key, paths in states.items():
        last = math.prod(math.factorial(r) for r in key)
        for product, number in paths.items():
            if counted(product * last):
                p += Fraction(number, product * last)
    p *= Fraction(math.prod(math.factorial(v) for v in row_sums + col_sums), math.factorial(total))
    return p


def log_choose(n, k):
    return mpmath.loggamma(n + 1) - mpmath.loggamma(k + 1) - mpmath.loggamma(n - k + 1)


def noncentral(a, b, c, d):
    m, n, k = a + c, b + d, a + b
    lo, hi = max(0, k - n), min(k, m)
    support = list(range(lo, hi + 1))
    logs = [log_choose(m, x) + log_choose(n, k - x) for x in support]
    return lo, hi, support, logs


def weights(logs, support, t):
    w = [l + x * t for l, x in zip(logs, support)]
    top = max(w)
    return [mpmath.exp(v - top) for v in w]


def bisect(g, low=-50, high=50):
    low, high = mpmath.mpf(low), mpmath.mpf(high)
    assert g(low) < 0 < g(high)
    while high - low > mpmath.mpf(10) ** -40:
        mid = (low + high) / 2
        if g(mid) < 0:
            low = mid
        else:
            high = mid
    return mpmath.exp((low + high) / 2)


def odds_ratio(cells, conf, alternative):
    a, b, c, d = cells
    lo, hi, support, logs = noncentral(a, b, c, d)

    def mean_minus_a(t):
        w = weights(logs, support, t)
        return sum(x * v for x, v in zip(support, w)) / sum(w) - a

    def at_most(t):
        w = weights(logs, support, t)
        return sum(v for x, v in zip(support, w) if x <= a) / sum(w)

    def at_least(t):
        w = weights(logs, support, t)
        return sum(v for x, v in zip(support, w) if x >= a) / sum(w)

    inf = mpmath.inf
    estimate = 0 if a == lo else inf if a == hi else bisect(mean_minus_a)

    def upper(alpha):
        return inf if a == hi else bisect(lambda t: alpha - at_most(t))

    def lower(alpha):
        return 0 if a == lo else bisect(lambda t: at_least(t) - alpha)

    alpha = 1 - mpmath.mpf(conf)
    if alternative == "less":
        interval = (0, upper(alpha))
    elif alternative == "greater":
        interval = (lower(alpha), inf)
    else:
        interval = (lower(alpha / 2), upper(alpha / 2))
    return estimate, interval


def exact_tail(cells, alternative):
    a, b, c, d = cells
    m, n, k = a + b, c + d, a + c
    lo, hi = max(0, k - n), min(k, m)

    def prob(x):
        return Fraction(math.comb(m, x) * math.comb(n, k - x), math.comb(m + n, k))

    xs = range(lo, a + 1) if alternative == "less" else range(a, hi + 1)
    return sum((prob(x) for x in xs), Fraction(0))


def r_values(script):
    out = subprocess.run(["Rscript", "-e", script], capture_output=True, text=True, check=True)
    return out.stdout.split()


def r_matrix(rows, columns, counts):
    return f"matrix(c({','.join(map(str, counts))}), {rows}, {columns}, byrow = TRUE)"


def fmt(x):
    if x == mpmath.inf:
        return "Inf"
    return mpmath.nstr(mpmath.mpf(x), 25, min_fixed=1, max_fixed=0) if x != 0 else "0"


def main():
    skip = set(sys.argv[2].split(",")) if len(sys.argv) > 2 and sys.argv[1] == "--skip" else set()
    print("# made by: python3 scripts/make_fisher_reference.py"
          + (f" --skip {sys.argv[2]}" if skip else "") + " > tests/data/fisher_reference.tsv")
    print("# R " + r_values('cat(R.version$major, R.version$minor, sep = ".")')[0]
          + f", mpmath {mpmath.__version__}")
    print("# table\tname\trows\tcolumns\tcounts\tR p\texact p\tlog10 exact p")
    print("# tail\tname\ta,b,c,d\talternative\tR p\texact p")
    print("# oddsratio\tname\ta,b,c,d\talternative\tconf\tR estimate\tR lower\tR upper"
          "\testimate\tlower\tupper")
    for name, rows, columns, counts in TABLES:
        if name in skip:
            continue
        r_p = r_values(f'cat(sprintf("%.17g", fisher.test({r_matrix(rows, columns, counts)},'
                       ' workspace = 2e8)$p.value))')[0]
        p = exact_p_value(rows, columns, counts)
        mp = mpmath.mpf(p.numerator) / p.denominator
        print(f"table\t{name}\t{rows}\t{columns}\t{','.join(map(str, counts))}\t{r_p}"
              f"\t{fmt(mp)}\t{fmt(mpmath.log10(mp))}")
        sys.stdout.flush()
    for name, cells in TWO_BY_TWO:
        for alternative in ("less", "greater"):
            r_p = r_values(f'cat(sprintf("%.17g", fisher.test({r_matrix(2, 2, cells)}, '
                           f'alternative = "{alternative}")$p.value))')[0]
            p = exact_tail(cells, alternative)
            print(f"tail\t{name}\t{','.join(map(str, cells))}\t{alternative}\t{r_p}"
                  f"\t{fmt(mpmath.mpf(p.numerator) / p.denominator)}")
    mpmath.mp.dps = 45
    for name, cells in TWO_BY_TWO:
        for conf in ("0.95", "0.99"):
            for alternative in ALTERNATIVES:
                f = (f'f <- fisher.test({r_matrix(2, 2, cells)}, alternative = "{alternative}",'
                     f' conf.level = {conf}); cat(sprintf("%.17g", c(f$estimate, f$conf.int)))')
                r = r_values(f)
                estimate, (low, high) = odds_ratio(cells, conf, alternative)
                print(f"oddsratio\t{name}\t{','.join(map(str, cells))}\t{alternative}\t{conf}"
                      f"\t{r[0]}\t{r[1]}\t{r[2]}\t{fmt(estimate)}\t{fmt(low)}\t{fmt(high)}")


if __name__ == "__main__":
    main()
