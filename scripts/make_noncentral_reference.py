#!/usr/bin/env python3
"""High-precision reference values for the noncentral chi-square distribution (mpmath).

    python3 scripts/make_noncentral_reference.py > tests/data/noncentral_reference.tsv
    python3 scripts/make_noncentral_reference.py --check tests/data/noncentral_reference.tsv

The file: three comment lines (the command, the precision, the columns), then one row per point,
tab-separated: df, ncp, x, lower = P(X < x), upper = P(X > x), density f(x), quantile_of.
  df, ncp  short decimals; the program reads them into an x87 long double (64-bit significand,
           rounded to nearest) and so does this script: every value is for those rounded values.
  x        a long double, written as its exact decimal expansion (up to some 11000 digits for the
           smallest), so that reading it back gives the same binary number.
  values   25 significant digits, d.ddd...e+N, with their own exponent however far below the
           extended range they lie (3.0e-2170506, say): a reader that wants them must split
           mantissa and exponent, as strtold gives 0 there.
  quantile_of  'lower:P' or 'upper:P' where x is the quantile of that tail probability P, the
           exact decimal P (not P rounded to a long double), rounded to the nearest long double;
           '-' for the other points.

X is the Poisson(lambda/2) mixture of central chi-squares with df + 2j degrees of freedom. With
a = df/2, mu = ncp/2, z = x/2, w_j = e^-mu mu^j / j! and t_b = z^b e^-z / Gamma(b+1):
    lower = sum_j w_j P(a+j, z),  upper = sum_j w_j Q(a+j, z),  f = 1/2 sum_j w_j t_{a+j-1},
P and Q the regularized incomplete gamma functions. Both tails are summed directly.

How. P(b, z) = P(b+1, z) + t_b adds going down in j and Q(b+1, z) = Q(b, z) + t_b adds going up,
so the lower tail is summed from above its terms downwards and the upper tail from below its
terms upwards: no subtraction anywhere. The terms are carried as v_j = w_j t_{a+j} and
q_j = T(a+j, z) / t_{a+j}: v_{j-1} = v_j j (a+j) / (mu z), q_{j-1} = 1 + q_j z / (a+j) (lower),
q_{j+1} = (q_j + 1)(a+j+1) / z (upper). The one starting term: exp(j ln mu - mu - ln j! +
b ln z - z - ln Gamma(b+1)) with mpmath at 75 digits, P or Q from the series
sum_n z^n / ((b+1)...(b+n)) (z < b+1) or Legendre's continued fraction (z >= b+1), the complement
1 - T only where it costs fewer than 5 of the 10 guard digits carried (else again with more).
The lower tail's terms peak at or below min(mu, j_d), the upper tail's at or above max(mu, j_d),
j_d the peak of the density's terms, (j+1)(a+j) = mu z; a sum starts some 17 sqrt(j) + 30 terms
beyond, starts again further out if its first term is not below 1e-42 of the sum, and stops when
the terms fall and the rest, bounded by a geometric series in the last ratio of terms, is below
1e-42 of the sum. The bound rests on the terms being log-concave in j (their ratios only fall);
--check counts every step of every sum where they are not (none). The density's terms are summed
outwards from j_d the same way. The sums run in Python's decimal module (in C, exponents to
1e18) at 50 digits: some 10^5 steps of the recurrences lose less than 1e-44.
Quantiles: safeguarded Newton on ln T - ln P in ln x (bisection once bracketed, capped steps
before), at 24 digits to 1e-13, then at 60 digits until a step is below 1e-24 (the root to
~1e-46 in ln x); rounded to 64 bits, asserted not within 1e-6 of an ulp of a tie. A quantile
below the smallest normal long double, 2^-16382 = 3.4e-4932, is skipped; these 19 are:
    df 0.01: ncp 1e-3 and 3: lower 1e-50, 1e-300, 1e-1000, 1e-4900; ncp 150: lower 1e-300,
             1e-1000, 1e-4900 (lower 1e-4900 at ncp 1e-3 would need x ~ 1e-980000)
    df 0.3:  ncp 0.5 and 20: lower 1e-1000, 1e-4900; ncp 1e4: lower 1e-4900
    df 1:    ncp 1e-3, 3 and 1e3: lower 1e-4900.

Points: 35 (df, ncp) pairs over df 0.01, 0.3, 1, 2, 5, 17.5, 100, 1000, 1e4 and ncp 1e-3, 0.5, 3,
20, 150, 1e3, 1e4, 1e5, 1e6, 1e7 (each df with 3 to 5 of them, each ncp with 3 to 5 df, the
corners among them); for each the quantiles of both tails at 0.5, 1e-3, 1e-15, 1e-50, 1e-300,
1e-1000, 1e-4900, for five pairs also 0.9 or 0.99; and 28 x's (whole numbers) where the upper tail
(22) or the lower tail (6) lies beyond the extended range, down to 1e-2170506. 509 rows.

Validation (--check, run once on the file as committed: 1245 s here):
  - every row again at 80 digits, sums to 1e-62, roots at 90 digits: all 481 x's the same long
    double, all 1527 written values the same text; ln x of the roots at 60 and 90 digits within
    1.8e-46; no step of any sum where the terms were not log-concave;
  - lower + upper - 1 at 80 digits: at most 1.0e-62; of the written values at most 4.6e-26;
  - each quantile's x the nearest long double: |ln T(x) - ln P| within half an ulp's worth of
    its slope in every row; the root nearest to a tie of two long doubles is 0.49998 ulp from
    its x (df 0.3, ncp 1e4, lower 1e-15), far more than the roots' uncertainty;
  - density against the Bessel form 1/2 e^-(x+ncp)/2 (x/ncp)^(df/4-1/2) I_{df/2-1}(sqrt(ncp x))
    (mpmath's besseli, at 60 and 80 digits, which agree within 1.1e-54): 508 rows, within
    1.5e-62 (one row, df 1e4, ncp 1e6, x 1e5, left out: besseli takes minutes there);
  - term by term with mpmath's gammainc for every j, at 45 digits, all 207 rows with
    ncp <= 20: lower within 6.1e-46, upper within 5.6e-44;
  - the smaller tail by mpmath's quadrature of the Bessel density, 188 rows (each pair's lower
    1e-3, upper 1e-50, lower 1e-300, both 1e-4900, and the far points): within 8.8e-46, the
    quadrature's own estimate at most 2e-47; three left out where besseli is too slow (df 1e4:
    ncp 1e3 upper 1e-4900 and x 250000, ncp 1e6 x 1e5).

Runtime: 130 to 190 s here on one core (Python 3.11.7, mpmath 1.3.0 without gmpy); --check 21 min.

Quantiles are of the exact decimal P. Should a caller round P to a long double first, the
quantile of that can lie elsewhere by many ulps where the tail grows slowly: up to 136 ulps for
df 0.01 (lower tail ~ x^0.005) and 23 of the rows with P <= 1/2 by more than half an ulp; for
P > 1/2 (solved as 1 - P in the other tail) up to 1851.
"""
import argparse
import decimal
import math
import signal
import sys
import time
from decimal import Decimal
from fractions import Fraction

