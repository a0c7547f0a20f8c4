#include "detail/tail_logs.h"

#include <cmath>

#include "chi2/constants.h"
#include "detail/gamma_ratio.h"

namespace chi2::detail {

TPair LogComplement(TPair log) {
    if (log.hi >= 0) return {-kInf, 0};
    if (log.hi > -0x1p-10L) {
        // Near 0, 1 − e^L = −L·Σ L^k/(k + 1)! keeps the digits that 1 − e^L would cancel
        // (terms to k = 13, below 2^-130 of the sum), also where L is subnormal.
        TPair sum{1, 0};
        for (int j = 14; j >= 2; --j) sum = sum * log / static_cast<long double>(j) + 1.0L;
        return LogPair(-log) + LogPair(sum);
    }
    // e^L below the extended range leaves ln(1 − e^L) = −e^L there too: 0
    const TPair p = ScaledToPair(ExpPair(log));
    return LogPair(TwoSum(1, -p.hi) - p.lo);
}

TProbability FromLog(TPair log) {
    TProbability p;
    p.log = log.hi;
    p.log_lo = log.lo;
    if (std::isinf(log.hi)) {
        p.value = log.hi > 0 ? log.hi : 0;
        p.log_lo = 0;
    } else {
        const TScaledPair scaled = ExpPair(log);
        p.value = ScaledToExtended(scaled);
        if (std::isnormal(p.value)) {
            const TPair m = QuickTwoSum(scaled.mantissa.hi, scaled.mantissa.lo);
            p.value_lo = std::ldexp(m.lo, static_cast<int>(scaled.exponent));
        }
    }
    return p;
}

TTailLogs TailLogs(long double x, long double df, unsigned need, TClosedFormStats* stats) {
    const long double a = df / 2, z = x / 2;
    const TPair common = LogPowerOverGamma(a, x);  // ln(z^a·e^(−z)/Γ(a))
    TTailLogs logs;
    if (need & kNeedDensity) logs.density = common - LogPair(x);  // f = common/(2z)
    if (!(need & (kNeedLower | kNeedUpper))) {
        if (stats) {
            stats->method = "closed form";
            ++stats->evaluations;
        }
        return logs;
    }
    long terms = 0;
    const char* method;
    // The side computed directly is the lower one for z ≤ a (P = common·S/a), the upper one
    // beyond (Q = common·F); the other is its complement.
    // For a small a that is not whole (whole ones end the fraction after a levels) the series
    // is the shorter way also a little beyond a.
    // For a below 10^-6, P is 1 within pairs' precision up to z = 1: Q is taken directly there,
    // and by the fraction beyond.
    const bool tiny_shape = a < 1e-6L;
    const bool upper = tiny_shape ? true : z > a && !(a < 2.6L && z < a + 4 && a != std::floor(a));
    TPair direct;
    if (tiny_shape && z < 1) {
        method = "small-shape series";
        direct = LogPair(SmallShapeUpperTail(a, x, &terms));
    } else if (IntegralNearTheMean(a, z, upper) && (need & kCoarse ? a >= 50 : a >= 1e4L)) {
        // Near the mean for large a, where the series or the fraction would need some 12·√a
        // terms: the integral, in extended arithmetic for a quantile's first steps, in pairs
        // for the precise values (in extended arithmetic its exponent, up to 64, would be
        // rounded to a few units in the last place). The pairs' integral (some 75 µs) pays from
        // a = 10^4 on, where the terms reach some 1200.
        method = "Gauss-Legendre quadrature";
        direct = common + (need & kCoarse ? LogPair(TPair{TailIntegral(a, z, upper, &terms), 0})
                                          : LogPair(TailIntegralPair(a, z, upper, &terms)));
    } else if (!upper) {
        method = "power series";
        direct =
            common - ShapeConstants(a).log_a + LogPair(LowerSeries(a, z, &terms, need & kCoarse));
    } else {
        method = "continued fraction";
        direct = common + LogPair(UpperFraction(a, z, &terms, need & kCoarse));
    }
    (upper ? logs.upper : logs.lower) = direct;  // the side computed; P may exceed 1/2
    if (need & (upper ? kNeedLower : kNeedUpper))
        (upper ? logs.lower : logs.upper) = LogComplement(direct);
    if (stats) {
        stats->method = method;
        stats->terms += terms;
        ++stats->evaluations;
    }
    return logs;
}

}  // namespace chi2::detail
