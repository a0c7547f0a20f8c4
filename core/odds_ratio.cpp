#include "odds_ratio.h"

#include <cmath>

#include "chi2/closed_form_quantiles.h"

namespace chi2 {

namespace {

// θ·exp(±z·SE) as an estimate with its interval; where θ or a bound leaves the extended range,
// from ln θ instead, so that it overflows to ∞ or underflows to 0, never to ∞·0.
TEstimate WaldInterval(long double theta, long double log_theta, long double se, long double z) {
    auto at = [&](long double k) {
        const long double bound = theta * std::exp(k * z * se);
        return std::isnormal(bound) ? bound : std::exp(log_theta + k * z * se);
    };
    return {std::isnormal(theta) ? theta : std::exp(log_theta), at(-1), at(1)};
}

}  // namespace

long double NormalQuantile(long double p) {
    // z² is the chi-square quantile with 1 df: P(X2 ≥ z²) = 2·min(p, 1 − p), or near the middle
    // P(X2 < z²) = |1 − 2p|, which is exact there (p within [1/4, 3/4]) where 2p would round
    // to 1 and lose what lies beyond.
    if (p == 0.5L) return 0;
    const bool lower = p < 0.5L;
    long double square;
    if (p >= 0.25L && p <= 0.75L)
        square = ChiSquareQuantile(std::fabs(1 - 2 * p), 1, false);
    else
        square = ChiSquareQuantile(2 * (lower ? p : 1 - p), 1, true);  // 1 − p exact: p > 1/2
    const long double z = std::sqrt(square);
    return lower ? -z : z;
}

TTwoByTwoMeasures TwoByTwoMeasures(long double a, long double b, long double c, long double d,
                                   long double conf_level) {
    TTwoByTwoMeasures measures;
    if (a == 0 || b == 0 || c == 0 || d == 0) {
        a += 0.5L, b += 0.5L, c += 0.5L, d += 0.5L;
        measures.zero_cell_adjusted = true;
    }
    const long double z = NormalQuantile((1 + conf_level) / 2);
    measures.odds_ratio =
        WaldInterval(a * d / (b * c), std::log(a) + std::log(d) - std::log(b) - std::log(c),
                     std::sqrt(1 / a + 1 / b + 1 / c + 1 / d), z);
    measures.relative_risk =
        WaldInterval((a / (a + b)) / (c / (c + d)),
                     std::log(a) - std::log(a + b) - std::log(c) + std::log(c + d),
                     std::sqrt(1 / a - 1 / (a + b) + 1 / c - 1 / (c + d)), z);
    return measures;
}

}  // namespace chi2
