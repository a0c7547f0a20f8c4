#!/usr/bin/env python3
"""The power of chi-square tests: R's values (pwr) beside high-precision ones (mpmath).

    Rscript scripts/make_power_reference.R > /tmp/power_r.tsv
    python3 scripts/make_power_reference.py /tmp/power_r.tsv > tests/data/power_reference.tsv

Reads the lines scripts/make_power_reference.R prints and adds to each the values computed
here with mpmath (1.3.0 when the file was made; the versions are written at its top), at 60
digits, written with 40:

  critical  c with P(X2_df > c) = alpha: Newton's method on ln Q(df/2, c/2), the result
            checked to bracket alpha at c(1 -+ 1e-45)
  power     P(X2_df(lambda) > c) = sum_j e^-mu mu^j / j! Q(df/2 + j, c/2), mu = lambda/2,
            summed directly (not as 1 - the lower tail). Q(a, z) for a half-integer comes
            from Q(1/2, z) = erfc(sqrt z) or Q(1, z) = e^-z and Q(a + 1, z) = Q(a, z) +
            z^a e^-z / Gamma(a + 1), additions of positive terms only; the sum stops where
            the terms decrease and their remaining sum, bounded by a geometric series of the
            last ratio, is below 1e-65 of the sum.
  lambda    the noncentrality n w^2 with the given power: Newton's method in lambda
            (dpower/dlambda = sum_j e^-mu mu^j / j! z^(a+j) e^-z / Gamma(a+j+1) / 2) kept in
            a bracket, to 1e-50 relative, then checked: the power at lambda(1 -+ 1e-32) must
            lie on either side of the target. A root that does not converge stops the script.
  n_exact   lambda / w^2, and the whole n ceil(n_exact) with the power there and one below
  w         sqrt(lambda / n)
  es1, es2  Cohen's w from the exact proportions (fractions), sqrt of an exact rational

The given values are taken as the decimals written (0.3 is 3/10, not R's double).
A summary of R against these values goes to stderr.
"""
import math
import sys
from fractions import Fraction

import mpmath
from mpmath import mp, mpf

mp.dps = 60
DIGITS = 40
EPS = mpf(10) ** -65


def fmt(v):
    return mpmath.nstr(v, DIGITS, min_fixed=-5, max_fixed=DIGITS)


def gamma_q(a, z):
    """Q(a, z) and z^a e^-z / Gamma(a + 1) (the step to Q(a + 1, z)) for a = k/2, k >= 1."""
    two_a = int(2 * a)
    assert two_a == 2 * a and two_a >= 1
    if two_a % 2:
        b, q = mpf(1) / 2, mpmath.erfc(mpmath.sqrt(z))
    else:
        b, q = mpf(1), mpmath.exp(-z)
    d = mpmath.exp(b * mpmath.log(z) - z - mpmath.loggamma(b + 1))
    while b < a:
        q += d
        b += 1
        d *= z / b
    return q, d


def power(df, c, lam):
    """The noncentral upper tail P(X2_df(lam) > c) and its derivative in lam."""
    a, z, mu = mpf(df) / 2, c / 2, lam / 2
    q, d = gamma_q(a, z)
    p = mpmath.exp(-mu)
    s = ds = mpf(0)
    t, u = p * q, p * d
    j = 0
    limit = int(mu + 200 * mpmath.sqrt(mu) + 10000)
    while True:
        s += t
        ds += u
        p *= mu / (j + 1)
        q += d
        d *= z / (a + j + 1)
        j += 1
        t_next, u_next = p * q, p * d
        if j > mu and t_next < t and u_next < u:
            # the ratios of successive terms fall from here on: the rest is below a geometric sum
            r, r_d = t_next / t, u_next / u
            if t_next / (1 - r) < EPS * s and u_next / (1 - r_d) < EPS * ds:
                break
        t, u = t_next, u_next
        if j > limit:
            raise RuntimeError(f"power: the sum did not end (df {df}, lambda {lam})")
    return s, ds / 2


_critical = {}