import mpmath
from mpmath import mp, mpf

WORK, CUT = 50, 42             # digits of the written values' sums; rest of a sum below 10^-CUT
ROOT_WORK, ROOT_CUT = 60, 52   # the last Newton steps of a quantile
ROUGH_WORK, ROUGH_CUT = 24, 22  # the first ones
CHECK_WORK, CHECK_CUT = 80, 62   # --check: everything again with these
CHECK_ROOT_WORK, CHECK_ROOT_CUT = 90, 72
OUT_DIGITS = 25
MAX_TERMS = 10 ** 8            # no sum here comes near; beyond it something is wrong

LD_MIN = mpmath.ldexp(mpf(1), -16382)            # smallest normal long double
LD_MAX = mpmath.ldexp(mpf(2 ** 64 - 1), 16384 - 64)   # largest long double

ONE = Decimal(1)
if hasattr(sys, 'set_int_max_str_digits'):
    sys.set_int_max_str_digits(0)   # exact decimal expansions of x run to some 11000 digits


def read_ld(text):
    """The value the program works with: text rounded to a 64-bit significand (x87 long double)."""
    with mpmath.workprec(64):
        v = mpf(text)
    exact, got = Fraction(text), v.man * Fraction(2) ** v.exp
    ulp = Fraction(2) ** (v.exp + v.bc - 64)
    assert abs(got - exact) <= ulp / 2, text
    return v


def context(digits):
    return decimal.Context(prec=digits, Emin=decimal.MIN_EMIN, Emax=decimal.MAX_EMAX,
                           traps=[decimal.InvalidOperation, decimal.DivisionByZero,
                                  decimal.Overflow])


def to_dec(v, digits):
    """An mpf as a Decimal, correctly rounded to `digits` (any exponent)."""
    return Decimal(mpmath.nstr(v, digits, min_fixed=0, max_fixed=0))


def to_mpf(d):
    return mpf(str(d))


def p_series(b, z, ctx):
    """sum_n z^n / ((b+1)...(b+n)) = P(b, z) / t_b, t_b = z^b e^-z / Gamma(b+1); for z < b + 1."""
    with decimal.localcontext(ctx):
        eps = Decimal(10) ** -(ctx.prec + 2)
        s = term = ONE
        d = b
        for _ in range(MAX_TERMS):
            d += ONE
            term = term * z / d
            s += term
            if term < s * eps:
                return s
    raise RuntimeError('incomplete gamma series did not converge')


def q_cf(b, z, ctx):
    """h with Q(b, z) = b t_b h: Legendre's continued fraction (modified Lentz), for z >= b + 1."""
    with decimal.localcontext(ctx):
        eps = Decimal(10) ** -(ctx.prec + 2)
        tiny = Decimal(10) ** -(4 * ctx.prec)
        bb = z + ONE - b
        c = 1 / tiny
        d = 1 / bb
        h = d
        i = Decimal(0)
        for _ in range(MAX_TERMS):
            i += ONE
            an = -i * (i - b)
            bb += 2
            d = an * d + bb
            if abs(d) < tiny:
                d = tiny
            c = bb + an / c
            if abs(c) < tiny:
                c = tiny
            d = 1 / d
            delta = d * c
            h *= delta
            if abs(delta - ONE) < eps:
                return h
    raise RuntimeError('incomplete gamma continued fraction did not converge')


