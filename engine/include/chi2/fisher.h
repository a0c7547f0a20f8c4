// Fisher's exact test of a 2×2 table, two-sided.
//
//   a b     With the margins fixed (rows m = a + b, n = c + d; first column k = a + c), the
//   c d     table with x in the corner has the hypergeometric probability
//
//     d(x) = C(m, x)·C(n, k − x)/C(m + n, k),   max(0, k − n) ≤ x ≤ min(k, m),
//
// unimodal in x. The two-sided p-value sums d(x) over the tables at most 1 + 10^-7 times as
// probable as the observed one (R's fisher.test rule, which keeps ties that rounding splits).
//
// Method: ln d(x) from ln Γ in pairs of extended numbers, ln Γ(v) = (v − ½)·ln v − v + ½·ln 2π
// + ln Γ*(v) (Stirling's remainder), so that its large terms cancel without loss. Those tables
// form two tails; the inner end of each is found by bisection on its side of the mode, and the
// tail summed outwards from there by the ratios of neighbours, d(x − 1)/d(x) =
// x·(n − k + x)/((m − x + 1)·(k − x + 1)), to terms below 2^-70 of the sum. The result keeps its
// logarithm, also far below the extended range.
//
// Error: measured against 50-digit sums, some 10^-17 of the p-value up to 10^8 observations,
// 10^-15 at 10^12; where the two tails hold every table, exactly 1. The work grows with the
// spread of the tables, some 10 standard deviations of x at most.
//
// References: R. A. Fisher (1935), The Design of Experiments, ch. 2; Agresti (2002), Categorical
// Data Analysis, 2nd ed., §3.5 (the exact conditional test); NIST DLMF 5.11.1 (Stirling's
// series); R's fisher.test (the tolerance 1 + 10^-7).
#pragma once

#include "hypothesis.h"
#include "probability.h"

namespace chi2 {

// The largest standard deviation of x that FisherExactTwoSided takes: some 5·10^6 steps.
// Beyond, every margin is above 6·10^10 (the variance is at most each).
inline constexpr long double kFisherLargestSpread = 2.5e5L;

// The standard deviation of x among the tables with the margins of (a b / c d).
long double FisherSpread(long double a, long double b, long double c, long double d);

// Whether FisherExactTwoSided takes the table: a spread up to kFisherLargestSpread, and at most
// 2^62 observations, so that every x on the way is a whole extended number apart from its
// neighbours.
bool FisherWithinReach(long double a, long double b, long double c, long double d);

// Whole counts ≥ 0 with a positive total and no margin 0 that would leave a single table
// possible (which gives 1), within reach.
TProbability FisherExactTwoSided(long double a, long double b, long double c, long double d);

// One tail at odds ratio 1, the same tables taken: Less P(X ≤ a), Greater P(X ≥ a), each summed
// directly (never as 1 − the other), with its logarithm far below the extended range;
// TwoSided is FisherExactTwoSided.
TProbability FisherExact(long double a, long double b, long double c, long double d,
                         TAlternative alternative);

}  // namespace chi2
