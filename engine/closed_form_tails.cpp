#include "chi2/closed_form_tails.h"

#include <algorithm>
#include <cmath>

#include "chi2/constants.h"
#include "detail/extended_pair.h"
#include "detail/gamma_ratio.h"
#include "detail/tail_logs.h"

namespace chi2 {

namespace {

using detail::TPair;

TProbability Certain() { return {1, 0, 0}; }
TProbability Impossible() { return {0, -kInf, 0}; }

// ln ∫ f over [x1, x2] by 20-point Gauss–Legendre rules in u = ln x: there x·f(x) =
// z^a·e^(−z)/Γ(a), z = x/2, is smooth also where f itself has a pole at 0, its exponent
// a·u − z + const. Panels from x1 on, each as wide as keeps both parts of the exponent within
// 8 of their start (a·w ≤ 8 and z·(e^w − 1) ≤ 8), which 20 points integrate to far below a
// unit in the last place. For an interval that holds less than 1/20 of its tail, so narrow
// beside the density's scale. A node that does not round to an extended x exactly gets its
// exponent corrected to first order (its slope in u is a − z), so that the rule's nodes stay
// where they belong.
TPair IntervalIntegral(long double x1, long double x2, long double df, TClosedFormStats* stats) {
    const long double a = df / 2;
    const TPair u1 = detail::LogPair(x1), u2 = detail::LogPair(x2);
    const detail::TGaussLegendre20& rule = detail::GaussLegendre20();
    const TPair reference = detail::LogPowerOverGamma(a, x1 + (x2 - x1) / 2);
    TPair sum{0, 0}, start = u1;
    long points = 0;
    const long double narrowest = (u2 - u1).hi / 4096;  // at most 4096 panels, whatever else
    while (start < u2) {
        const long double z = std::exp(start.hi) / 2;
        const long double width = std::max(std::min(std::log1p(8 / z), 8 / a), narrowest);
        TPair end = start + width;
        if (u2 < end || (end - u2).hi > -1e-3L * width) end = u2;  // no sliver at the end
        const TPair half = (end - start) / 2.0L, center = start + half;
        for (int i = 0; i < 20; ++i) {
            const TPair u = center + half * rule.node[i];
            const long double x = detail::ScaledToExtended(detail::ExpPair(u));
            const long double zi = x / 2;
            const TPair residual = u - detail::LogPair(x);
            const TPair log = detail::LogPowerOverGamma(a, x) + residual * (a - zi) - reference;
            sum = sum + detail::ScaledToPair(detail::ExpPair(log)) * half * rule.weight[i];
            ++points;
        }
        start = end;
    }
    if (stats) {
        stats->method = "20-point Gauss-Legendre rule";
        stats->terms += points;
        ++stats->evaluations;
    }
    return reference + detail::LogPair(sum);
}

// ln(T1 − T2) for 0 ≤ T2 < T1 given their logarithms: ln T1 + ln(1 − e^(ln T2 − ln T1)); its
// relative error is that of the difference of logarithms over their distance.
TPair LogDifference(TPair log1, TPair log2) { return log1 + detail::LogComplement(log2 - log1); }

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
    const detail::TTailLogs t1 =
        detail::TailLogs(x1, df, detail::kNeedLower | detail::kNeedUpper, stats);
    const detail::TTailLogs t2 =
        detail::TailLogs(x2, df, detail::kNeedLower | detail::kNeedUpper, stats);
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
        const TPair rest = TPair{1, 0} - detail::ScaledToPair(detail::ExpPair(t1.lower)) -
                           detail::ScaledToPair(detail::ExpPair(t2.upper));
        gap = rest.hi;
        log = detail::LogPair(rest);
    }
    if (gap < kNarrow)
        log = IntervalIntegral(x1, x2, df, stats);
    else if (stats)
        stats->method = "difference of tails";
    return detail::FromLog(log);
}

TProbability ChiSquarePdf(long double x, long double df, TClosedFormStats* stats) {
    if (x < 0 || std::isinf(x)) return Impossible();
    if (x == 0) {
        if (df < 2) return {kInf, kInf, 0};
        if (df == 2) return {0.5L, -kLn2, 0};
        return Impossible();
    }
    return detail::FromLog(detail::TailLogs(x, df, detail::kNeedDensity, stats).density);
}

}  // namespace chi2
