// The noncentral chi-square distribution as a Poisson mixture of central ones, in logarithms:
//
//   P(X2 < x) = Σ_j w_j·P(a + j, z),   P(X2 ≥ x) = Σ_j w_j·Q(a + j, z),
//   f(x) = ½·Σ_j w_j·z^(a+j−1)·e^(−z)/Γ(a + j),      w_j = e^(−μ)·μ^j/j!,
//
// a = df/2, z = x/2, μ = λ/2 (docs/method.md, "The noncentral chi-square").
//
// Method: each tail is summed in the one direction in which its recurrence only adds,
//
//   Q(b + 1, z) = Q(b, z) + g(b),   P(b − 1, z) = P(b, z) + g(b − 1),   g(b) = z^b·e^(−z)/Γ(b + 1),
//
// so that no term loses digits to cancellation: the upper tail upwards from some 10 widths
// below its largest term, the lower tail downwards from as far above it. There one central tail
// comes from the closed forms (tail_logs.h) in pairs; every other term follows by the ratios
// w_(j+1)/w_j = μ/(j + 1) and g(b + 1)/g(b) = z/(b + 1), the terms and the g's carried already
// weighted and scaled by the first term, so that none overflows. The largest term sits near
//
//   j* = μ, or j* = (√(a² + 4μz) − a)/2 where the central tails at μ are far ones,
//
// its width about 1/√(1/j* + 1/(a + j*)). Stopping rule: the terms past the largest one below
// 2^-68 of the sum (2^-40 coarse); the first term likewise, rising, so that the ones before it
// (falling geometrically, the terms being log-concave in j) are below that too, else the start
// moves out. Shapes a + j that extended numbers do not hold (a fraction of many bits plus a
// large j) are carried as pairs, so that their rounding leaves no drift over the terms.
//
// References: Johnson, Kotz and Balakrishnan (1995), Continuous Univariate Distributions,
// vol. 2, ch. 29 (the mixture); Ding (1992), "Computing the non-central χ² distribution
// function", Applied Statistics 41, 478–482, and Benton and Krishnamoorthy (2003), Comput.
// Statist. Data Anal. 43, 249–267 (summing from the largest term with the recurrences).
#pragma once

#include "detail/extended_pair.h"
#include "chi2/probability.h"

namespace chi2::detail {

// ln P(X2 < x) or ln P(X2 ≥ x) for df > 0, λ > 0, 0 < x < ∞. coarse: the sum to 2^-40 (a
// quantile's first steps). density, where given,
// receives an approximation of ln f(x) from the same terms (to some 10^-10, for a quantile's
// steps); shape, where given, f′(x)/f(x) from the same terms.
TPair MixtureTailLog(long double x, long double df, long double ncp, bool upper, bool coarse,
                     TClosedFormStats* stats, long double* density = nullptr,
                     long double* shape = nullptr);

// ln f(x) for df > 0, λ > 0, 0 < x < ∞, summed outward from its largest term.
TPair MixtureDensityLog(long double x, long double df, long double ncp, TClosedFormStats* stats);

// The run of a tail in extended arithmetic alone, for a checked fast path: where it starts (j0,
// with exact shapes a + j0 only, at most some 4000 terms), the sum of the terms over the first
// one, and how many. start_ratio(b, context) gives g(b)/T(b) at the start's shape b = a + j0.
// Rounding: each step's ratios and sum within 8 units of 2^-64, a term's relative error
// growing by at most that from one to the next, so that the sum's is within 8 units times one
// more than the terms' mean distance from the start, weighted by the terms (age), and the sums
// of 16 terms within 16 units; the rest below 2^-66 of the sum at each end. ok false where it
// does not apply (the caller takes the precise sum).
struct TBoundedMixture {
    bool ok = false;
    long double j0 = 0, sum = 0, age = 0;
    long terms = 0;
};
TBoundedMixture BoundedMixtureSum(long double x, long double df, long double ncp, bool upper,
                                  long double (*start_ratio)(long double b, void*), void* context);

}  // namespace chi2::detail
