#!/usr/bin/env python3
"""Reference values for the chi-square tests from tables of counts.

    python3 scripts/make_table_reference.py > tests/data/table_test_reference.tsv

For each published table: R's chisq.test or fisher.test (run here by Rscript, printed with 17
digits), and for every table, also those whose p-value lies far below the double range, the
statistic and p-value at high precision with mpmath:
  Pearson  exact in rationals, X^2 = sum (O - E)^2/E, Yates' |O - E| - min(1/2, |O - E|)
  G        2*sum O*ln(O/E) at 60 digits
  p        Q(df/2, X^2/2) by mpmath.gammainc at 60 digits
  Fisher   the two-sided sum of hypergeometric probabilities in exact integers, with R's rule
           (the tables at most 1 + 1e-7 times as probable as the one observed)
R is needed only to make the file; the tests read the file.
"""
import subprocess
import sys
from fractions import Fraction
from math import comb

import mpmath
from mpmath import mp, mpf

mp.dps = 60

# name, method, rows of counts ("/" between rows), expected proportions or "-", source.
# Methods: pearson (R's default: Yates' correction for 2x2), uncorrected, g, fisher.
CASES = [
    ("party-gender", "pearson", "762 327 468/484 239 477", "-",
     "Agresti (2007), An Introduction to Categorical Data Analysis, 2nd ed., Table 2.5; R ?chisq.test"),
    ("party-gender-g", "g", "762 327 468/484 239 477", "-", "the same table, likelihood ratio"),
    ("aspirin", "pearson", "189 10845/104 10933", "-",
     "Physicians' Health Study, Agresti (2007), Table 2.3: myocardial infarction by aspirin"),
    ("aspirin-uncorrected", "uncorrected", "189 10845/104 10933", "-", "the same table"),
    ("aspirin-g", "g", "189 10845/104 10933", "-", "the same table, likelihood ratio"),
    ("aspirin-fisher", "fisher", "189 10845/104 10933", "-", "the same table, Fisher"),
    ("tea-tasting", "fisher", "3 1/1 3", "-", "Fisher (1935), The Design of Experiments; R ?fisher.test"),
    ("tea-tasting-pearson", "pearson", "3 1/1 3", "-", "the same table, Yates-corrected"),
    ("convictions", "fisher", "2 15/10 3", "-",
     "Fisher (1962), convictions of like-sex twins of criminals; R ?fisher.test"),
    ("convictions-pearson", "pearson", "2 15/10 3", "-", "the same table, Yates-corrected"),
    ("convictions-uncorrected", "uncorrected", "2 15/10 3", "-", "the same table"),
    ("afterlife", "uncorrected", "509 116/398 104", "-",
     "Agresti (2007), Table 2.1 (GSS): belief in afterlife by gender"),
    ("job-satisfaction", "pearson", "1 3 10 6/2 3 10 7/1 6 14 12/0 1 9 11", "-",
     "Agresti (2002), Categorical Data Analysis, Table 2.8; R ?fisher.test (Job)"),
    ("job-satisfaction-g", "g", "1 3 10 6/2 3 10 7/1 6 14 12/0 1 9 11", "-", "the same table"),
    ("die-equal", "pearson", "20 15 25", "-", "R ?chisq.test: x <- c(A = 20, B = 15, C = 25)"),
    ("r-proportions", "pearson", "89 37 30 28 2", "40 20 20 15 5",
     "R ?chisq.test: x <- c(89,37,30,28,2), p <- c(40,20,20,15,5)/100"),
    ("r-proportions-g", "g", "89 37 30 28 2", "40 20 20 15 5", "the same, likelihood ratio"),
    ("mendel-peas", "pearson", "315/108/101/32", "9 3 3 1",
     "Mendel (1866): round-yellow, round-green, wrinkled-yellow, wrinkled-green against 9:3:3:1"),
    ("mendel-peas-g", "g", "315/108/101/32", "9 3 3 1", "the same, likelihood ratio"),
    ("near-independent-g", "g", "1000 1001/999 1000", "-",
     "constructed: O close to E, where 2*sum O*ln(O/E) cancels"),
    ("deep-diagonal", "pearson", "2000 0/0 2000", "-", "constructed: p far below 1e-308"),
    ("deep-diagonal-uncorrected", "uncorrected", "2000 0/0 2000", "-", "the same"),
    ("deep-diagonal-g", "g", "2000 0/0 2000", "-", "the same"),
    ("deep-diagonal-fisher", "fisher", "2000 0/0 2000", "-", "the same"),
    ("deep-3x3", "pearson", "3000 10 0/5 2500 20/0 30 4000", "-", "constructed: p far below 1e-308"),
    ("deep-goodness", "pearson", "5000 100 100", "-", "constructed: p far below 1e-308"),
]


