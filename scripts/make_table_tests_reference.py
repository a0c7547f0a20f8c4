#!/usr/bin/env python3
"""Reference values for McNemar's and Bowker's tests, the exact McNemar test, the trend test,
the Mantel-Haenszel tests, the 2x2 odds ratio and relative risk and the normal quantile:

    python3 scripts/make_table_tests_reference.py > tests/data/table_tests_reference.tsv

R (Rscript) gives mcnemar.test, binom.test, prop.trend.test, mantelhaen.test and qnorm on the
examples of their help pages and a few more, the odds ratio and relative risk by their Wald
formulas; mpmath (at 60 digits) gives the p-values far below the double range from the exact
rational statistic (the chi-square upper tail as gammainc), the exact binomial tails from
Python's integers, and the normal quantiles beyond the double range. R and mpmath are needed
only to make the file; the tests read it."""
import math
import subprocess
import sys
from fractions import Fraction

import mpmath

mpmath.mp.dps = 60

R_PROGRAM = r'''
f <- function(v) if (is.null(v) || length(v) == 0 || is.na(v[1])) "NA" else sprintf("%.17g", v)
tab <- function(m) paste(apply(m, 1, function(r) paste(r, collapse = " ")), collapse = "/")
strata <- function(a) paste(sapply(seq_len(dim(a)[3]), function(k) tab(a[, , k])), collapse = "|")
line <- function(test, name, options, table, statistic, df, p, estimate = NA, lower = NA,
                 upper = NA)
  cat(paste(test, name, options, table, f(statistic), f(df), f(p), "NA", f(estimate), f(lower),
            f(upper), sep = "\t"), "\n", sep = "")
ht <- function(test, name, options, table, h)
  line(test, name, options, table, unname(h$statistic), unname(h$parameter), h$p.value,
       unname(h$estimate), h$conf.int[1], h$conf.int[2])

# mcnemar.test's own example: presidential approval ratings, two surveys a month apart.
Performance <- matrix(c(794, 86, 150, 570), nrow = 2)
ht("mcnemar", "performance", "correct=1", tab(Performance), mcnemar.test(Performance))
ht("mcnemar", "performance-uncorrected", "correct=0", tab(Performance),
   mcnemar.test(Performance, correct = FALSE))
small <- matrix(c(12, 1, 6, 9), 2, byrow = TRUE)
ht("mcnemar", "small-discordant", "correct=1", tab(small), mcnemar.test(small))
bowker3 <- matrix(c(20, 10, 5, 3, 30, 15, 2, 3, 40), 3, byrow = TRUE)
ht("mcnemar", "bowker-3x3", "correct=1", tab(bowker3), mcnemar.test(bowker3))
bowker4 <- matrix(c(35, 12, 4, 1, 7, 40, 9, 3, 2, 4, 28, 11, 0, 1, 5, 19), 4, byrow = TRUE)
ht("mcnemar", "bowker-4x4", "correct=0", tab(bowker4), mcnemar.test(bowker4, correct = FALSE))
# One pair across the diagonal empty: R gives NaN; its two other pairs' terms, df 2.
gap <- matrix(c(10, 0, 4, 0, 20, 7, 9, 2, 30), 3, byrow = TRUE)
stat <- (4 - 9)^2 / 13 + (7 - 2)^2 / 9
line("mcnemar", "bowker-empty-pair", "correct=1", tab(gap), stat, 2,
     pchisq(stat, 2, lower.tail = FALSE))

# The exact McNemar test: binom.test on the discordant pairs.
for (t in list(list("performance", Performance), list("small-discordant", small),
               list("even", matrix(c(3, 7, 7, 2), 2)),
               list("one-sided-split", matrix(c(5, 0, 11, 4), 2, byrow = TRUE)))) {
  m <- t[[2]]; b <- m[1, 2]; c <- m[2, 1]
  line("mcnemar", paste0(t[[1]], "-exact"), "exact=1", tab(m), b, 0,
       binom.test(b, b + c)$p.value)
}
# Millions of terms: binom.test would list every outcome; at 1/2 its p-value is twice pbinom's
# smaller tail.
for (t in list(list("large-near-even", matrix(c(0, 500010000, 499990000, 0), 2)),
               list("large-uneven", matrix(c(0, 1001000000, 1000000000, 0), 2)))) {
  m <- t[[2]]; b <- m[1, 2]; c <- m[2, 1]
  line("mcnemar", paste0(t[[1]], "-exact"), "exact=1", tab(m), b, 0,
       min(1, 2 * pbinom(min(b, c), b + c, 0.5)))
}

# prop.trend.test's own example: smokers among lung cancer patients by age group.
smokers <- c(83, 90, 129, 70); patients <- c(86, 93, 136, 82)
smoke <- rbind(smokers, patients - smokers)
ht("trend", "smokers", "", tab(smoke), prop.trend.test(smokers, patients))
ht("trend", "smokers-scores", "scores=0 0 0 1", tab(smoke),
   prop.trend.test(smokers, patients, c(0, 0, 0, 1)))
ht("trend", "smokers-spaced", "scores=20 30 45 70", tab(smoke),
   prop.trend.test(smokers, patients, c(20, 30, 45, 70)))

# mantelhaen.test's own examples: penicillin and rabbits, UC Berkeley admissions, and job
# satisfaction by income and gender (Agresti 2002, p. 288).
Rabbits <- array(c(0, 0, 6, 5, 3, 0, 3, 6, 6, 2, 0, 4, 5, 6, 1, 0, 2, 5, 0, 0), dim = c(2, 2, 5))
for (correct in c(TRUE, FALSE)) for (alt in c("two.sided", "less", "greater")) {
  ht("strata", paste0("rabbits-", if (correct) "corrected" else "uncorrected", "-", alt),
     sprintf("correct=%d;alternative=%s", as.integer(correct), alt), strata(Rabbits),
     mantelhaen.test(Rabbits, correct = correct, alternative = alt))
}
ht("strata", "rabbits-conf-0.99", "correct=1;conf=0.99", strata(Rabbits),
   mantelhaen.test(Rabbits, conf.level = 0.99))
ht("strata", "ucb-admissions", "correct=1", strata(UCBAdmissions), mantelhaen.test(UCBAdmissions))
ht("strata", "ucb-admissions-uncorrected", "correct=0", strata(UCBAdmissions),
   mantelhaen.test(UCBAdmissions, correct = FALSE))
ht("strata", "ucb-admissions-greater", "correct=1;alternative=greater", strata(UCBAdmissions),
   mantelhaen.test(UCBAdmissions, alternative = "greater"))
Satisfaction <- array(c(1, 2, 0, 0, 3, 3, 1, 2, 11, 17, 8, 4, 2, 3, 5, 2,
                        1, 0, 0, 0, 1, 3, 0, 1, 2, 5, 7, 9, 1, 1, 3, 6), dim = c(4, 4, 2))
ht("strata", "job-satisfaction", "", strata(Satisfaction), mantelhaen.test(Satisfaction))
wide <- array(c(10, 6, 12, 9, 4, 15, 8, 8, 11, 5, 7, 14, 13, 9, 6, 5, 10, 12), dim = c(2, 3, 3))
ht("strata", "two-by-three", "", strata(wide), mantelhaen.test(wide))

# The sample odds ratio and relative risk, Wald intervals on the log scale.
measures <- function(name, m, level) {
  a <- m[1, 1]; b <- m[1, 2]; c <- m[2, 1]; d <- m[2, 2]
  adjusted <- any(m == 0)
  if (adjusted) { a <- a + 0.5; b <- b + 0.5; c <- c + 0.5; d <- d + 0.5 }
  z <- qnorm((1 + level) / 2)
  or <- a * d / (b * c); se <- sqrt(1 / a + 1 / b + 1 / c + 1 / d)
  rr <- (a / (a + b)) / (c / (c + d)); sr <- sqrt(1 / a - 1 / (a + b) + 1 / c - 1 / (c + d))
  o <- sprintf("conf=%s;adjusted=%d", format(level), as.integer(adjusted))
  line("odds_ratio", name, o, tab(m), NA, NA, NA, or, or * exp(-z * se), or * exp(z * se))
  line("relative_risk", name, o, tab(m), NA, NA, NA, rr, rr * exp(-z * sr), rr * exp(z * sr))
}
measures("treatment", matrix(c(45, 15, 30, 30), 2, byrow = TRUE), 0.95)
measures("performance", Performance, 0.9)
measures("zero-cell", matrix(c(0, 10, 5, 8), 2, byrow = TRUE), 0.95)
measures("fractional", matrix(c(2.5, 7.25, 1.5, 12), 2, byrow = TRUE), 0.99)

for (p in c(0.975, 0.995, 0.5 + 1e-9, 0.3, 0.25, 0.75, 1e-10, 1e-300, 1 - 1e-12))
  line("normal_quantile", sprintf("qnorm-%.17g", p), sprintf("p=%.17g", p), "NA", NA, NA, NA,
       qnorm(p))
'''


