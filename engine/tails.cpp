#include "tails.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "detail/extended_pair.h"
#include "detail/gamma_ratio.h"
#include "detail/tail_logs.h"

namespace chi2 {

namespace {

using detail::TPair;

constexpr long double kInf = std::numeric_limits<long double>::infinity();

TProbability Certain() { return {1, 0, 0}; }
TProbability Impossible() { return {0, -kInf, 0}; }

detail::TPair Plain(const detail::TScaledPair& v) {
    return {std::ldexp(v.mantissa.hi, static_cast<int>(v.exponent)),
            std::ldexp(v.mantissa.lo, static_cast<int>(v.exponent))};
}

// ln ∫ f over [x1, x2] by 20-point Gauss–Legendre rules in u = ln x, on panels at most 1/2
// wide: there x·f(x) = z^a·e^(−z)/Γ(a), z = x/2, is smooth also where f itself has a pole at
// 0. For an interval that holds less than 1/20 of its tail, so narrow beside the density's
// scale. A node that does not round to an extended x exactly gets its exponent corrected to
// first order (its slope in u is a − z), so that the rule's nodes stay where they belong.
TPair IntervalIntegral(long double x1, long double x2, long double df, TClosedFormStats* stats) {
    const long double a = df / 2;
    const TPair u1 = detail::LogPair(x1), width = detail::LogPair(x2) - u1;
    const long panels = std::max(1L, static_cast<long>(std::ceil(width.hi / 0.5L)));
    const TPair half = width / (2.0L * panels);
    const detail::TGaussLegendre20& rule = detail::GaussLegendre20();
    const TPair reference = detail::LogPowerOverGamma(a, x1 / 2 + (x2 / 2 - x1 / 2) / 2);
    TPair sum{0, 0};
    long points = 0;
    for (long p = 0; p < panels; ++p) {
        const TPair center = u1 + half * (2.0L * p + 1);
        for (int i = 0; i < 20; ++i) {
            const TPair u = center + half * rule.node[i];
            const long double x = detail::ScaledToExtended(detail::ExpPair(u));
            const long double z = x / 2;
            const TPair residual = u - detail::LogPair(x);
            const TPair log = detail::LogPowerOverGamma(a, z) + residual * (a - z) - reference;
            sum = sum + Plain(detail::ExpPair(log)) * rule.weight[i];
            ++points;
        }
    }
    if (stats) {
        stats->method = "20-point Gauss-Legendre rule";
        stats->terms += points;
        ++stats->evaluations;
    }
    return reference + detail::LogPair(sum * half);
}

// ln(T1 − T2) for 0 ≤ T2 < T1 given their logarithms: ln T1 + ln(1 − e^(ln T2 − ln T1)); its
// relative error is that of the difference of logarithms over their distance.
TPair LogDifference(TPair log1, TPair log2) {
    return log1 + detail::LogComplement(log2 - log1);
}

}  // namespace

TProbability ChiSquareLowerTail(long double x, long double df, TClosedFormStats* stats) {
    if (!(x > 0)) return Impossible();
    if (std::isinf(x)) return Certain();
    return detail::FromLog(detail::TailLogs(x, df, detail::kNeedLower, stats).lower);
}

TProbability ChiSquareUpperTail(long double x, long double df, TClosedFormStats* stats) {
    if (!(x > 0)) return Certain();
    if (std::isinf(x)) return Impossible();
    return detail::FromLog(detail::TailLogs(x, df, detail::kNeedUpper, stats).upper);
}

TProbability ChiSquareBetween(long double x1, long double x2, long double df,
                              TClosedFormStats* stats) {
    if (!(x2 > 0) || !(x1 < x2)) return Impossible();
    if (!(x1 > 0)) return ChiSquareLowerTail(x2, df, stats);
    if (std::isinf(x2)) return ChiSquareUpperTail(x1, df, stats);
    const detail::TTailLogs t1 = detail::TailLogs(x1, df, detail::kNeedLower | detail::kNeedUpper, stats);
    const detail::TTailLogs t2 = detail::TailLogs(x2, df, detail::kNeedLower | detail::kNeedUpper, stats);
    constexpr long double kNarrow = 0.05L;
    TPair log;
    long double gap;  // what is left of the larger term, relative to it
    if (t2.lower < t2.upper) {
        // both points on the lower side: P(x2) − P(x1)
        gap = -(t1.lower - t2.lower).hi;
        log = LogDifference(t2.lower, t1.lower);
    } else if (t1.upper < t1.lower) {
        // both on the upper side: Q(x1) − Q(x2)
        gap = -(t2.upper - t1.upper).hi;
        log = LogDifference(t1.upper, t2.upper);
    } else {
        // across the median: 1 − P(x1) − Q(x2), each at most 1/2
        const TPair rest = TPair{1, 0} - Plain(detail::ExpPair(t1.lower)) - Plain(detail::ExpPair(t2.upper));
        gap = rest.hi;
        log = detail::LogPair(rest);
    }
    if (gap < kNarrow) log = IntervalIntegral(x1, x2, df, stats);
    else if (stats) stats->method = "difference of tails";
    return detail::FromLog(log);
}

TProbability ChiSquarePdf(long double x, long double df, TClosedFormStats* stats) {
    if (x < 0 || std::isinf(x)) return Impossible();
    if (x == 0) {
        if (df < 2) return {kInf, kInf, 0};
        if (df == 2) return {0.5L, -0.693147180559945309417232121458176568L, 0};
        return Impossible();
    }
    return detail::FromLog(detail::TailLogs(x, df, detail::kNeedDensity, stats).density);
}

}  // namespace chi2