def parse(table):
    return [[int(v) for v in row.split()] for row in table.split("/")]


def expected_counts(rows, proportions):
    n = sum(map(sum, rows))
    if len(rows) == 1 or len(rows[0]) == 1:
        observed = [v for row in rows for v in row]
        p = [Fraction(1)] * len(observed) if proportions == "-" else [Fraction(v) for v in proportions.split()]
        total = sum(p)
        return observed, [n * q / total for q in p], len(observed) - 1
    r = [sum(row) for row in rows]
    c = [sum(col) for col in zip(*rows)]
    observed = [v for row in rows for v in row]
    expected = [Fraction(ri * cj, n) for ri in r for cj in c]
    return observed, expected, (len(r) - 1) * (len(c) - 1)


def statistic(method, rows, proportions):
    observed, expected, df = expected_counts(rows, proportions)
    if method == "g":
        return 2 * mpmath.fsum(o * mpmath.log(mpf(o) / mpf(e.numerator) * e.denominator)
                               for o, e in zip(observed, expected) if o > 0), df
    yates = method == "pearson" and len(rows) == 2 and len(rows[0]) == 2
    half = min([Fraction(1, 2)] + [abs(o - e) for o, e in zip(observed, expected)]) if yates else 0
    x2 = sum((abs(o - e) - half) ** 2 / e for o, e in zip(observed, expected))
    return mpf(x2.numerator) / x2.denominator, df


def fisher(rows):
    (a, b), (c, d) = rows
    m, n, k = a + b, c + d, a + c
    lo, hi = max(0, k - n), min(k, m)
    weight = {x: comb(m, x) * comb(n, k - x) for x in range(lo, hi + 1)}
    limit = Fraction(weight[a]) * (1 + Fraction(1, 10**7))
    p = Fraction(sum(w for w in weight.values() if w <= limit), comb(m + n, k))
    return mpf(p.numerator) / p.denominator


def r_values():
    lines = ['f <- function(v) cat(sprintf("%.17g", v), sep = "\\t"); nl <- function() cat("\\n")']
    for name, method, table, proportions, _ in CASES:
        if name.startswith("deep") or name.startswith("near"):
            lines.append('cat("-\\t-\\n")')
            continue
        rows = parse(table)
        values = ",".join(str(v) for row in rows for v in row)
        if len(rows) == 1 or len(rows[0]) == 1:
            x = f"c({values})"
        else:
            x = f"matrix(c({values}), nrow = {len(rows)}, byrow = TRUE)"
        p = "" if proportions == "-" else f", p = c({','.join(proportions.split())}), rescale.p = TRUE"
        if method == "fisher":
            lines.append(f'cat("-\\t"); f(fisher.test({x})$p.value); nl()')
        elif method == "g":
            lines.append('cat("-\\t-\\n")')  # R has no G test in its base
        else:
            correct = "FALSE" if method == "uncorrected" else "TRUE"
            lines.append(f't <- suppressWarnings(chisq.test({x}{p}, correct = {correct})); '
                         f'f(t$statistic); cat("\\t"); f(t$p.value); nl()')
    out = subprocess.run(["Rscript", "-e", "\n".join(lines)], check=True, capture_output=True, text=True)
    version = subprocess.run(["Rscript", "-e", 'cat(R.version.string)'], check=True,
                             capture_output=True, text=True).stdout
    return [line.split("\t") for line in out.stdout.splitlines()], version


def main():
    r_rows, r_version = r_values()
    print("# Chi-square tests from tables of counts: R's values and high-precision references.")
    print("# Made by: python3 scripts/make_table_reference.py > tests/data/table_test_reference.tsv")
    print(f"# with {r_version} and mpmath {mpmath.__version__} at {mp.dps} digits.")
    print("# r_statistic, r_p: R's chisq.test / fisher.test printed with %.17g ('-': R has none, or")
    print("# reports 0 or < 2.2e-16); hp_statistic, hp_p: 50 digits (see the script).")
    print("# Columns: name, method, table (rows split by /), expected proportions, df, r_statistic,")
    print("# r_p, hp_statistic, hp_p, source")
    for (name, method, table, proportions, source), (r_stat, r_p) in zip(CASES, r_rows):
        rows = parse(table)
        if method == "fisher":
            df, stat, p = "-", "-", fisher(rows)
        else:
            x2, df = statistic(method, rows, proportions)
            p = mpmath.gammainc(mpf(df) / 2, x2 / 2, mpmath.inf, regularized=True)
            stat = mpmath.nstr(x2, 50, min_fixed=-5, max_fixed=20)
        print("\t".join([name, method, table, proportions, str(df), r_stat, r_p, stat,
                         mpmath.nstr(p, 50, min_fixed=-5, max_fixed=1), source]))


if __name__ == "__main__":
    sys.exit(main())
