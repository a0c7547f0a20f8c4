// Quantiles of the chi-square distribution in plain extended arithmetic, with a bound on their
// error: the fast path beside closed_form_quantiles.h, as bounded_tails.h is beside the tails.
//
// Method: Halley's method on ln T(x) − ln P with the bounded tails (T the lower or upper tail),
// nearly straight, in ln x on the lower side and in x on the upper (as the closed forms), from
// the closed forms' start; once a step is below 2^-25 of x one more is taken (Halley's error being
// of the third order, the next is far below what the tails can tell) and the answer is the last
// point evaluated. Its bound: |x − x*| ≤ 2·(|T(x) − P| + e_T)/(f(x) − e_f), e_T and e_f the bounds
// of the tail and the density there, valid where that width w keeps w·(|a − 1|/(x − w) + ½) at
// most ½ (then f stays above 0.6·f(x) between x and x*: f'/f = (a − 1)/x − ½). An iteration that
// does not settle within 40 steps has no bound (error +∞): the closed form answers, or fails.
#pragma once

#include "bounded_tails.h"

namespace chi2 {

// The x with P(X2 < x) = P (upper: P(X2 ≥ x) = P) for 2^-16000 ≤ P < 1 and df > 0.
TBounded BoundedQuantile(long double P, long double df, bool upper,
                         TClosedFormStats* stats = nullptr);

}  // namespace chi2
