// The noncentral chi-square distribution: the sum of df squared normal variables whose means'
// squares add up to the noncentrality λ. Both tails, an interval, the density and both
// quantiles, for whole and fractional df > 0 and 0 ≤ λ ≤ kLargestNoncentrality, with
// logarithms that reach far below the extended range. λ = 0 gives the central closed forms'
// results exactly.
//
//   NoncentralLowerTail(x, df, λ) = P(X2 < x) = Σ_j w_j·P(df/2 + j, x/2)
//   NoncentralUpperTail(x, df, λ) = P(X2 ≥ x) = Σ_j w_j·Q(df/2 + j, x/2)
//   NoncentralPdf(x, df, λ)       = Σ_j w_j·f_(df+2j)(x),     w_j = e^(−λ/2)·(λ/2)^j/j!
//
// Method: each tail summed directly (never as 1 − the other) in the direction in which its
// recurrence only adds, from one central tail in closed form (detail/noncentral_sum.h); an
// interval as the difference of its smaller tails, or where that leaves less than 1/20 of
// them, a 6-point Gauss–Legendre rule on the density; quantiles by Halley's method on ln T, kept in
// a bracket, from Sankaran's or Patnaik's approximation. Stopping rules: the mixture's terms below
// 2^-68 of the sum; a quantile's step from a precise value below 2^-32 of x, or its bracket
// closed; else ENoConvergence.
//
// Error: ln T to some 10^-18 of T (the terms' ratios and the compensated sum each a few units
// of 2^-64; the shape a + j carried exactly). Measured against mpmath in docs/method.md, "The
// noncentral chi-square"; timings in docs/performance.md.
//
// References: Johnson, Kotz and Balakrishnan (1995), Continuous Univariate Distributions,
// vol. 2, ch. 29; Sankaran (1963), "Approximations to the non-central chi-square
// distribution", Biometrika 50, 199–204 (the start); Patnaik (1949), "The non-central χ2- and
// F-distributions and their applications", Biometrika 36, 202–232 (the start); Ding (1992), Applied
// Statistics 41, 478–482; Benton and Krishnamoorthy (2003), Comput. Statist. Data Anal. 43,
// 249–267.
#pragma once

#include "bounded_tails.h"
#include "closed_form_quantiles.h"
#include "probability.h"

namespace chi2 {

// The largest noncentrality answered: beyond it a tail would sum more than some 10^5 terms.
inline constexpr long double kLargestNoncentrality = 1e7L;

// df > 0 finite, 0 ≤ ncp ≤ kLargestNoncentrality; x anything but NaN (x ≤ 0: lower 0, upper 1).
TProbability NoncentralLowerTail(long double x, long double df, long double ncp,
                                 TClosedFormStats* stats = nullptr);
TProbability NoncentralUpperTail(long double x, long double df, long double ncp,
                                 TClosedFormStats* stats = nullptr);

// x1 < x2 (either may be infinite).
TProbability NoncentralBetween(long double x1, long double x2, long double df, long double ncp,
                               TClosedFormStats* stats = nullptr);

// A checked fast path: both tails in plain extended arithmetic with a bound on the error
// (bounded_tails.h's central tails and density at the run's start, the run's roundings
// counted, the rest of the sum bounded), where the start is the first term or lies within some
// 4000 terms; error +∞ where it does not apply (ask the functions above).
TBounded NoncentralBoundedLowerTail(long double x, long double df, long double ncp,
                                    TClosedFormStats* stats = nullptr);
TBounded NoncentralBoundedUpperTail(long double x, long double df, long double ncp,
                                    TClosedFormStats* stats = nullptr);

TProbability NoncentralPdf(long double x, long double df, long double ncp,
                           TClosedFormStats* stats = nullptr);

// The x with P(X2 < x) = P (upper: P(X2 ≥ x) = P), 0 < P < 1. Throws EOutOfRange where the
// answer lies outside the extended range.
long double NoncentralQuantile(long double P, long double df, long double ncp, bool upper,
                               TClosedFormStats* stats = nullptr);

// The same for P = mantissa·10^exponent (P below the normal extended numbers).
long double NoncentralQuantileOfDecimal(long double mantissa, long exponent, long double df,
                                        long double ncp, bool upper,
                                        TClosedFormStats* stats = nullptr);

// The same from log10 P (base10) or ln P, below 0.
long double NoncentralQuantileOfLog(long double log_p, bool base10, long double df, long double ncp,
                                    bool upper, TClosedFormStats* stats = nullptr);

// The same from a logarithm −mantissa·10^exponent so near 0 that the extended numbers do not
// hold it: its digits give 1 − P.
long double NoncentralQuantileOfTinyLog(long double mantissa, long exponent, bool base10,
                                        long double df, long double ncp, bool upper,
                                        TClosedFormStats* stats = nullptr);

}  // namespace chi2
