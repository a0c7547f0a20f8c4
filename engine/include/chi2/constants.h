// The constants the engine and its callers share, each defined once: π, ln 2, ln 10 to
// extended precision, infinity, and the ends of the extended range with the texts the
// messages write for them.
#pragma once

#include <cfloat>
#include <limits>

namespace chi2 {

inline constexpr long double kPi = 3.14159265358979323846264338327950288L;
inline constexpr long double kLn2 = 0.693147180559945309417232121458176568L;
inline constexpr long double kLn10 = 2.302585092994045684017991454684364208L;
inline constexpr long double kInf = std::numeric_limits<long double>::infinity();

// The smallest positive (subnormal) and the largest finite extended number.
inline constexpr long double kSmallestExtended = LDBL_TRUE_MIN;
inline constexpr long double kLargestExtended = LDBL_MAX;
inline constexpr const char* kSmallestExtendedText = "3.6E-4951";
inline constexpr const char* kLargestExtendedText = "1.19E+4932";

}  // namespace chi2