def table_text(rows):
    return "/".join(" ".join(str(x) for x in row) for row in rows)


def decimal(x, digits=25):
    return mpmath.nstr(x, digits, min_fixed=1, max_fixed=0)


def chi_square_line(test, name, options, table, statistic, df):
    """A p-value far below the double range: the upper tail of the exact statistic."""
    x = mpmath.mpf(statistic.numerator) / statistic.denominator
    p = mpmath.gammainc(mpmath.mpf(df) / 2, x / 2, mpmath.inf, regularized=True)
    return tail_line(test, name, options, table, decimal(x), str(df), p)


def tail_line(test, name, options, table, statistic, df, p, estimate="NA"):
    return "\t".join([test, name, options, table, statistic, df, decimal(p, 20),
                      decimal(mpmath.log(p)), estimate, "NA", "NA"])


def mcnemar_statistic(rows, correct):
    k, total = len(rows), Fraction(0)
    for i in range(k):
        for j in range(i + 1, k):
            u, v = rows[i][j], rows[j][i]
            if u + v == 0:
                continue
            d = abs(u - v) - (min(1, abs(u - v)) if correct and k == 2 and u != v else 0)
            total += Fraction(d * d, u + v)
    return total


def exact_mcnemar(b, c):
    """min(1, 2 P(X <= min(b, c))), X ~ Binomial(b + c, 1/2), exactly."""
    n, low = b + c, min(b, c)
    tail = Fraction(sum(math.comb(n, j) for j in range(low + 1)), 2 ** n)
    return min(Fraction(1), 2 * tail)


