#!/usr/bin/env python3
"""High-precision reference values for the chi-square distribution (mpmath only).

    python3 scripts/make_reference.py > tests/data/chisquare_reference.tsv
    python3 scripts/make_reference.py --check      # cross-checks, report on stderr

Chi-square with df degrees of freedom is Gamma(a = df/2) at z = x/2, so every value comes from
the regularized incomplete gamma functions P(a, z) and Q(a, z) = 1 - P(a, z). They are computed
here rather than with mpmath.gammainc, which fails for large a ("converges too slowly").
"""
import decimal
import math
import random
import sys
from fractions import Fraction

import mpmath
from mpmath import mp, mpf

OUT_DIGITS = 45   # digits written
WORK = 64         # digits carried: enough that every written digit is right
LOW = 24          # digits while locating a root; the last Newton steps run at WORK
X_MIN = Fraction(1, 10**4900)   # smallest x (and p) the grid uses


def read_ld(text):
    """The value the program works with: text rounded to a 64-bit significand (x87 long double)."""
    with mpmath.workprec(64):
        v = mpf(text)
    # mpmath rounds decimal input to nearest; checked here against exact rationals anyway
    exact, got = Fraction(text), (-1 if v < 0 else 1) * v.man * Fraction(2) ** v.exp
    ulp = Fraction(2) ** (v.exp + v.bc - 64)
    assert abs(got - exact) <= ulp / 2, text
    return v


def exp_digits(a, z):
    """Digits lost to the size of a*ln(z) - z - lnGamma(a) before exp() (absolute error matters)."""
    with mp.workdps(15):
        m = abs(a * mpmath.log(z)) + z + abs(mpmath.loggamma(a)) + 1
        return int(mpmath.log10(m)) + 2


def log_prefix(a, z):
    """ln(z^a e^-z / Gamma(a))."""
    return a * mpmath.log(z) - z - mpmath.loggamma(a)


def series_sum(a, z, bits):
    """sum_n z^n / ((a+1)...(a+n)) in fixed point on Python integers.

    z and a are binary numbers, so each ratio z/(a+n) is a ratio of integers; this is some 30
    times faster than mpf arithmetic, which matters near the median of large a (~40000 terms).
    """
    e = min(z.exp, a.exp, 0)
    Z, A, step = z.man << (z.exp - e), a.man << (a.exp - e), 1 << -e
    t = s = 1 << bits
    while t:
        A += step
        t = t * Z // A
        s += t
    return mpmath.ldexp(mpf(s), -bits)


def p_series(a, z):
    """P(a, z) = z^a e^-z / Gamma(a+1) * series; converges fast for z < a + 1."""
    return mpmath.exp(log_prefix(a, z)) / a * series_sum(a, z, mp.prec + 64)


def q_cf(a, z):
    """Q(a, z) by Legendre's continued fraction (modified Lentz); converges fast for z > a + 1."""
    eps, tiny = mpf(2) ** -mp.prec, mpf(2) ** (-4 * mp.prec)
    b = z + 1 - a
    c, d = 1 / tiny, 1 / b
    h, i = d, 0
    while True:
        i += 1
        an = -i * (i - a)
        b += 2
        d = an * d + b
        d = 1 / (d if d else tiny)
        c = b + an / c
        c = c if c else tiny
        h *= d * c
        if abs(d * c - 1) < eps:
            return mpmath.exp(log_prefix(a, z)) * h


def tails(a, z, digits=WORK, branch=None):
    """(P, Q), both to `digits` relative digits, however small either is."""
    extra = 0
    while True:
        with mp.workdps(digits + extra + exp_digits(a, z)):
            if branch == 'series' or (branch is None and z < a + 1):
                P = p_series(a, z)
                Q = 1 - P
                small = Q
            else:
                Q = q_cf(a, z)
                P = 1 - Q
                small = P
            # 1 - (the other) loses -log10(small) digits; redo with that many more if needed
            lost = int(-mpmath.log10(small)) + 1 if small > 0 else 2 * extra + 20
        if lost <= extra:
            return P, Q
        extra = lost + 2


def density(a, x):
    """f(x) = x^(a-1) e^(-x/2) / (2^a Gamma(a)) = exp(log_prefix(a, x/2)) / x."""
    with mp.workdps(WORK + exp_digits(a, x / 2)):
        return mpmath.exp(log_prefix(a, x / 2)) / x


