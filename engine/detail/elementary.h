// Elementary functions for the tails' density, in x87 extended precision.
#pragma once

#include <cmath>

#include "fpu.h"

namespace chi2::detail {

// ln(1 + u) − u without the cancellation of its two terms. For |u| ≤ 1/2 from
// ln(1 + u) = 2·atanh(s), s = u/(2 + u), so that ln(1 + u) − u = −u²/(2 + u) + 2·(s³/3 + s⁵/5 + …),
// summed up to the term s^n/n that falls below 10^-19 of the result, about 2s² (|s| ≤ 1/3:
// n = 41 at most); beyond, log1p(u) − u, whose cancellation costs at most an ulp of u.
long double Log1pmx(long double u);

// e^a for a at most some 11356 (the density never comes near more), in x87 instructions:
// a = n·ln 2 + r with ln 2 split so that n·ln2_hi is exact (Cody and Waite), then
// 2^(r·log2 e) by f2xm1 and scaling by 2^n with fscale. About one unit in the last place,
// several times faster than the C library's expl, which dominates the cost of a tail. Exactly 0
// below kExpZeroBelow. Inline: it is the inner loop of every tail.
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