class Mixture:
    """Noncentral chi-square with df = 2a, noncentrality 2mu: the Poisson(mu) mixture of Gamma(a+j).

    With z = x/2, w_j = e^-mu mu^j / j! and t_b = z^b e^-z / Gamma(b+1):
        lower = sum_j w_j P(a+j, z),  upper = sum_j w_j Q(a+j, z),
        density = 1/2 sum_j w_j t_{a+j-1}
    and P(b+1, z) = P(b, z) - t_b, Q(b+1, z) = Q(b, z) + t_b, t_{b+1} = t_b z / (b+1),
    w_{j+1} = w_j mu / (j+1). Each sum runs from one end of its terms in the direction where
    those recurrences only add (P downwards in j, Q upwards), so no digit is lost to cancellation.
    """

    def __init__(self, df_text, ncp_text, digits):
        self.df_text, self.ncp_text = df_text, ncp_text
        self.a = mpmath.ldexp(read_ld(df_text), -1)
        self.mu = mpmath.ldexp(read_ld(ncp_text), -1)
        assert self.a > 0 and self.mu > 0
        self.digits = digits
        self.ctx = context(digits)
        self.hp = digits + 25   # mpmath digits for the starting terms (exponents up to ~1e9)
        with mp.workdps(self.hp):
            self.ln_mu = mpmath.log(self.mu)
        self.A = to_dec(self.a, digits + 10)
        self.M = to_dec(self.mu, digits + 10)
        self.stats = {'terms': 0, 'sums': 0, 'restarts': 0, 'concavity': 0}

    # -- starting values --------------------------------------------------------------------

    def log_w(self, j):
        return j * self.ln_mu - self.mu - mpmath.loggamma(j + 1)

    def log_t(self, b, z, ln_z):
        return b * ln_z - z - mpmath.loggamma(b + 1)

    def at(self, z):
        """Per-argument constants: (z, ln z, Z, MZ, jd) with jd the peak of the density's terms."""
        with mp.workdps(self.hp):
            ln_z = mpmath.log(z)
            Z = to_dec(z, self.digits + 10)
            MZ = to_dec(self.mu * z, self.digits + 10)
        with mp.workdps(30):
            a, mu = self.a, self.mu
            jd = (-(a + 1) + mpmath.sqrt((a - 1) ** 2 + 4 * mu * z)) / 2
            jd = max(0, int(mpmath.floor(jd + mpf(0.5))))
        return z, ln_z, Z, MZ, jd

    def start(self, j, zc, upper):
        """(v_j, q_j) with v_j = w_j t_{a+j} and q_j = T(a+j, z) / t_{a+j}, T = Q or P."""
        z, ln_z, Z, MZ, jd = zc
        with mp.workdps(self.hp):
            b = self.a + j   # exact
            lt = self.log_t(b, z, ln_z)
            v = to_dec(mpmath.exp(self.log_w(j) + lt), self.digits + 5)
        guard = 10
        while True:
            ctx = context(self.digits + guard)
            with decimal.localcontext(ctx):
                B = to_dec(b, ctx.prec + 5)
                Zg = to_dec(z, ctx.prec + 5)
                if z < b + 1:
                    s = p_series(B, Zg, ctx)
                    if not upper:
                        return v, +s
                    with mp.workdps(ctx.prec + 25):
                        tb = to_dec(mpmath.exp(lt), ctx.prec)
                    T = ONE - tb * s   # Q = 1 - P
                else:
                    h = q_cf(B, Zg, ctx)
                    if upper:
                        return v, B * h
                    with mp.workdps(ctx.prec + 25):
                        tb = to_dec(mpmath.exp(lt), ctx.prec)
                    T = ONE - B * tb * h   # P = 1 - Q
                lost = -T.log10() if T > 0 else Decimal(guard + 10)
                if lost < guard - 5:
                    return v, T / tb
                guard = int(lost) + 15

    # -- the sums ---------------------------------------------------------------------------

    def lower(self, zc, cut, concavity=False):
        """(P(X < x), density estimate); the density from the same terms, good for Newton."""
        z, ln_z, Z, MZ, jd = zc
        base = min(float(self.mu), jd)
        J = int(base + margin(base, cut))
        for _ in range(20):
            r = self._lower_from(J, zc, cut, concavity)
            if r[0]:
                return r[1], r[2]
            self.stats['restarts'] += 1
            J = J + max(2 * (J - r[3]), int(16 * math.sqrt(J)) + 64)
        raise RuntimeError('lower tail: no end to its terms found')

    def _lower_from(self, J, zc, cut, concavity):
        z, ln_z, Z, MZ, jd = zc
        v, q = self.start(J, zc, upper=False)
        cutd = Decimal(10) ** -cut
        with decimal.localcontext(self.ctx):
            Aj = self.A + J
            Jd = Decimal(J)
            u = v * q
            S = +u
            F = Decimal(0)
            uJ = u
            best, jbest = u, J
            lim = S * cutd
            pu = u
            pr = None
            j = J
            first_ratio = None
            while j > 0:
                F += v * Aj                 # w_j t_{a+j-1} z
                q = q * Z / Aj + ONE        # q_{j-1}
                v = v * (Jd * Aj) / MZ      # v_{j-1}
                Jd -= ONE
                Aj -= ONE
                j -= 1
                u = v * q
                S += u
                if first_ratio is None:
                    first_ratio = uJ / u    # u_J / u_{J-1}
                if u > best:
                    best, jbest = u, j
                if concavity:               # u_{j}/u_{j+1} must not grow as j falls
                    r = u / pu
                    if pr is not None and r > pr * (1 + Decimal(10) ** (8 - self.digits)):
                        self.stats['concavity'] += 1
                    pr = r
                if not (j & 255):
                    lim = S * cutd
                if u < lim:
                    r = u / pu
                    if r < 1 and u * r < S * cutd * (1 - r):
                        break
                pu = u
            else:
                F += v * self.A             # w_0 t_{a-1} z
            self.stats['terms'] += J - j + 1
            self.stats['sums'] += 1
            qt = first_ratio
            ok = qt is not None and qt < 1 and uJ * qt < S * cutd * (1 - qt)
            return ok, +S, F / (2 * Z), jbest

    def upper(self, zc, cut, concavity=False):
        """(P(X > x), density estimate)."""
        z, ln_z, Z, MZ, jd = zc
        base = max(float(self.mu), jd)
        J = max(0, int(base - margin(base, cut)))
        for _ in range(20):
            r = self._upper_from(J, zc, cut, concavity)
            if r[0]:
                return r[1], r[2]
            self.stats['restarts'] += 1
            J = max(0, J - max(2 * (r[3] - J), int(16 * math.sqrt(J)) + 64))
        raise RuntimeError('upper tail: no end to its terms found')

    def _upper_from(self, J, zc, cut, concavity):
        z, ln_z, Z, MZ, jd = zc
        v, q = self.start(J, zc, upper=True)
        cutd = Decimal(10) ** -cut
        with decimal.localcontext(self.ctx):
            Aj = self.A + J
            Jd = Decimal(J)
            u = v * q
            S = +u
            F = v * Aj
            uJ = u
            best, jbest = u, J
            lim = S * cutd
            pu = u
            pr = None
            first_ratio = None
            for k in range(1, MAX_TERMS):
                Jd += ONE
                Aj += ONE
                q = (q + ONE) * Aj / Z      # q_{j+1}
                v = v * MZ / (Jd * Aj)      # v_{j+1}
                F += v * Aj
                u = v * q
                S += u
                if first_ratio is None:
                    first_ratio = uJ / u    # u_J / u_{J+1}
                if u > best:
                    best, jbest = u, J + k
                if concavity:
                    r = u / pu
                    if pr is not None and r > pr * (1 + Decimal(10) ** (8 - self.digits)):
                        self.stats['concavity'] += 1
                    pr = r
                if not (k & 255):
                    lim = S * cutd
                if u < lim:
                    r = u / pu
                    if r < 1 and u * r < S * cutd * (1 - r):
                        break
                pu = u
            else:
                raise RuntimeError('upper tail: its terms did not end')
            self.stats['terms'] += k + 1
            self.stats['sums'] += 1
            qt = first_ratio
            ok = J == 0 or (qt < 1 and uJ * qt < S * cutd * (1 - qt))
            return ok, +S, F / (2 * Z), jbest

    def density(self, zc, cut):
        """f(x) = 1/2 sum_j w_j t_{a+j-1}, from the largest term outwards."""
        z, ln_z, Z, MZ, j0 = zc
        with mp.workdps(self.hp):
            d0 = to_dec(mpmath.exp(self.log_w(j0) + self.log_t(self.a + j0 - 1, z, ln_z)),
                        self.digits + 5)
        cutd = Decimal(10) ** -cut
        with decimal.localcontext(self.ctx):
            S = +d0
            # upwards: d_{j+1} = d_j mu z / ((j+1)(a+j))
            d, Jd, Aj = d0, Decimal(j0), self.A + j0
            pd = d
            for k in range(1, MAX_TERMS):
                d = d * MZ / ((Jd + ONE) * Aj)
                Jd += ONE
                Aj += ONE
                S += d
                if d < pd and d * (d / pd) < S * cutd * (1 - d / pd):
                    break
                pd = d
            else:
                raise RuntimeError('density: its terms did not end')
            n, k = k, 0
            # downwards: d_{j-1} = d_j j (a+j-1) / (mu z)
            d, Jd, Aj1 = d0, Decimal(j0), self.A + j0 - 1
            pd = d
            for k in range(1, j0 + 1):
                d = d * (Jd * Aj1) / MZ
                Jd -= ONE
                Aj1 -= ONE
                S += d
                if d < pd and d * (d / pd) < S * cutd * (1 - d / pd):
                    break
                pd = d
            self.stats['terms'] += n + k + 1
            return S / 2

    def tail(self, side, zc, cut, concavity=False):
        return (self.lower if side == 'lower' else self.upper)(zc, cut, concavity)


