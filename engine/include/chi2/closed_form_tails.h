// The chi-square distribution in closed form: both tails, the probability of an interval and
// the density, for whole and fractional df > 0, in extended precision with logarithms that
// reach far below the extended range.
//
//   ChiSquareLowerTail(x, df) = P(X2 < x)  = P(a, z)      a = df/2, z = x/2, the regularized
//   ChiSquareUpperTail(x, df) = P(X2 ≥ x)  = Q(a, z)      incomplete gamma functions
//   ChiSquareBetween(x1, x2, df) = P(x1 < X2 < x2)
//   ChiSquarePdf(x, df) = x^(a−1)·e^(−x/2)/(2^a·Γ(a))
//
// Method: every quantity in pairs of extended numbers (some 128 bits), rounded once at the end.
// The common factor z^a·e^(−z)/Γ(a) in logarithms, as −a·φ(z/a) − ln Γ*(a) + ½·ln(a/2π),
// φ(λ) = λ − 1 − ln λ, so that its large terms never cancel; then P by the power series for
// z ≤ a (and a little beyond for small a), Q by Legendre's continued fraction beyond, and for
// a ≥ 10^4 near the mean (where those need some 12·√a terms) a Gauss–Legendre integral of the
// tail in pairs. The other side is 1 minus
// the one computed, in pairs, where it is at least 1.8·10^-6 (df ≥ 10^-3): at most 20 of the
// 128 bits are lost, none that the result keeps; below df 2·10^-6, where P is 1 within the
// pairs' precision, Q comes directly from a series of its own. An interval: the difference of the
// small tails, T1·(1 − e^(ln T2 − ln T1)), or, where that leaves less than 1/20 of T1,
// Gauss–Legendre rules in ln x. Stopping rules: series terms below 2^-100 of the sum; the fraction
// to 1.5 times the levels that reach 2^-62.
//
// Error: ln T to some 2^-110·|ln T| absolute; the value within a unit in the last place and
// correctly rounded but within some 2^-40 of a unit of a midpoint. Measured against mpmath at
// 45 digits: within 4·10^-19·max(1, |ln P|) everywhere, over df 10^-3 to 10^7 and tails down to
// 10^-4900 and beyond (docs/method.md, "Closed-form tails"; timings in docs/performance.md).
//
// References: Abramowitz and Stegun (1964), Handbook of Mathematical Functions, 6.5.29 (the
// series of P) and 6.5.31 (the continued fraction of Q, here its even part, as in Press et al.,
// Numerical Recipes, 2nd ed., 1992, §6.2); DiDonato and Morris (1986), "Computation of the
// incomplete gamma function ratios and their inverse", ACM TOMS 12, 377–393 (the factor
// written through φ and Γ*); NIST DLMF §5.11 (Stirling's series, Γ*) and 8.2.1–8.2.4.
#pragma once

#include "probability.h"

namespace chi2 {

// df > 0 finite (up to some 2^31: docs/performance.md has the timings). x may be anything but
// NaN: x ≤ 0 gives lower 0 and upper 1, x = ∞ the other way round.
TProbability ChiSquareLowerTail(long double x, long double df, TClosedFormStats* stats = nullptr);
TProbability ChiSquareUpperTail(long double x, long double df, TClosedFormStats* stats = nullptr);

// x1 < x2 (either may be infinite).
TProbability ChiSquareBetween(long double x1, long double x2, long double df,
                              TClosedFormStats* stats = nullptr);

// 0 below 0; at 0 infinite for df < 2, 1/2 for df = 2, 0 above.
TProbability ChiSquarePdf(long double x, long double df, TClosedFormStats* stats = nullptr);

}  // namespace chi2