def between(a, lo, hi):
    """(P(lo < X2 < hi), its complement), from whichever tails cancel least."""
    extra = 0
    while True:
        PA, QA = tails(a, lo / 2, WORK + extra)
        PB, QB = tails(a, hi / 2, WORK + extra)
        with mp.workdps(WORK + extra):
            v, big = (PB - PA, PB) if PB <= QA else (QA - QB, QA)
            lost = int(mpmath.log10(big / v)) + 1
            if lost <= extra:
                return v, PA + QB
        extra = lost + 2


# ---- roots: the z at which one tail takes a given value, in u = ln z ---------------------

U_MIN = None   # ln(z) at x = 1e-4900, set in main() (needs mpmath precision)
U_MAX = 28     # z up to ~1e12, far beyond any root here
RESIDUALS = []   # each quantile's final residual, as an error in ln z


def tail_log(a, u, side, digits):
    """(ln T, d ln T / du) for T = P ('lower') or Q ('upper') at z = e^u."""
    with mp.workdps(digits + 6 + int(mpmath.log10(abs(u) + 1))):
        z = mpmath.exp(u)
    P, Q = tails(a, z, digits)
    with mp.workdps(digits + exp_digits(a, z)):
        lnT = mpmath.log(P if side == 'lower' else Q)
        slope = mpmath.exp(log_prefix(a, z) - lnT)   # z * (Gamma density) / T
        return lnT, (slope if side == 'lower' else -slope)


def guess(a, side, lnp):
    """Starting point: Wilson-Hilferty with a rough normal quantile, or for a small lower tail
    P ~ z^a / Gamma(a+1)."""
    a, lnp = float(a), float(lnp)
    t = math.sqrt(-2 * lnp)
    zn = t - (2.515517 + 0.802853 * t + 0.010328 * t * t) / (
        1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t ** 3)
    c = 1 - 1 / (9 * a) + (zn if side == 'upper' else -zn) / math.sqrt(9 * a)
    u_wh = math.log(a) + 3 * math.log(c) if c > 0 else None
    if side == 'lower':
        u_small = (lnp + math.lgamma(a + 1)) / a
        return max(u_wh, u_small) if u_wh is not None else u_small
    return u_wh if u_wh is not None else math.log(max(-lnp, 1))


def solve(a, side, lnp, final=True):
    """u = ln z with ln T(a, e^u) = lnp (T the smaller tail, e^lnp <= ~0.5): safeguarded Newton,
    first at LOW digits, then at WORK. None if the root lies below x = 1e-4900."""
    if side == 'lower' and tail_log(a, U_MIN, side, LOW)[0] > lnp:
        return None
    u = min(max(mpf(guess(a, side, lnp)), U_MIN), U_MAX)
    for digits, tol in ((LOW, 1e-17), (WORK, mpf(10) ** (4 - WORK)))[:2 if final else 1]:
        lo, hi = U_MIN, U_MAX   # T is monotonic in u: keep a bracket, bisect if Newton leaves it
        for _ in range(300):
            with mp.workdps(digits + 10):
                lnT, slope = tail_log(a, u, side, digits)
                h = lnT - lnp
                if (h > 0) == (side == 'lower'):
                    hi = u
                else:
                    lo = u
                cap = max(4, abs(u))   # keeps far-off starts from jumping out of range
                new = u + min(max(-h / slope, -cap), cap)
                if not lo < new < hi:
                    new = (lo + hi) / 2
                done = abs(new - u) < tol
                u = new
            if done:
                break
        else:
            raise RuntimeError(f'no convergence: a={a} {side} lnp={lnp}')
    if final:   # residual at the result, as an error in ln z; the written 45 digits need < 1e-50
        lnT, slope = tail_log(a, u, side, WORK)
        with mp.workdps(WORK):
            residual = abs((lnT - lnp) / slope)
        assert residual < mpf(10) ** -50, (a, side, lnp, residual)
        RESIDUALS.append(residual)
    return u



def quantile(a, side, p=None, lnp=None):
    """x with T(a, x/2) = p (T = P for 'lower', Q for 'upper'); solved in the smaller tail."""
    with mp.workdps(WORK + 10):
        if lnp is None:
            lnp = mpmath.log(p)
        if lnp > mpmath.log(0.5):   # p near 1: 1 - p is exact here, and the other tail is small
            lnp = mpmath.log(-mpmath.expm1(lnp))
            side = 'upper' if side == 'lower' else 'lower'
    u = solve(a, side, lnp)
    if u is None:
        return None
    with mp.workdps(WORK):
        x = 2 * mpmath.exp(u)
    return x if x >= mpf(10) ** -4900 else None


# ---- texts and output ---------------------------------------------------------------------