def margin(j, cut):
    """How far from j (a peak of Poisson-like terms near j) terms fall below 10^-cut of it: the
    standard deviation is at most about sqrt(j), and exp(-t^2/2) = 10^-cut at t = sqrt(4.6 cut)."""
    return (math.sqrt(4.61 * cut) + 3) * math.sqrt(max(j, 1)) + 30


# ---- quantiles ------------------------------------------------------------------------------

def normal_upper_quantile(lnp):
    """z with Phi(-z) = e^lnp roughly (Abramowitz-Stegun 26.2.23), for e^lnp <= 1/2."""
    t = math.sqrt(-2 * lnp)
    return t - (2.515517 + 0.802853 * t + 0.010328 * t * t) / (
        1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t ** 3)


def guess(mix, side, lnp):
    """ln x near the quantile: Patnaik's scaled central chi-square with Wilson-Hilferty, and for
    the far tails the limits ln P ~ -mu + a ln(x/2) - ln Gamma(a+1) (lower, small x) and
    ln Q ~ -(sqrt(x) - sqrt(lambda))^2 / 2 (upper)."""
    k, lam = 2 * float(mix.a), 2 * float(mix.mu)
    c = (k + 2 * lam) / (k + lam)
    nu = (k + lam) ** 2 / (k + 2 * lam)
    zq = normal_upper_quantile(lnp)
    base = 1 - 2 / (9 * nu) + (zq if side == 'upper' else -zq) * math.sqrt(2 / (9 * nu))
    u_wh = math.log(c * nu) + 3 * math.log(base) if base > 0 else None
    a = float(mix.a)
    if side == 'lower':
        u_small = math.log(2) + (lnp + float(mix.mu) + math.lgamma(a + 1)) / a
        return min(u_wh, u_small) if u_wh is not None else u_small
    u_far = 2 * math.log(math.sqrt(lam) + math.sqrt(-2 * lnp))
    return max(u_wh, u_far) if u_wh is not None else u_far


def h_and_slope(mix, side, u, lnp, cut):
    """(ln T(x) - ln p, d/du of it) at x = e^u."""
    with mp.workdps(mix.hp):
        x = mpmath.exp(u)
        zc = mix.at(mpmath.ldexp(x, -1))
    T, f = mix.tail(side, zc, cut)
    with decimal.localcontext(context(mix.digits + 5)):
        lnT = T.ln()
        s = to_dec(x, mix.digits + 5) * f / T
    with mp.workdps(mix.hp):
        h = to_mpf(lnT) - lnp
        s = to_mpf(s)
        return h, (s if side == 'lower' else -s)


