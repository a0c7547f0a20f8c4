#!/usr/bin/env python3
"""High-precision logarithms of the noncentral chi-square's upper tail and density far out
(mpmath), where the Poisson mixture would take millions of terms or more.

    python3 scripts/make_noncentral_far_reference.py > tests/data/noncentral_far_reference.tsv

The file: three comment lines (the command, the precision, the columns), then one row per
point, tab-separated: df, ncp, x (short decimals, each the nearest x87 long double to it; the
values are for those binary numbers), ln P(X > x) and ln f(x) to 30 significant digits.

How: the tail as the integral of the density over [x, inf), the density from mpmath's Bessel
function, f(t) = 1/2 e^(-(t+lam)/2) (t/lam)^(k/4-1/2) I_(k/2-1)(sqrt(lam t)) (quad_tail and
bessel_density of make_noncentral_reference.py), at 30 + log10(x) digits, since x + s y must
keep y's digits; the density's own value the same way. Every tail is also checked against its
relative error estimate from mpmath's quad (below 1e-30 of the value).
"""
import sys
import time

import mpmath

import make_noncentral_reference as R

POINTS = [
    # lambda 100: the sum needed more than 2^21 terms from x = 2.6e20 on
    ('0.01', '100', '1e19'), ('3', '100', '1e19'), ('1000', '100', '1e19'),
    ('0.01', '100', '1e21'), ('3', '100', '1e21'), ('1000', '100', '1e21'),
    ('3', '100', '1e24'), ('1000', '100', '1e24'), ('3', '100', '1e27'),
    # lambda 1e7 and 0.001
    ('0.01', '1e7', '1e16'), ('3', '1e7', '1e16'), ('3', '1e7', '1e20'), ('1000', '1e7', '1e25'),
    ('3', '0.001', '1e26'), ('0.01', '0.001', '1e30'),
    # the leading terms alone, beyond the terms' peak at 2^62
    ('3', '100', '1e40'), ('1000', '1e7', '1e35'),
]


def main():
    print('# made by: python3 scripts/make_noncentral_far_reference.py'
          ' > tests/data/noncentral_far_reference.tsv')
    print(f'# mpmath {mpmath.__version__} (Python {sys.version.split()[0]}): quad of the Bessel'
          ' density at 30 + log10(x) digits')
    print('# df\tncp\tx\tln_upper\tln_density')
    for df, ncp, x in POINTS:
        t = time.time()
        digits = 30 + int(mpmath.log10(mpmath.mpf(x)))
        with mpmath.workdps(digits):
            k, lam, xv = R.read_ld(df), R.read_ld(ncp), R.read_ld(x)
            v, e = R.quad_tail(k, lam, xv, 'upper')
            assert e < mpmath.mpf(10) ** -30, (df, ncp, x, e)
            lu = mpmath.log(v)
            ld = mpmath.log(R.bessel_density(k, lam, xv))
            print(f'{df}\t{ncp}\t{x}\t{mpmath.nstr(lu, 30)}\t{mpmath.nstr(ld, 30)}', flush=True)
        print(f'{df}\t{ncp}\t{x}\t{time.time() - t:.1f} s', file=sys.stderr, flush=True)


if __name__ == '__main__':
    sys.exit(main())