def to_text(v, sig):
    """A decimal text with `sig` digits: positional for 1e-5 <= v < 1e16, else 1.234E-300."""
    d = decimal.Context(prec=sig).create_decimal(mpmath.nstr(v, sig + 8, strip_zeros=False))
    if decimal.Decimal('1e-5') <= d < decimal.Decimal('1e16'):
        s = format(d, 'f')
        return s.rstrip('0').rstrip('.') if '.' in s else s
    digits = ''.join(map(str, d.normalize().as_tuple().digits))
    return digits[0] + ('.' + digits[1:] if len(digits) > 1 else '') + f'E{d.adjusted()}'


def e_format(v):
    return mpmath.libmp.to_str(v._mpf_, OUT_DIGITS, strip_zeros=False, min_fixed=0,
                               max_fixed=0, show_zero_exponent=True)


def log10_text(v, complement=None):
    """log10(v), through log1p of the complement where v is near 1 (keeps relative precision)."""
    if v == 0:
        return '-inf'
    with mp.workdps(WORK):
        if complement is not None and v > 0.5:
            return e_format(mpmath.log1p(-complement) / mpmath.ln10)
        return e_format(mpmath.log10(v))


LINES = {}


def emit(mode, ops, value, complement=None):
    LINES[(mode,) + tuple(ops)] = (e_format(value), log10_text(value, complement))


def sort_key(key):
    mode, *ops = key
    nums = [Fraction(o) for o in ops if o != '-']
    df = nums.pop()   # df is the last operand in every mode
    return (mode, df, nums)


# ---- the grid -----------------------------------------------------------------------------

DFS = ['0.001', '0.1', '0.5', '1', '1.5', '2', '2.5', '3', '3.7', '4', '5', '7.25', '10', '17',
       '30', '50.5', '100', '333.3', '1000', '4567.8', '10000', '100000', '1000000', '10000000']
TAIL_TARGETS = ['0.5', '0.1', '0.05', '0.01', '1e-3', '1e-5', '1e-10', '1e-20', '1e-50',
                '1e-100', '1e-300', '1e-1000', '1e-3000', '1e-4900']
P_TEXTS = ['0.5', '0.25', '0.1', '0.05', '0.025', '0.01', '0.001', '0.00001', '1E-10', '1E-20',
           '1E-50', '1E-100', '1E-300', '1E-1000', '1E-4900',
           '0.9', '0.95', '0.99', '0.999999999999999']
LOG10_DFS = ['1', '10', '1000', '1000000']
LOG10_TEXTS = ['-1.5', '-300.25', '-5000', '-20000', '-100000']
# upper tails far below the extended range (~1e-4951), for log10 output
FAR_UPPER = [('1000000', '1'), ('200000', '3'), ('100000', '0.5'), ('30000000', '1000000'),
             ('50000000', '10000000')]
RANDOM_POINTS = 25


def ln(text):
    return mpmath.log(mpf(text))


def x_at(a, side, lnp):
    """x text (16 digits) where a tail is about e^lnp; None below x = 1e-4900."""
    u = solve(a, side, lnp, final=False)
    if u is None:
        return None
    text = to_text(2 * mpmath.exp(u), 16)
    return text if Fraction(text) >= X_MIN else None


def x_texts(a, df_text, rng):
    texts = set()
    for t in TAIL_TARGETS:
        texts.update(x_at(a, side, ln(t)) for side in ('upper', 'lower'))
    # random points, log of the smaller tail uniform down to 1e-4900 (lower: down to x = 1e-4900)
    ln_min_lower = tail_log(a, U_MIN, 'lower', LOW)[0]
    for i in range(RANDOM_POINTS):
        side = ('upper', 'lower')[i % 2]
        lo = ln('1e-4900') if side == 'upper' else max(ln('1e-4900'), ln_min_lower)
        u = solve(a, side, mpf(rng.uniform(float(lo), math.log(0.5))), final=False)
        if u is not None:
            texts.add(to_text(2 * mpmath.exp(u), rng.choice((15, 16))))
    # the mean, the mode and one standard deviation either side
    df = decimal.Decimal(df_text)
    texts.update([df_text, format(df - 2, 'f') if df > 2 else None])
    for sd in (-1, 1):
        x = mpf(df_text) + sd * mpmath.sqrt(2 * mpf(df_text))
        texts.add(to_text(x, 16) if x > 0 else None)
    return sorted((t for t in texts if t and Fraction(t) >= X_MIN), key=Fraction)