def large_two_sided(b, c):
    """2 P(X <= min(b, c)), X ~ Binomial(b + c, 1/2), for b + c too large for exact sums."""
    n, k = b + c, min(b, c)
    log_last = (mpmath.loggamma(n + 1) - mpmath.loggamma(k + 1) - mpmath.loggamma(n - k + 1)
                - n * mpmath.log(2))
    term, total, j = mpmath.mpf(1), mpmath.mpf(1), k
    while j > 0:
        term *= mpmath.mpf(j) / (n - j + 1)
        total += term
        j -= 1
        if term < total * mpmath.mpf(10) ** -40:
            break
    return 2 * mpmath.exp(log_last) * total


def trend_statistic(rows, scores):
    x, n = rows[0], [a + b for a, b in zip(rows[0], rows[1])]
    big_n, sx = sum(n), sum(x)
    p = Fraction(sx, big_n)
    mean = Fraction(sum(a * s for a, s in zip(n, scores)), big_n)
    num = sum((s - mean) * a for s, a in zip(scores, x))
    spread = sum(a * (s - mean) ** 2 for a, s in zip(n, scores))
    return num * num / (p * (1 - p) * spread)


def mantel_haenszel(strata, correct):
    delta, var = Fraction(0), Fraction(0)
    for (a, b), (c, d) in strata:
        t = a + b + c + d
        delta += a - Fraction((a + b) * (a + c), t)
        var += Fraction((a + b) * (c + d) * (a + c) * (b + d), t * t * (t - 1))
    size = abs(delta) - (Fraction(1, 2) if correct and abs(delta) >= Fraction(1, 2) else 0)
    return size * size / var, delta


