// The tails of the density (density.h) as integrals, each over its own side: the upper tail
// over [x, E], E the point from which f is exactly 0; the lower tail over [0, x], [E, x]
// skipped as a zero stretch; and ∫ f between two points (docs/method.md, "Tails").
#pragma once

#include "detail/density.h"
#include "chi2/integrand.h"

namespace chi2::detail {

// Clean settings and flags, and the counts from zero: where every tail and quantile starts.
void StartTail(TIntegrationStats* stats);

long double UpperTailIntegral(long double X, const TDensity& d, TIntegrationStats* stats,
                              TIntegrationControl* control);
long double LowerTailIntegral(long double X, const TDensity& d, TIntegrationStats* stats,
                              TIntegrationControl* control);
long double IntegralBetween(long double a, long double b, const TDensity& d,
                            TIntegrationStats* stats, TIntegrationControl* control);

}  // namespace chi2::detail