def between_texts(a, df_text):
    def xu(t):
        return x_at(a, 'upper', ln(t))

    def xl(t):
        return x_at(a, 'lower', ln(t))

    def near(t):   # B = A (1 + 1e-6): cancellation in every digit but the last few
        return (t, to_text(read_ld(t) * (1 + mpf('1e-6')), 16)) if t else (None, None)

    pairs = [(xl('1e-3'), xl('1e-2')), (xl('1e-50'), xl('1e-20')), (xu('0.05'), xu('0.01')),
             (xu('1e-100'), xu('1e-101')), (xu('1e-1000'), xu('1e-1001')),
             (xl('0.4'), xu('0.4')), (xl('0.01'), xu('0.01')), (xl('1e-10'), xu('1e-10')),
             near(xl('0.5')), near(df_text), near(xu('1e-300')), near(xl('1e-10'))]
    return [(A, B) for A, B in pairs if A and B and Fraction(A) < Fraction(B)]


def make(df_text, rng):
    a = read_ld(df_text) / 2
    for text in x_texts(a, df_text, rng):
        x = read_ld(text)
        P, Q = tails(a, x / 2)
        emit('lower', (text, df_text, '-'), P, Q)
        emit('upper', (text, df_text, '-'), Q, P)
        emit('density', (text, df_text, '-'), density(a, x))
    for A, B in between_texts(a, df_text):
        emit('between', (A, B, df_text), *between(a, read_ld(A), read_ld(B)))
    randoms = [f'{m // 10}.{m % 10}E-{rng.randint(2, 4900)}'
               for m in (rng.randint(11, 99) for _ in range(3))]
    for text in P_TEXTS + randoms:
        # Above 1/2 the program forms 1 − p from p's decimal digits: p is then the decimal itself.
        p = read_ld(text)
        if p > 0.5:
            p = mpf(text)
        for mode, side in (('quantile', 'lower'), ('quantile-upper', 'upper')):
            x = quantile(a, side, p=p)
            if x is not None:
                emit(mode, (text, df_text, '-'), x)
    if df_text in LOG10_DFS:
        for text in LOG10_TEXTS:
            with mp.workdps(WORK + 10):
                lnp = read_ld(text) * mpmath.ln10
            for mode, side in (('quantile-log10', 'lower'), ('quantile-upper-log10', 'upper')):
                x = quantile(a, side, lnp=lnp)
                if x is not None:
                    emit(mode, (text, df_text, '-'), x)


HEADER = """\
# Chi-square distribution reference values, 45 significant digits.
# Made by: python3 scripts/make_reference.py > tests/data/chisquare_reference.tsv
# with mpmath {mpmath} (Python {python}); computed with {work}+ digits, Newton roots to 1e-50.
# Every operand text stands for its value rounded to nearest with a 64-bit significand (x87
# long double), except a quantile's p above 1/2, which is its exact decimal (the program forms
# 1 - p from its digits); a = df/2, z = x/2; P and Q are the regularized incomplete gamma
# functions.
# Columns (tab-separated): mode  op1  op2  op3  value  log10value
#   lower                 x  df  -   P(X2 < x) = P(a, z)
#   upper                 x  df  -   P(X2 >= x) = Q(a, z)
#   density               x  df  -   x^(a-1) e^(-x/2) / (2^a Gamma(a))
#   between               A  B   df  P(A < X2 < B)
#   quantile              p  df  -   x with P(X2 < x) = p
#   quantile-upper        p  df  -   x with P(X2 >= x) = p
#   quantile-log10        L  df  -   x with P(X2 < x) = 10^L
#   quantile-upper-log10  L  df  -   x with P(X2 >= x) = 10^L
# value in E notation (any exponent); log10value = log10(value).
# Quantiles whose x is below 1e-4900 are left out.
"""


def main():
    global U_MIN
    mp.dps = WORK   # the default for everything not given its own precision
    U_MIN = mpmath.log(mpf(10) ** -4900 / 2)
    if sys.argv[1:] == ['--check']:
        return check()
    for i, df_text in enumerate(DFS):
        make(df_text, random.Random(1000 + i))   # a fixed seed per df: each df's points stand alone
        print(f'df {df_text}: {len(LINES)} lines', file=sys.stderr)
    for x_text, df_text in FAR_UPPER:
        a, x = read_ld(df_text) / 2, read_ld(x_text)
        P, Q = tails(a, x / 2)
        emit('upper', (x_text, df_text, '-'), Q, P)
    sys.stdout.write(HEADER.format(mpmath=mpmath.__version__, python=sys.version.split()[0],
                                   work=WORK))
    for key in sorted(LINES, key=sort_key):
        print('\t'.join(key + LINES[key]))
    print(f'largest quantile residual (in ln x): {mpmath.nstr(max(RESIDUALS), 3)}',
          file=sys.stderr)


# ---- cross-checks (--check) -----------------------------------------------------------------