def generalized(strata):
    rows, cols = len(strata[0]) - 1, len(strata[0][0]) - 1
    size = rows * cols
    n = [Fraction(0)] * size
    v = [[Fraction(0)] * size for _ in range(size)]
    for f in strata:
        t = sum(sum(r) for r in f)
        r = [sum(f[i]) for i in range(rows)]
        c = [sum(f[i][j] for i in range(len(f))) for j in range(cols)]
        for j in range(cols):
            for i in range(rows):
                p = i + rows * j
                n[p] += f[i][j] - Fraction(r[i] * c[j], t)
                for j2 in range(cols):
                    a = (t * c[j] if j == j2 else 0) - c[j] * c[j2]
                    for i2 in range(rows):
                        b = (t * r[i] if i == i2 else 0) - r[i] * r[i2]
                        v[p][i2 + rows * j2] += Fraction(a * b, t * t * (t - 1))
    # n'V^-1 n exactly: Gaussian elimination in rationals.
    m = [row[:] + [n[i]] for i, row in enumerate(v)]
    for col in range(size):
        piv = next(r for r in range(col, size) if m[r][col] != 0)
        m[col], m[piv] = m[piv], m[col]
        for r in range(size):
            if r != col and m[r][col] != 0:
                factor = m[r][col] / m[col][col]
                m[r] = [x - factor * y for x, y in zip(m[r], m[col])]
    solution = [m[i][size] / m[i][i] for i in range(size)]
    return sum(a * b for a, b in zip(n, solution)), size


def normal_quantile(p):
    """Phi^-1(p): in the tails on the log scale (a difference of probabilities would vanish at
    1e-4000), near the middle by erfinv of 2p - 1, which is exact there."""
    if p > 0.75:
        return -normal_quantile(1 - p)
    if p >= 0.25:
        return mpmath.sqrt(2) * mpmath.erfinv(2 * p - 1)
    start = -mpmath.sqrt(-2 * mpmath.log(p))
    return mpmath.findroot(lambda t: mpmath.log(mpmath.ncdf(t)) - mpmath.log(p), start)


