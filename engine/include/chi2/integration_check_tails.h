// Both tails of the chi-square distribution to full relative precision.
//
//   IntegratedUpperTail(x, df) = P(X2 ≥ x),   IntegratedLowerTail(x, df) = P(X2 < x)
//
// Method: the density written as one exponential (it overflows for no df), integrated by
// Integrate over the tail's own side, so that a small tail keeps its relative precision down to
// the extended range (some 10^-4950); never as 1 − the other side. Stopping rule: Integrate's,
// TOL = 10^-14 (docs/method.md, "Tails").
//
// These serve the command line's --upper; the calculator's own lower tail is ChiSquareProb
// (chisquare.h), untouched.
#pragma once

#include <cstdint>

#include "integrand.h"

namespace chi2 {

// For df ≥ 1 and X > 0; the counts, also of a run that a fault ends, go to stats.
long double IntegratedUpperTail(long double X, std::int32_t df, TIntegrationStats* stats = nullptr,
                                TIntegrationControl* control = nullptr);
long double IntegratedLowerTail(long double X, std::int32_t df, TIntegrationStats* stats = nullptr,
                                TIntegrationControl* control = nullptr);

}  // namespace chi2