def critical(df, alpha):
    """c with Q(df/2, c/2) = alpha."""
    key = (df, alpha)
    if key in _critical:
        return _critical[key]
    a = mpf(df) / 2
    log_alpha = mpmath.log(alpha)

    def g(c):
        q, d = gamma_q(a, c / 2)
        # the density at c: (z^(a-1) e^-z / Gamma(a)) / 2 = d a / z / 2 with z = c/2
        return mpmath.log(q) - log_alpha, -(d * a / (c / 2) / 2) / q

    lo, hi = mpf(0), mpf(1)
    while g(hi)[0] > 0:
        lo, hi = hi, 2 * hi
    c = (lo + hi) / 2
    for _ in range(500):
        v, dv = g(c)
        if v > 0:
            lo = c
        else:
            hi = c
        step = v / dv
        new = c - step
        if not lo < new < hi:
            new = (lo + hi) / 2
        if abs(new - c) <= mpf(10) ** -50 * c:
            c = new
            break
        c = new
    else:
        raise RuntimeError(f"critical value: no convergence (df {df}, alpha {alpha})")
    for f, sign in ((1 - mpf(10) ** -45, 1), (1 + mpf(10) ** -45, -1)):
        q = gamma_q(a, c * f / 2)[0]
        assert (q - alpha) * sign > 0, (df, alpha)
    q_check = mpmath.gammainc(a, c / 2, mpmath.inf, regularized=True)
    assert abs(q_check / alpha - 1) < mpf(10) ** -45, (df, alpha)
    _critical[key] = c
    return c


_lambda = {}


def noncentrality(df, alpha, target):
    """lambda with power(lambda) = target."""
    key = (df, alpha, target)
    if key in _lambda:
        return _lambda[key]
    c = critical(df, alpha)
    assert alpha < target < 1
    lo, hi = mpf(0), mpf(1)
    while power(df, c, hi)[0] < target:
        lo, hi = hi, 2 * hi
    lam = (lo + hi) / 2
    for _ in range(500):
        v, dv = power(df, c, lam)
        v -= target
        if v < 0:
            lo = lam
        else:
            hi = lam
        new = lam - v / dv
        if not lo < new < hi:
            new = (lo + hi) / 2
        if abs(new - lam) <= mpf(10) ** -50 * lam:
            lam = new
            break
        lam = new
    else:
        raise RuntimeError(f"noncentrality: no convergence (df {df}, alpha {alpha}, power {target})")
    below = power(df, c, lam * (1 - mpf(10) ** -32))[0]
    above = power(df, c, lam * (1 + mpf(10) ** -32))[0]
    if not below < target < above:
        raise RuntimeError(f"noncentrality: the root fails its check (df {df}, alpha {alpha}, power {target})")
    _lambda[key] = lam
    return lam


def fractions(text):
    return [Fraction(t) for t in text.split(" ")]


def sqrt_fraction(f):
    return mpmath.sqrt(mpf(f.numerator) / f.denominator)


def es1(p0, p1):
    p0, p1 = fractions(p0), fractions(p1)
    assert len(p0) == len(p1) and sum(p0) == 1 and sum(p1) == 1
    return sqrt_fraction(sum((b - a) ** 2 / a for a, b in zip(p0, p1)))


def es2(table):
    cells = [fractions(r) for r in table.split("/")]
    assert len({len(r) for r in cells}) == 1 and sum(map(sum, cells)) == 1
    rows = [sum(r) for r in cells]
    cols = [sum(c) for c in zip(*cells)]
    return sqrt_fraction(sum((cells[i][j] - rows[i] * cols[j]) ** 2 / (rows[i] * cols[j])
                             for i in range(len(rows)) for j in range(len(cols))))


