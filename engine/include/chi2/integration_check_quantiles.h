// Quantiles of the chi-square distribution: the x whose tail is a given probability.
//
// Method: Newton steps on ln T(x) − ln P with the density as derivative, started from the
// Wilson–Hilferty approximation and kept inside a bracket that bisection narrows whenever a
// step would leave it or fails to halve the residual. Each evaluation integrates the side whose
// probability is at most 1/2 (closed_form_tails.h). Stopping rule: |ln(T/P)| ≤ 10^-17, or ≤ 10^-14
// once it no longer halves (rounding noise), or x no longer moves; the root is then confirmed on
// the whole tail (docs/method.md, "Quantiles").
#pragma once

#include <cstdint>

#include "integrand.h"

namespace chi2 {

// The x with P(X2 < x) = P (upper: P(X2 ≥ x) = P), 0 < P < 1, df ≥ 1. The counts are summed
// over every tail it evaluated.
long double IntegratedQuantile(long double P, std::int32_t df, bool upper,
                               TIntegrationStats* stats = nullptr,
                               TIntegrationControl* control = nullptr);

}  // namespace chi2