def agree(mine, ref):
    """Significant digits on which two values agree."""
    with mp.workdps(WORK + 40):
        if mine == ref:
            return 99
        return float(-mpmath.log10(abs(mine - ref) / abs(ref)))


def check():
    def report(name, digits):
        print(f'{name}: {len(digits)} values, agreement >= {min(digits):.1f} digits',
              file=sys.stderr)

    # 1. mpmath.gammainc, where it works (small a), both tails, moderate to deep
    got = []
    for df_text in ['0.001', '0.1', '0.5', '1.5', '3.7', '7.25', '17', '50.5', '333.3', '1000']:
        a = read_ld(df_text) / 2
        for t in ['0.5', '0.01', '1e-10', '1e-100', '1e-1000', '1e-4900']:
            for side in ('upper', 'lower'):
                text = x_at(a, side, ln(t))
                if text is None:
                    continue
                z = read_ld(text) / 2
                P, Q = tails(a, z)
                with mp.workdps(WORK + 30):
                    got += [agree(P, mpmath.gammainc(a, 0, z, regularized=True)),
                            agree(Q, mpmath.gammainc(a, z, mpmath.inf, regularized=True))]
    report('P, Q vs mpmath.gammainc', got)

    # 2. closed forms for df = 1, 2, 4, 10, out to 1e-217000
    forms = {'1': lambda z: mpmath.erfc(mpmath.sqrt(z)), '2': lambda z: mpmath.exp(-z),
             '4': lambda z: mpmath.exp(-z) * (1 + z),
             '10': lambda z: mpmath.exp(-z) * sum(z ** k / mpmath.factorial(k) for k in range(5))}
    got = []
    for df_text, Qf in forms.items():
        a = read_ld(df_text) / 2
        for x_text in ['1E-300', '0.001', '0.5', '3.84', '17.3', '100', '1234.5', '22000.7',
                       '1000000']:
            z = read_ld(x_text) / 2
            P, Q = tails(a, z)
            with mp.workdps(2000):   # P = 1 - Q cancels up to ~1500 digits at x = 1e-300
                got += [agree(Q, Qf(z)), agree(P, 1 - Qf(z))]
    report('P, Q vs closed forms (df 1, 2, 4, 10)', got)

    # 3. the two branches against each other near the mean, where both converge
    got = []
    for df_text in ['1', '10', '333.3', '100000', '10000000']:
        a = read_ld(df_text) / 2
        for k in ['0', '0.5', '1', '2', '4']:
            z = a + 1 + mpf(k) * mpmath.sqrt(a)
            (P1, Q1), (P2, Q2) = tails(a, z, branch='series'), tails(a, z, branch='cf')
            got += [agree(P1, P2), agree(Q1, Q2)]
    report('series vs continued fraction near the mean (a up to 5e6)', got)

    # 4. between and density against numerical integration of the density
    got = []
    for df_text in ['3.7', '100', '10000000']:
        a, df = read_ld(df_text) / 2, read_ld(df_text)
        sd = mpmath.sqrt(2 * df)
        for lo, hi in [(df - sd, df + sd), (df, df * (1 + mpf('1e-6'))),
                       (df + 3 * sd, df + 5 * sd), (df + 40 * sd, df + 40 * sd * (1 + mpf('1e-6')))]:
            lo, hi = read_ld(to_text(lo, 16)), read_ld(to_text(hi, 16))
            v, _ = between(a, lo, hi)
            with mp.workdps(WORK + 10):   # quad's tolerance is absolute: integrate f / f(lo)
                f_lo = density(a, lo)
                q = mpmath.quad(lambda x: density(a, x) / f_lo, mpmath.linspace(lo, hi, 9))
                got.append(agree(v, q * f_lo))
    report('between vs quad of the density (df 3.7, 100, 1e7)', got)

    # 5. quantiles: the tail at the root (computed again with more digits) against p
    got = []
    for df_text in ['0.1', '3.7', '1000', '10000000']:
        a = read_ld(df_text) / 2
        for p_text in ['0.5', '0.01', '1E-100', '1E-4900', '0.999999999999999']:
            for side in ('lower', 'upper'):
                x = quantile(a, side, p=read_ld(p_text))
                if x is None:
                    continue
                P, Q = tails(a, x / 2, WORK + 20)
                got.append(agree(P if side == 'lower' else Q, read_ld(p_text)))
    report('tail at the quantile vs p', got)
    print(f'largest quantile residual (in ln x): {mpmath.nstr(max(RESIDUALS), 3)}',
          file=sys.stderr)


if __name__ == '__main__':
    main()
