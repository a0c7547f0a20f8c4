// What the noncentral chi-square's sums over j and its integrals over j share: the Poisson
// weights w_j = e^(−μ)·μ^j/j! (μ = λ/2), where a tail's terms w_j·T(a + j, z) peak and how wide
// they are, and ψ (noncentral_sum.h describes the mixture).
#pragma once

#include "detail/extended_pair.h"

namespace chi2::detail {

// ln w_j for real j ≥ 0 (Γ(j + 1) for j!), its large parts kept apart (gamma_ratio.h).
TPair LogPoissonWeight(long double j, long double ncp);

// The largest of a tail's terms w_j·T(a + j, z) and the width of their bulk:
//   j* = μ, or j* = (√(a² + 4μz) − a)/2 where the central tails at μ are far ones (z beyond
//   a + j* on the tail's side), the width about 1/√(1/(j* + 1) + 1/(a + j*)) there and
//   √(j* + 1) otherwise.
struct TPeak {
    long double j, width;
};
TPeak TailPeak(long double a, long double z, long double mu, bool upper);

// The largest of the density's terms w_j·g(a + j − 1, z): j·(a − 1 + j) = μz; and the width of
// their bulk there, 1/√(1/(j + 1) + 1/(a + j + 1)).
long double DensityPeak(long double a, long double z, long double mu);
long double DensityWidth(long double a, long double peak);

// ψ(b) for b > 0: the recurrence up to 10, then the asymptotic series.
long double Digamma(long double b);

}  // namespace chi2::detail