COLUMNS = ["kind", "source", "df", "alpha", "w", "n", "power", "p0", "p1", "r_value", "true",
           "r_critical", "critical", "lambda", "n_whole", "power_whole", "power_below", "r_call"]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_power_reference.py R_OUTPUT")
    versions, rows = [], []
    with open(sys.argv[1]) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("# "):
                versions.append(line[2:])
            elif line.startswith("kind\t"):
                header = line.split("\t")
            elif line:
                rows.append(dict(zip(header, line.split("\t"))))
    out = []
    report = {}  # kind -> list of (relative difference, absolute difference, row)
    for r in rows:
        kind = r["kind"]
        add = dict.fromkeys(["true", "critical", "lambda", "n_whole", "power_whole", "power_below"], "-")
        if kind in ("es1", "es2"):
            true = es1(r["p0"], r["p1"]) if kind == "es1" else es2(r["p1"])
        else:
            df, alpha = int(r["df"]), mpf(r["alpha"])
            c = critical(df, alpha)
            add["critical"] = fmt(c)
            if kind == "power":
                lam = mpf(r["n"]) * mpf(r["w"]) ** 2
                true = power(df, c, lam)[0]
            else:
                lam = noncentrality(df, alpha, mpf(r["power"]))
                if kind == "n":
                    true = lam / mpf(r["w"]) ** 2
                    whole = int(mpmath.ceil(true))
                    add["n_whole"] = str(whole)
                    add["power_whole"] = fmt(power(df, c, whole * mpf(r["w"]) ** 2)[0])
                    add["power_below"] = fmt(power(df, c, (whole - 1) * mpf(r["w"]) ** 2)[0])
                    if r["r_value"] != "NA" and math.ceil(float(r["r_value"])) != whole:
                        print(f"whole n: ceil(R's N) = {math.ceil(float(r['r_value']))}, "
                              f"ceil(n_exact) = {whole}: {r['r_call']}", file=sys.stderr)
                else:
                    true = mpmath.sqrt(lam / mpf(r["n"]))
            add["lambda"] = fmt(lam)
            crit_rel = abs(mpf(r["r_critical"]) / c - 1)
            report.setdefault("critical", []).append((crit_rel, abs(mpf(r["r_critical"]) - c), r))
        add["true"] = fmt(true)
        if r["r_value"] != "NA":
            diff = abs(mpf(r["r_value"]) - true)
            report.setdefault(kind, []).append((diff / true if true else mpf("inf"), diff, r))
        r.update(add)
        out.append("\t".join(r[k] for k in COLUMNS))

    def worst(kind, i):
        return mpmath.nstr(max(x[i] for x in report[kind]), 2)

    print("# made by: Rscript scripts/make_power_reference.R > /tmp/power_r.tsv && "
          "python3 scripts/make_power_reference.py /tmp/power_r.tsv > tests/data/power_reference.tsv")
    print(f"# with {'; '.join(versions)}; mpmath {mpmath.__version__} (Python "
          f"{sys.version.split()[0]}) at {mp.dps} digits, written with {DIGITS}.")
    print("""\
# The power of a chi-square test with df degrees of freedom at level alpha, effect size w and
# n observations: P(X2_df(lambda) > c), lambda = n w^2, c the upper alpha quantile of X2_df.
# R's values from pwr.chisq.test / ES.w1 / ES.w2 (%.17g); 'true' and the columns after it from
# mpmath (see the scripts). Given values are decimals. R solves N and w with uniroot at its
# default tolerance, .Machine$double.eps^0.25 = 1.2e-4 absolute: here its N is within
# {n_abs} of n_exact ({n_rel} relative), its w within {w_abs} of the true w ({w_rel} relative);
# its power within {p_abs} of the true power.
# Rows (kind): power  the power given w, n       n    the n given w, power (n_exact, real)
#              w      the w given n, power       es1  ES.w1(p0, p1)   es2  ES.w2(table p1)
# Columns (tab-separated; "-" where a column does not apply):
#   kind, source (help:TOPIC, an example of pwr's help; vignette, pwr's; grid; extra),
#   df, alpha, w, n, power (the given values; "-" for the solved one),
#   p0, p1 (es1: proportions; es2: p1 is the table, rows by "/", cells by blanks; exact),
#   r_value (R's value of the solved quantity: power, N, w), true (its true value),
#   r_critical (R's qchisq(alpha, df, lower.tail = FALSE)), critical (the true one),
#   lambda (true noncentrality: n w^2, or the root for the given power),
#   n_whole (n rows: ceil(n_exact), the smallest whole n with power >= the target),
#   power_whole, power_below (n rows: the true power at n_whole and at n_whole - 1),
#   r_call (the R expression that gives r_value)""".format(
        n_abs=worst("n", 1), n_rel=worst("n", 0), w_abs=worst("w", 1), w_rel=worst("w", 0),
        p_abs=worst("power", 1)))
    print("# " + "\t".join(COLUMNS))
    for line in out:
        print(line)

    # R's N and w: uniroot's default tolerance
    tolerance = {"power": ("absolute", 1e-9), "n": ("absolute", 2 ** -13), "w": ("absolute", 2 ** -13),
                 "es1": ("absolute", 1e-15), "es2": ("absolute", 1e-15), "critical": ("relative", 1e-14)}
    for kind, items in report.items():
        which, tol = tolerance[kind]
        if kind in ("n", "w"):
            print(f"{kind}: {sum(1 for x in items if x[0] > 1e-6)} rows beyond 1e-6 relative", file=sys.stderr)
        worst_rel = max(items, key=lambda x: x[0])
        worst_abs = max(items, key=lambda x: x[1])
        print(f"{kind}: {len(items)} rows, largest relative difference {mpmath.nstr(worst_rel[0], 3)} "
              f"({worst_rel[2]['r_call']}), largest absolute {mpmath.nstr(worst_abs[1], 3)} "
              f"({worst_abs[2]['r_call']})", file=sys.stderr)
        for rel, diff, r in items:
            if (rel if which == "relative" else diff) > tol:
                print(f"  beyond {which} {tol}: {mpmath.nstr(rel, 3)} relative, {mpmath.nstr(diff, 3)}"
                      f" absolute, R {r['r_value']} true {r.get('true', '?')}: {r['r_call']}",
                      file=sys.stderr)


if __name__ == "__main__":
    main()
