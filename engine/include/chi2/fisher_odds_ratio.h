// The conditional maximum-likelihood estimate of the odds ratio of a 2×2 table and its exact
// confidence interval, as R's fisher.test reports them.
//
//   a b     With the margins fixed, x = a follows the noncentral hypergeometric distribution
//   c d       P_θ(x) ∝ C(m, x)·C(n, k − x)·θ^x,   lo ≤ x ≤ hi
//           (m = a + c, n = b + d, k = a + b; lo = max(0, k − n), hi = min(k, m)).
//
//   estimate   the θ whose mean E_θ(X) is a: 0 at a = lo, ∞ at a = hi
//   interval   two-sided: [θ_L, θ_U] with P_θL(X ≥ a) = α/2 and P_θU(X ≤ a) = α/2 (α = 1 −
//              conf_level), θ_L = 0 at a = lo, θ_U = ∞ at a = hi; Less [0, θ_U] at α,
//              Greater [θ_L, ∞] at α
//
// Method: the distribution's terms from their logarithms relative to the largest; each equation
// solved in ln θ by a bracketed root finder to a relative 2^-60 of θ. ENoConvergence where a
// root is not met (never a bound taken for an answer).
//
// References: Cornfield (1956), "A statistical problem arising from retrospective studies";
// Agresti (2002), Categorical Data Analysis, 2nd ed., §3.6.1 (the conditional ML estimate and
// its interval); R's fisher.test.
#pragma once

#include "hypothesis.h"

namespace chi2 {

// The largest standard deviation of x (FisherSpread, fisher.h) for which the estimate is made:
// each of its three equations sums some 20 standard deviations' terms at every one of its
// halvings, some half a second here at this spread. Beyond it the conditional estimate is left
// out (the sample odds ratio is within O(1/n) of it there).
inline constexpr long double kOddsRatioLargestSpread = 1000;

// Whole counts ≥ 0 with a positive total, a spread up to kOddsRatioLargestSpread;
// 0 < conf_level < 1.
TEstimate FisherConditionalOddsRatio(long double a, long double b, long double c, long double d,
                                     long double conf_level, TAlternative alternative);

}  // namespace chi2