def newton(mix, side, lnp, u, tol, cut, cap, max_iter=200):
    """Safeguarded Newton in u = ln x: bisection inside a bracket once one is known, steps
    capped (the cap doubling) before that."""
    lo = hi = None
    for _ in range(max_iter):
        h, s = h_and_slope(mix, side, u, lnp, cut)
        below = (h < 0) if side == 'lower' else (h > 0)   # u left of the root
        if below:
            lo = u if lo is None or u > lo else lo
        else:
            hi = u if hi is None or u < hi else hi
        step = -h / s
        new = u + step
        if lo is not None and hi is not None:
            if not lo < new < hi:
                new = (lo + hi) / 2
        elif abs(step) > cap:
            new = u + (cap if step > 0 else -cap)
            cap *= 2
        if abs(new - u) < tol:
            return new
        u = new
    raise RuntimeError(f'quantile: no convergence ({mix.df_text}, {mix.ncp_text}, {side})')


def quantile(df_text, ncp_text, side, p_text, work, cut, root_work, root_cut):
    """x (a long double) nearest to the root of T(x) = p, p the exact decimal p_text, T the tail
    `side`; None if below the smallest normal long double. The smaller tail is solved."""
    p = Fraction(p_text)
    if p > Fraction(1, 2):
        p, side = 1 - p, ('upper' if side == 'lower' else 'lower')
    rough = Mixture(df_text, ncp_text, ROUGH_WORK if work == WORK else ROUGH_WORK + 10)
    fine = Mixture(df_text, ncp_text, root_work)
    with mp.workdps(root_work + 30):
        lnp = mpmath.log(mpf(p.numerator)) - mpmath.log(mpf(p.denominator))
    with mp.workdps(fine.hp):
        u_min = mpmath.log(LD_MIN)
    if side == 'lower':
        h, _ = h_and_slope(rough, side, u_min, lnp, ROUGH_CUT)
        if h >= 0:
            return None
    u0 = mpf(guess(rough, side, float(lnp)))
    if side == 'lower':
        u0 = max(u0, u_min + 1)
    with mp.workdps(rough.hp):
        u = newton(rough, side, lnp, u0, mpf('1e-13'), ROUGH_CUT + (0 if work == WORK else 10),
                   cap=mpf(8 if side == 'lower' else 1))
    with mp.workdps(fine.hp):
        u = newton(fine, side, lnp, u, mpf(10) ** -(root_cut // 2 - 2), root_cut,
                   cap=mpf('1e-6'), max_iter=20)
        x = mpmath.exp(u)
    with mpmath.workprec(64):
        x_ld = +x
    with mp.workdps(fine.hp):
        ulp = mpmath.ldexp(mpf(1), x_ld.exp + x_ld.bc - 64)
        frac = (x - x_ld) / ulp
    assert abs(frac) < mpf(0.5) - mpf('1e-6'), ('near a tie', df_text, ncp_text, side, p_text)
    assert LD_MIN <= x_ld <= LD_MAX
    return x_ld, u


# ---- text -----------------------------------------------------------------------------------

def exact_text(x):
    """The exact decimal expansion of a binary number (positional for 1e-5 <= x < 1e25)."""
    man, exp = int(x.man), int(x.exp)
    if exp >= 0:
        n, digits = 0, str(man << exp)
    else:
        n, digits = -exp, str(man * 5 ** -exp)
    e10 = len(digits) - 1 - n       # decimal exponent of the leading digit
    if -5 <= e10 < 25:
        if n == 0:
            text = digits
        elif e10 >= 0:
            text = digits[:e10 + 1] + '.' + digits[e10 + 1:]
        else:
            text = '0.' + '0' * (-e10 - 1) + digits
    else:
        digits = digits.rstrip('0') or '0'
        text = digits[0] + ('.' + digits[1:] if len(digits) > 1 else '') + f'e{e10:+d}'
    assert Fraction(text) == man * Fraction(2) ** exp
    return text


def value_text(d):
    """25 significant digits, 1.234...e-4900 (any exponent)."""
    with decimal.localcontext(context(OUT_DIGITS)) as c:
        c.rounding = decimal.ROUND_HALF_EVEN
        r = +d
    sign, digits, _ = r.as_tuple()
    ds = ''.join(map(str, digits)).ljust(OUT_DIGITS, '0')
    return ('-' if sign else '') + ds[0] + '.' + ds[1:] + f'e{r.adjusted():+d}'


# ---- the points -----------------------------------------------------------------------------

DFS = ['0.01', '0.3', '1', '2', '5', '17.5', '100', '1000', '1e4']
NCPS = ['1e-3', '0.5', '3', '20', '150', '1e3', '1e4', '1e5', '1e6', '1e7']
PAIRS = [   # every df and every noncentrality, and the corners, without the whole grid
    ('0.01', '1e-3'), ('0.01', '3'), ('0.01', '150'), ('0.01', '1e5'), ('0.01', '1e7'),
    ('0.3', '0.5'), ('0.3', '20'), ('0.3', '1e4'), ('0.3', '1e6'),
    ('1', '1e-3'), ('1', '3'), ('1', '1e3'), ('1', '1e5'), ('1', '1e7'),
    ('2', '0.5'), ('2', '20'), ('2', '1e4'), ('2', '1e6'),
    ('5', '1e-3'), ('5', '150'), ('5', '1e5'),
    ('17.5', '3'), ('17.5', '1e3'), ('17.5', '1e7'),
    ('100', '0.5'), ('100', '20'), ('100', '1e4'), ('100', '1e6'),
    ('1000', '1e-3'), ('1000', '150'), ('1000', '1e5'),
    ('1e4', '1e-3'), ('1e4', '3'), ('1e4', '1e3'), ('1e4', '1e7'),
]
TAILS = ['0.5', '1e-3', '1e-15', '1e-50', '1e-300', '1e-1000', '1e-4900']
MORE_QUANTILES = {   # the body of the distribution on the other side of the median
    ('0.01', '3'): [('lower', '0.9'), ('upper', '0.99')],
    ('1', '1e3'): [('lower', '0.99'), ('upper', '0.9')],
    ('2', '0.5'): [('lower', '0.9'), ('upper', '0.9')],
    ('100', '1e4'): [('lower', '0.99'), ('upper', '0.99')],
    ('1e4', '1e7'): [('lower', '0.9'), ('upper', '0.99')],
}
# x where the upper tail lies far below the extended range (~3.6e-4951) ...
FAR_UPPER = [
    ('0.01', '1e-3', '25000'), ('0.01', '3', '1e5'), ('0.01', '1e5', '1e6'),
    ('0.01', '1e7', '11500000'), ('0.3', '0.5', '1e6'), ('0.3', '1e6', '2e6'),
    ('1', '1e-3', '3e6'), ('1', '0.5', '1e7'), ('1', '1e7', '15000000'),
    ('2', '20', '250000'), ('2', '1e6', '1500000'), ('5', '150', '1e5'),
    ('5', '1e5', '250000'), ('17.5', '1e3', '1e5'), ('17.5', '1e7', '12500000'),
    ('100', '1e4', '250000'), ('100', '1e6', '3e6'), ('1000', '150', '3e6'),
    ('1000', '1e5', '1e6'), ('1e4', '1e-3', '1e5'), ('1e4', '1e3', '250000'),
    ('1e4', '1e7', '12000000'),
]
# ... and where the lower tail does (small x, large noncentrality)
FAR_LOWER = [
    ('0.01', '1e6', '1'), ('1', '1e5', '100'), ('2', '1e6', '1000'), ('17.5', '1e7', '1e6'),
    ('100', '1e5', '1000'), ('1e4', '1e6', '1e5'),
]


def values(df, ncp, x_ld, work, cut, concavity=False):
    """(lower, upper, density) at the long double x_ld, as Decimals."""
    mix = Mixture(df, ncp, work)
    with mp.workdps(mix.hp):
        zc = mix.at(mpmath.ldexp(x_ld, -1))
    lower, _ = mix.lower(zc, cut, concavity)
    upper, _ = mix.upper(zc, cut, concavity)
    dens = mix.density(zc, cut)
    return lower, upper, dens, mix.stats


def jobs():
    """(df, ncp, side, p) for the quantiles and (df, ncp, x) for the other points."""
    for df, ncp in PAIRS:
        for side in ('lower', 'upper'):
            for p in TAILS:
                yield df, ncp, side, p
        for side, p in MORE_QUANTILES.get((df, ncp), []):
            yield df, ncp, side, p
    for df, ncp, x in FAR_UPPER + FAR_LOWER:
        yield df, ncp, None, x


def make_rows(work, cut, root_work, root_cut, log=sys.stderr):
    assert {d for d, _ in PAIRS} == set(DFS) and {n for _, n in PAIRS} == set(NCPS)
    rows, skipped = [], []
    t0 = time.time()
    for df, ncp, side, p in jobs():
        t = time.time()
        if side is None:
            x_ld, what = read_ld(p), '-'
            assert Fraction(p) == x_ld.man * Fraction(2) ** x_ld.exp, p
        else:
            r = quantile(df, ncp, side, p, work, cut, root_work, root_cut)
            if r is None:
                skipped.append((df, ncp, side, p))
                print(f'{df}\t{ncp}\t{side}:{p}\tbelow the smallest long double: skipped',
                      file=log, flush=True)
                continue
            x_ld, what = r[0], f'{side}:{p}'
        lower, upper, dens, stats = values(df, ncp, x_ld, work, cut)
        rows.append((df, ncp, x_ld, lower, upper, dens, what))
        print(f'{df}\t{ncp}\t{what}\t{mpmath.nstr(x_ld, 12)}\t{time.time() - t:.2f} s'
              f'\t({time.time() - t0:.0f} s)', file=log, flush=True)
    rows.sort(key=lambda r: (Fraction(r[0]), Fraction(r[1]), r[2], r[6]))
    return rows, skipped


def row_text(row):
    df, ncp, x_ld, lower, upper, dens, what = row
    return '\t'.join([df, ncp, exact_text(x_ld), value_text(lower), value_text(upper),
                      value_text(dens), what])


# ---- --check: the file against a second precision and independent formulas ------------------

def bessel_density(k, lam, t):
    """f(t) = 1/2 e^{-(t+lam)/2} (t/lam)^{k/4-1/2} I_{k/2-1}(sqrt(lam t)) (mpmath's besseli)."""
    return mpmath.exp(-(t + lam) / 2 + (k / 4 - mpf(1) / 2) * mpmath.log(t / lam)) \
        * mpmath.besseli(k / 2 - 1, mpmath.sqrt(lam * t), maxterms=10 ** 6) / 2


def scaled_quad(g, pts):
    """quad of g over pts, to relative precision: mpmath's quad stops on an absolute error, so
    the integrand is scaled by a first estimate and integrated again. (value, relative error)."""
    v, _ = mpmath.quad(g, pts, error=True)
    c = 1 / abs(v) if v else mpf(1)
    v, e = mpmath.quad(lambda y: c * g(y), pts, error=True)
    return v / c, e / abs(v)


def quad_tail(k, lam, x, side):
    """A tail as the integral of the Bessel density: upper over [x, inf) in steps of the
    density's fall near x, lower over [0, x] the same way down from x, with t = x1 v^(1/alpha)
    on [0, x1] where the density is singular at 0 (alpha = k/2 < 1)."""
    f = lambda t: bessel_density(k, lam, t)   # noqa: E731
    sd = mpmath.sqrt(2 * (k + 2 * lam))
    rx, rl = mpmath.sqrt(x), mpmath.sqrt(lam)
    steps = [mpf(2) ** c for c in range(-3, 12)]
    if side == 'upper':
        s = min(2 * rx / max(rx - rl, mpf(1) / 64), sd)
        v, e = scaled_quad(lambda y: s * f(x + s * y), [0] + steps)
        # a finite range (far out, Bessel functions of large order are slow): the density falls
        # ever faster beyond its mode, so what lies past the end is at most its value there
        # times the length of its fall, here some e^-2000 of the integral
        assert s * f(x + s * steps[-1]) * 2 ** 12 < v * mpf(10) ** -50, 'upper range too short'
        return v, e
    s = min(2 * rx / max(rl - rx, mpf(1) / 64), sd, x / 4)
    ys = [y for y in steps if s * y < x / 2]
    x1 = x - s * ys[-1] if ys else x / 2
    v, e = scaled_quad(lambda y: s * f(x - s * y), [0] + ys + [(x - x1) / s])
    alpha = k / 2
    if lower_bound_log(k, lam, x1) < mpmath.log(v) - 120:
        return v, e   # [0, x1] holds less than 1e-52 of it (and Bessel functions there are slow)
    if alpha < 1:
        w, e1 = scaled_quad(lambda q: f(x1 * q ** (1 / alpha)) * x1 * q ** (1 / alpha - 1) / alpha,
                            [0, mpf(1) / 1024, mpf(1) / 32, mpf(1) / 4, 1])
    else:
        w, e1 = scaled_quad(f, [0, x1 / 1024, x1 / 32, x1 / 4, x1])
    return v + w, max(e, e1)


def lower_bound_log(k, lam, x):
    """ln of Chernoff's bound on P(X < x): min over th > 0 of
    th x - (k/2) ln(1 + 2 th) - lam th / (1 + 2 th), from E e^(-th X)."""
    k, lam, x = float(k), float(lam), float(x)

    def g(lt):
        th = math.exp(lt)
        return th * x - k / 2 * math.log1p(2 * th) - lam * th / (1 + 2 * th)

    lo, hi = -40.0, 40.0   # golden section on ln th (g is convex in th, unimodal in ln th)
    r = (math.sqrt(5) - 1) / 2
    for _ in range(200):
        m1, m2 = hi - r * (hi - lo), lo + r * (hi - lo)
        if g(m1) < g(m2):
            hi = m2
        else:
            lo = m1
    return min(g(lo), 0.0)


class Slow(Exception):
    pass


def with_time_limit(seconds, fn, *args):
    """fn(*args), or Slow after `seconds` (mpmath's Bessel functions of large order can take
    minutes between the ranges of their series and their asymptotic expansion)."""
    def alarm(signum, frame):
        raise Slow()
    old = signal.signal(signal.SIGALRM, alarm)
    signal.alarm(seconds)
    try:
        return fn(*args)
    finally:
        signal.alarm(0)
        signal.signal(signal.SIGALRM, old)


def termwise_tails(k, lam, x):
    """(lower, upper) as sum_j w_j P(a+j, z) and sum_j w_j Q(a+j, z), every w_j from its
    logarithm and every P, Q from mpmath's gammainc; from j = 0 until, past the Poisson mode and
    the density's peak, twenty terms in a row are below 1e-50 of both sums."""
    a, mu, z = k / 2, lam / 2, x / 2
    jd = (-(a + 1) + mpmath.sqrt((a - 1) ** 2 + 4 * mu * z)) / 2
    L = U = mpf(0)
    small = 0
    for j in range(MAX_TERMS):
        w = mpmath.exp(j * mpmath.log(mu) - mu - mpmath.loggamma(j + 1))
        tl = w * mpmath.gammainc(a + j, 0, z, regularized=True)
        tu = w * mpmath.gammainc(a + j, z, mpmath.inf, regularized=True)
        L += tl
        U += tu
        if j > mu and j > jd and tl < mpf(10) ** -50 * L and tu < mpf(10) ** -50 * U:
            small += 1
            if small == 20:
                return L, U
        else:
            small = 0
    raise RuntimeError('term-by-term sum did not end')


def check(path):
    """Every row again at CHECK_WORK digits (quantiles at CHECK_ROOT_WORK), the tails' terms'
    log-concavity on which the sums' ends rest, lower + upper = 1, the quantile's x the nearest
    long double, the density against the Bessel form, and on a subset the tails against the
    term-by-term sum with mpmath's gammainc and against quadrature of the Bessel density."""
    log = sys.stderr
    with open(path) as fh:
        lines = fh.read().split('\n')
    assert lines[0] == ('# made by: python3 scripts/make_noncentral_reference.py'
                        ' > tests/data/noncentral_reference.tsv'), lines[0]
    assert lines[2] == '# df\tncp\tx\tlower\tupper\tdensity\tquantile_of', lines[2]
    rows = [ln.split('\t') for ln in lines[3:] if ln]
    worst = {}

    def note(name, value, where):
        if name not in worst or value > worst[name][0]:
            worst[name] = (value, where)

    counts = {'rows': len(rows), 'x differs': 0, 'text differs': 0, 'concavity': 0,
              'Bessel density': 0, 'termwise': 0, 'quad': 0, 'not nearest': 0,
              'quantiles moving more than half an ulp so, p <= 1/2': 0,
              'quantiles moving more than half an ulp so, p > 1/2': 0}
    t0 = time.time()
    quad_set = {'lower:1e-3', 'upper:1e-50', 'lower:1e-300', 'upper:1e-4900', 'lower:1e-4900',
                '-'}
    dig = decimal.Context(prec=CHECK_WORK + 10, Emin=decimal.MIN_EMIN, Emax=decimal.MAX_EMAX)
    for n, (df, ncp, x_text, lo_t, up_t, de_t, what) in enumerate(rows):
        t = time.time()
        xf = Fraction(x_text)
        where = f'{df} {ncp} {what} x={mpmath.nstr(mpf(xf.numerator) / xf.denominator, 12)}'
        with mpmath.workprec(64):
            x_ld = mpf(xf.numerator) / xf.denominator
        assert x_ld.man * Fraction(2) ** x_ld.exp == xf, where
        if what != '-':   # (a) the quantile again
            side, p = what.split(':')
            r = quantile(df, ncp, side, p, CHECK_WORK, CHECK_CUT, CHECK_ROOT_WORK,
                         CHECK_ROOT_CUT)
            if r is None or r[0] != x_ld:
                counts['x differs'] += 1
                print(f'x differs: {where}: {r and exact_text(r[0])}', file=log)
            else:   # the root itself (before rounding) at both precisions
                r0 = quantile(df, ncp, side, p, WORK, CUT, ROOT_WORK, ROOT_CUT)
                with mp.workdps(CHECK_ROOT_WORK):
                    note(f'quantile: |ln x at {ROOT_WORK} - ln x at {CHECK_ROOT_WORK} digits|',
                         abs(r0[1] - r[1]), where)
        L, U, D, stats = values(df, ncp, x_ld, CHECK_WORK, CHECK_CUT, concavity=True)
        counts['concavity'] += stats['concavity']
        with decimal.localcontext(dig):
            for name, text, v in (('lower', lo_t, L), ('upper', up_t, U), ('density', de_t, D)):
                if value_text(v) != text:
                    counts['text differs'] += 1
                    print(f'{name} differs: {where}: {text} against {value_text(v)}', file=log)
                note(f'{name}: |file/{CHECK_WORK}-digit - 1|', abs(Decimal(text) / v - 1), where)
            note(f'|lower + upper - 1| at {CHECK_WORK} digits', abs(L + U - 1), where)
            note('|lower + upper - 1| of the written values',
                 abs(Decimal(lo_t) + Decimal(up_t) - 1), where)
        # (b) the density in closed form, at two precisions
        k, lam = read_ld(df), read_ld(ncp)
        try:
            with mp.workdps(60):
                b60 = with_time_limit(60, bessel_density, k, lam, x_ld)
            with mp.workdps(80):
                b80 = with_time_limit(60, bessel_density, k, lam, x_ld)
                note('Bessel density 60 against 80 digits', abs(b60 / b80 - 1), where)
                note('density: |sum/Bessel - 1|', abs(to_mpf(D) / b80 - 1), where)
            counts['Bessel density'] += 1
        except Slow:
            print(f'Bessel density too slow: {where}', file=log)
        with mp.workdps(CHECK_WORK + 10):
            if what != '-':   # the nearest long double: |ln(T/p)| within half an ulp's worth
                side, p = what.split(':')
                T = to_mpf(L if side == 'lower' else U)
                xm = mpf(x_ld)
                s = xm * to_mpf(D) / T   # |d ln T / d ln x|
                half_ulp = mpmath.ldexp(mpf(1), x_ld.exp + x_ld.bc - 64) / 2 / xm
                pf = Fraction(p)
                lnp = mpmath.log(mpf(pf.numerator)) - mpmath.log(mpf(pf.denominator))
                ratio = abs(mpmath.log(T) - lnp) / (s * half_ulp)
                note('quantile: |ln(T/p)| / (half an ulp of x times d ln T/d ln x)', ratio, where)
                if ratio >= 1:
                    counts['not nearest'] += 1
                p_ld = read_ld(p)
                shift = abs(mpmath.log(p_ld) - lnp) / s / (2 * half_ulp)
                kind = 'p <= 1/2' if pf <= Fraction(1, 2) else 'p > 1/2'
                note(f'quantile: ulps x moves if p is rounded to a long double, {kind}', shift,
                     where)
                if shift > 0.5:
                    counts[f'quantiles moving more than half an ulp so, {kind}'] += 1
        # (b) term by term with gammainc for small noncentralities
        if lam <= 20:
            with mp.workdps(45):
                tl, tu = termwise_tails(k, lam, mpf(x_ld))
                note('term-by-term gammainc: lower', abs(to_mpf(L) / tl - 1), where)
                note('term-by-term gammainc: upper', abs(to_mpf(U) / tu - 1), where)
            counts['termwise'] += 1
        # (b) the smaller tail by quadrature of the Bessel density, on a subset
        if what in quad_set:
            side = 'lower' if L < U else 'upper'
            try:
                with mp.workdps(45):
                    v, e = with_time_limit(60, quad_tail, k, lam, mpf(x_ld), side)
                    ref = to_mpf(L if side == 'lower' else U)
                    note(f'quadrature: {side}', abs(ref / v - 1), where)
                    note('quadrature: its own error estimate', e, where)
                counts['quad'] += 1
            except Slow:
                print(f'quadrature too slow: {where}', file=log)
        print(f'{n + 1}/{len(rows)}\t{where}\t{time.time() - t:.1f} s ({time.time() - t0:.0f} s)',
              file=log, flush=True)
    print('\n'.join(f'{k}: {v}' for k, v in counts.items()), file=log)
    for name, (v, where) in worst.items():
        print(f'worst {name}: {mpmath.nstr(mpf(str(v)), 4)} at {where}', file=log)
    print(f'check took {time.time() - t0:.0f} s', file=log)
    return 1 if counts['x differs'] or counts['text differs'] or counts['not nearest'] else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--check', metavar='FILE',
                    help='recompute FILE at higher precision and cross-check it (report on stderr)')
    args = ap.parse_args()
    mp.dps = 60
    if args.check:
        return check(args.check)
    t0 = time.time()
    rows, skipped = make_rows(WORK, CUT, ROOT_WORK, ROOT_CUT)
    print('# made by: python3 scripts/make_noncentral_reference.py'
          ' > tests/data/noncentral_reference.tsv')
    print(f'# mpmath {mpmath.__version__} (Python {sys.version.split()[0]}): sums carried to'
          f' {WORK} digits and stopped below 1e-{CUT} of their value; quantile roots at'
          f' {ROOT_WORK} digits')
    print('# df\tncp\tx\tlower\tupper\tdensity\tquantile_of')
    for row in rows:
        print(row_text(row))
    print(f'{len(rows)} rows, {len(skipped)} quantiles skipped, {time.time() - t0:.0f} s',
          file=sys.stderr)


if __name__ == '__main__':
    sys.exit(main())
