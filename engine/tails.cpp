#include "tails.h"

#include <cmath>
#include <limits>

#include "detail/extended_pair.h"
#include "detail/tail_logs.h"

namespace chi2 {

namespace {

using detail::TPair;

constexpr long double kInf = std::numeric_limits<long double>::infinity();

TProbability Certain() { return {1, 0, 0}; }
TProbability Impossible() { return {0, -kInf, 0}; }

// ∫ f over [x1, x2] by the 3-point Gauss–Legendre rule, for an interval narrow beside the
// density's scale (its error is of the sixth order in that ratio).
TPair NarrowIntegral(long double x1, long double x2, long double df, TClosedFormStats* stats) {
    const long double h = (x2 - x1) / 2, m = x1 + h;
    constexpr long double kNode = 0.774596669241483377035853079956479922L;  // √(3/5)
    const long double nodes[3] = {m - h * kNode, m, m + h * kNode};
    const TPair weights[3] = {TPair{5, 0} / 9.0L, TPair{8, 0} / 9.0L, TPair{5, 0} / 9.0L};
    // The density relative to its value at the midpoint, so that nothing underflows.
    const TPair at_mid = detail::TailLogs(m, df, detail::kNeedDensity, stats).density;
    TPair sum{0, 0};
    for (int i = 0; i < 3; ++i) {
        const TPair log_f = i == 1 ? at_mid : detail::TailLogs(nodes[i], df, detail::kNeedDensity, stats).density;
        const detail::TScaledPair ratio = detail::ExpPair(log_f - at_mid);
        sum = sum + weights[i] * detail::TPair{std::ldexp(ratio.mantissa.hi, static_cast<int>(ratio.exponent)),
                                               std::ldexp(ratio.mantissa.lo, static_cast<int>(ratio.exponent))};
    }
    return at_mid + detail::LogPair(sum * h);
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
    constexpr long double kNarrow = 0x1p-30L;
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
        const detail::TScaledPair p1 = detail::ExpPair(t1.lower), q2 = detail::ExpPair(t2.upper);
        auto plain = [](const detail::TScaledPair& v) {
            return TPair{std::ldexp(v.mantissa.hi, static_cast<int>(v.exponent)),
                         std::ldexp(v.mantissa.lo, static_cast<int>(v.exponent))};
        };
        const TPair rest = TPair{1, 0} - plain(p1) - plain(q2);
        gap = rest.hi;
        log = detail::LogPair(rest);
    }
    if (gap < kNarrow) log = NarrowIntegral(x1, x2, df, stats);
    if (stats && gap < kNarrow) stats->method = "3-point Gauss-Legendre rule";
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
