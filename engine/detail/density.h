// The chi-square density of the tails, written as one exponential so that it overflows for no
// df:
//
//   f(t) = exp((df/2 − 1)·ln t − t/2 − ln(2^(df/2)·Γ(df/2))),   ln Γ by lgammal,
//
// and from 2002 df on the same exponent taken around the mode m = 2k, k = df/2 − 1, as
// ln f(m) + k·Log1pmx((t − m)/m), ln f(m) from Stirling's series: written directly its terms
// grow with df and nearly cancel (docs/method.md, "The density of the tails").
//
// References: NIST DLMF 5.11.1 (Stirling's series for ln Γ).
#pragma once

#include <cstdint>

#include "chi2/integrand.h"

namespace chi2::detail {

// The density's constants for one df, and the scale a quantile divides it by.
struct TDensity {
    long double k;                // df/2 − 1
    long double log_norm;         // ln(2^(df/2)·Γ(df/2))
    long double mode = 0;         // m = 2k, where the exponent is taken around the mode
    long double log_at_mode = 0;  // C = ln f(m)
    long double log_scale = 0;    // f is divided by e^log_scale (a quantile's target)
};

TDensity DensityFor(std::int32_t df);

// ln f(t) − log_scale.
long double LogDensity(const TDensity& d, long double t);

// f(t)/e^log_scale.
long double DensityAt(const TDensity& d, long double t);

// The integrand: DensityAt for the TDensity that the integrand context points to.
long double ChiSquareDensity(long double T);

// The first t at or beyond `from` and the mode from which f is exactly 0: its exponent below
// the exponential's cut-off (the exponent falls beyond the mode), found from f's own arithmetic.
long double DensityZeroFrom(const TDensity& d, long double from);

// f rises up to its mode and falls from there on: t = 2k for df > 2; it falls everywhere for
// df ≤ 2.
TIntegrandShape DensityShape(const TDensity& d);

}  // namespace chi2::detail
