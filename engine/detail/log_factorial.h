// ln k! and ln C(n, k) for whole numbers, as pairs of extended numbers: Stirling's form of
// ln Γ(k + 1) with its remainder from gamma_ratio.h, so that its large terms cancel without
// loss (some 2^-120 of the size).
#pragma once

#include "detail/extended_pair.h"

namespace chi2::detail {

// ln v! for whole v ≥ 0 (0 for 0 and 1).
TPair LogFactorial(long double v);

// ln C(n, k) for whole 0 ≤ k ≤ n.
TPair LogChoose(long double n, long double k);

// ln(e^a + e^b) for a ≥ b.
TPair LogSum(const TPair& a, const TPair& b);

}  // namespace chi2::detail