def main():
    r = subprocess.run(["Rscript", "-e", "cat(R.version.string)"], capture_output=True,
                       text=True, check=True).stdout
    out = sys.stdout
    out.write("# McNemar, Bowker, exact McNemar, trend, Mantel-Haenszel tests, odds ratio, relative"
              " risk, normal quantile.\n")
    out.write("# Made by: python3 scripts/make_table_tests_reference.py > "
              "tests/data/table_tests_reference.tsv\n")
    out.write(f"# with {r}, mpmath {mpmath.__version__} at {mpmath.mp.dps} digits.\n")
    out.write("# Columns: test, name, options (key=value;...), table (cells by blanks, rows by /,"
              " strata by |),\n# statistic, df, p, ln p (mpmath rows only), estimate, lower,"
              " upper; NA where none.\n")
    out.write("# R rows are %.17g of R's results; mpmath rows give the exact statistic and p to"
              " 20 digits, ln p to 25.\n")
    out.write("test\tname\toptions\ttable\tstatistic\tdf\tp\tln_p\testimate\tlower\tupper\n")
    lines = subprocess.run(["Rscript", "-e", R_PROGRAM], capture_output=True, text=True,
                           check=True).stdout
    for text in lines.splitlines():
        if text.strip():
            out.write("\t".join(cell.strip() for cell in text.split("\t")) + "\n")

    # p-values far below the double range (and, with ln p, below the extended range too).
    for name, rows, correct in [
            ("mcnemar-tiny", [[10, 0], [3000, 20]], True),
            ("mcnemar-beyond-extended", [[10, 0], [50000, 20]], True),
            ("bowker-tiny", [[5, 0, 0], [2000, 5, 0], [1500, 1800, 5]], True)]:
        k = len(rows)
        out.write(chi_square_line("mcnemar", name, f"correct={int(correct)}", table_text(rows),
                                  mcnemar_statistic(rows, correct), k * (k - 1) // 2) + "\n")
    for name, b, c in [("exact-tiny", 3, 3000), ("exact-beyond-extended", 5, 20000)]:
        p = exact_mcnemar(b, c)
        pm = mpmath.mpf(p.numerator) / p.denominator
        out.write(tail_line("mcnemar", name, "exact=1", table_text([[7, b], [c, 9]]), str(b), "0",
                            pm) + "\n")
    # Millions of discordant pairs, beyond exact integers' reach: the sum by the ratios of
    # neighbours in 60-digit arithmetic from the last term's exact log-gamma.
    for name, b, c in [("large-near-even-mpmath", 499990000, 500010000),
                       ("large-uneven-mpmath", 1000000000, 1001000000)]:
        out.write(tail_line("mcnemar", name, "exact=1", table_text([[0, b], [c, 0]]), str(b),
                            "0", large_two_sided(b, c)) + "\n")
    trend_rows = [[10, 400, 800, 1200], [1190, 800, 400, 0]]
    out.write(chi_square_line("trend", "trend-tiny", "", table_text(trend_rows),
                              trend_statistic(trend_rows, [1, 2, 3, 4]), 1) + "\n")
    mh = [[[1000, 10], [10, 1000]], [[800, 5], [7, 900]]]
    mh_text = "|".join(table_text(s) for s in mh)
    statistic, delta = mantel_haenszel(mh, True)
    out.write(chi_square_line("strata", "mh-tiny", "correct=1", mh_text, statistic, 1) + "\n")
    # greater: 1 - Phi(z), z = sqrt(X2) > 0, is half the two-sided tail.
    x = mpmath.mpf(statistic.numerator) / statistic.denominator
    half = mpmath.gammainc(0.5, x / 2, mpmath.inf, regularized=True) / 2
    assert delta > 0
    out.write(tail_line("strata", "mh-tiny-greater", "correct=1;alternative=greater", mh_text,
                        decimal(x), "1", half) + "\n")
    gen = [[[900, 20, 10], [15, 700, 30], [5, 25, 800]],
           [[600, 10, 5], [20, 650, 15], [10, 5, 700]]]
    statistic, df = generalized(gen)
    out.write(chi_square_line("strata", "generalized-tiny", "",
                              "|".join(table_text(s) for s in gen), statistic, df) + "\n")

    # Normal quantiles beyond the double range and near 1 in extended precision.
    for name, p in [("tail-1e-4000", mpmath.mpf("1e-4000")),
                    ("near-one", 1 - mpmath.mpf(2) ** -60),
                    ("near-half", mpmath.mpf(0.5) + mpmath.mpf(2) ** -50),
                    ("tail-1e-20", mpmath.mpf("1e-20"))]:
        z = normal_quantile(p)
        assert abs(mpmath.ncdf(z) / p - 1) < mpmath.mpf(10) ** -40
        out.write("\t".join(["normal_quantile", name, "p=" + decimal(p, 30), "NA", "NA", "NA",
                             "NA", "NA", decimal(z, 30), "NA", "NA"]) + "\n")


if __name__ == "__main__":
    main()
