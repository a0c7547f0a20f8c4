// Both tails of the chi-square distribution to full relative precision, and its quantiles.
//
// Why a third kernel: the calculator's kernel t^(df/2 − 1)·e^(−t/2), divided afterwards by
// 2^(df/2)·Γ(df/2), overflows in its power for df ≥ 3 and large t, and in its constant from
// df = 3212 on; and a probability near 1 keeps no relative precision in its complement. The
// density written as one exponential,
//
//   f(t) = exp((df/2 − 1)·ln t − t/2 − ln(2^(df/2)·Γ(df/2))),   ln Γ by lgammal,
//
// overflows for no df, and integrating it over the tail itself keeps the relative precision of
// a small tail down to the extended range (some 10^-4950). From 2002 df on the same exponent is
// taken around the mode m = 2k, k = df/2 − 1, as ln f(m) + k·(ln(1 + u) − u), u = (t − m)/m,
// with ln f(m) = −ln 2 − ln(2πk)/2 − (Stirling's remainder): written directly its terms grow
// with df and nearly cancel, and their rounding made f too noisy for the refinement to settle.
//
// Method: the adaptive rule of integrate.h (TOL 10^-14, pieces narrower than 1), the upper
// tail over [x, E] with E the first point beyond the mode where the exponent is below the
// exponential's cut-off (f is exactly 0 from there on, found from f's own arithmetic); the
// lower tail over [0, x], skipping [E, x] as a zero stretch.
//
// Quantiles: the x whose tail is P, by Newton steps on ln T(x) − ln P with the density as
// derivative, started from the Wilson–Hilferty approximation and kept inside a bracket that
// bisection narrows whenever a step would leave it or fails to halve the residual. Each
// evaluation integrates the shorter side (the tail for P ≤ 1/2, else the other side against
// 1 − P, exact then). Stops when the tail is within 2·10^-15 of P relatively, or x no longer
// moves.
//
// These serve the command line's --upper and --quantile; the calculator's own lower tail is
// ChiSquareProb (chisquare.h), untouched.
#pragma once

#include <cstdint>

#include "integrate.h"

namespace chi2 {

// The one-exponential density; reads its degrees of freedom from the integrand context that
// the functions below set. An Integrand.
long double ChiSquareDensity(long double T);

// P(X2 ≥ X) and P(X2 < X) for df ≥ 1, each integrated over its own side. X > 0.
long double ChiSquareUpperTail(long double X, std::int32_t df, TIntegrationStats* stats = nullptr,
                               TIntegrationControl* control = nullptr);
long double ChiSquareLowerTail(long double X, std::int32_t df, TIntegrationStats* stats = nullptr,
                               TIntegrationControl* control = nullptr);

// The x with P(X2 < x) = P (upper: P(X2 ≥ x) = P), 0 < P < 1, df ≥ 1. Counts summed over
// every tail it evaluated.
long double ChiSquareQuantile(long double P, std::int32_t df, bool upper,
                              TIntegrationStats* stats = nullptr,
                              TIntegrationControl* control = nullptr);

}  // namespace chi2
