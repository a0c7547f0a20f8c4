// What the checked fast path carries from step to step: a value and a bound on its relative
// error (bounded_tails.h).
#pragma once

#include "chi2/constants.h"

namespace chi2::detail {

// The unit roundoff of extended arithmetic: a rounding moves a result by at most u of itself.
inline constexpr long double kU = 0x1p-64L;

// value·(1 + ε) with |ε| ≤ rel; rel = +∞ where no bound is known.
struct TRelative {
    long double value = 0;
    long double rel = kInf;
};

}  // namespace chi2::detail
