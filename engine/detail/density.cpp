#include "detail/density.h"

#include <algorithm>
#include <cmath>

#include "detail/elementary.h"
#include "detail/search.h"
#include "chi2/fpu.h"

namespace chi2::detail {

namespace {

// From this k = df/2 − 1 on the exponent is taken around the mode m = 2k, as
// C + k·(ln(1 + u) − u) with u = (t − m)/m and C = ln f(m): written directly, its terms
// (df/2)·ln t and ln Γ(df/2) are so large that their rounding makes f noisy from point to point
// by more than the tolerance (10^-13 relative at df = 3·10^5), and the refinement, unable to
// settle, would split without end.
constexpr long double kAroundModeFrom = 1000;

}  // namespace

TDensity DensityFor(std::int32_t df) {
    const long double half = static_cast<long double>(df) / 2;
    int sign;
    TDensity d;
    d.k = half - 1;
    d.log_norm = half * Ln(2.0L) + lgammal_r(half, &sign);
    if (d.k >= kAroundModeFrom) {
        // ln f(2k) = k·ln 2k − k − (k + 1)·ln 2 − ln Γ(k + 1) = −ln 2 − ln(2πk)/2 − δ(k), with
        // Stirling's remainder δ(k) = 1/(12k) − 1/(360k³) + 1/(1260k⁵) − …: no large terms.
        const long double k = d.k, k2 = k * k;
        const long double delta = (1 / (12 * k)) * (1 - (1 / (30 * k2)) * (1 - 2 / (7 * k2)));
        d.mode = 2 * k;
        d.log_at_mode = -Ln(2.0L) - Ln(2 * Pi * k) / 2 - delta;
    }
    return d;
}

long double LogDensity(const TDensity& d, long double t) {
    if (d.k >= kAroundModeFrom)
        return d.log_at_mode + d.k * Log1pmx((t - d.mode) / d.mode) - d.log_scale;
    return d.k * Ln(t) - t / 2 - d.log_norm - d.log_scale;
}

long double DensityAt(const TDensity& d, long double t) { return ExpX87(LogDensity(d, t)); }

long double ChiSquareDensity(long double T) {
    return DensityAt(*static_cast<const TDensity*>(CurrentIntegrandContext()), T);
}

long double DensityZeroFrom(const TDensity& d, long double from) {
    long double lo = std::max(from, 2 * d.k);  // the mode, for df > 2
    if (!(lo > 0)) lo = 1;
    auto zero = [&d](long double t) { return LogDensity(d, t) < kExpZeroBelow; };
    if (zero(lo)) return lo;
    long double hi = 2 * lo + 1;
    while (!zero(hi)) {
        lo = hi;
        hi *= 2;
    }
    return FirstWhere(zero, lo, hi);
}

TIntegrandShape DensityShape(const TDensity& d) {
    TIntegrandShape shape;
    shape.falls_from = std::max(0.0L, 2 * d.k);
    if (d.k > 0) shape.rises_until = 2 * d.k;
    return shape;
}

}  // namespace chi2::detail
