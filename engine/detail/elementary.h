// Elementary functions for the tails' density, in x87 extended precision.
#pragma once

#include <cmath>

#include "chi2/fpu.h"

namespace chi2::detail {

// ln(1 + u) − u without the cancellation of its two terms: for |u| ≤ 1/2 the series of
// 2·atanh(u/(2 + u)) − u, to 10^-19 of the result; beyond, log1p(u) − u
// (docs/method.md, "The density of the tails").
long double Log1pmx(long double u);

// e^a for a at most some 11356, by Cody and Waite's reduction, f2xm1 and fscale: about one
// unit in the last place, several times faster than expl. Exactly 0 below kExpZeroBelow.
// Inline: it is the inner loop of every tail.
inline long double ExpX87(long double a) {
    if (a < kExpZeroBelow) return 0.0L;
    constexpr long double kLn2Hi = 195103586505167.0L / 0x1p48L;  // 48 bits
    constexpr long double kLn2Lo = 1.688525005076197806790396056774985255e-15L;
    constexpr long double kLog2E = 1.442695040888963407359924681001892137L;
    const long double n = std::rint(a * kLog2E);
    const long double r = (a - n * kLn2Hi) - n * kLn2Lo;
    long double p;
    asm("f2xm1" : "=t"(p) : "0"(r * kLog2E));
    long double scaled;
    asm("fscale" : "=t"(scaled) : "0"(p + 1), "u"(n));
    return scaled;
}

}  // namespace chi2::detail
