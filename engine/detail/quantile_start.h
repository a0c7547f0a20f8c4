// Where a quantile search starts: the Wilson–Hilferty approximation
// x ≈ df·(1 − 2/(9df) + z·√(2/(9df)))³, z the standard normal quantile of the lower-tail
// probability (Acklam's rational approximation, to some 1e-9). A start only: double will do.
//
// References: Wilson and Hilferty (1931), Proc. Natl. Acad. Sci. 17, 684–688; Abramowitz and
// Stegun (1964) 26.4.17; P. J. Acklam (2003), "An algorithm for computing the inverse normal
// cumulative distribution function".
#pragma once

#include <cstdint>

namespace chi2::detail {

// The standard normal quantile of p, 0 < p < 1.
double NormalQuantile(double p);

// Wilson–Hilferty's cube 1 − v + z·√v, v = 2/(9df), z the normal quantile of the lower tail
// lower_p: x ≈ df·cube³ where the cube is well above 0.
double WilsonHilfertyCube(double lower_p, long double df);

// The start for the x whose lower tail (upper: upper tail) is P; a small positive x where the
// cube would be near 0 or negative.
long double QuantileStart(long double P, std::int32_t df, bool upper);

// Where the closed forms' iterations start for a tail of e^log_p: Wilson–Hilferty where the
// probability is within double's range and the cube stays well above 0, else the tail's leading
// term; on the lower side at most the mean, on the upper at least.
long double StartFromLog(long double log_p, long double df, bool upper);

}  // namespace chi2::detail
