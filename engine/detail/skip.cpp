#include "detail/skip.h"

#include <cmath>
#include <limits>

#include "detail/rule.h"
#include "detail/width_only_counts.h"
#include "chi2/fpu.h"

namespace chi2::detail {

namespace {

constexpr long double kSubnormal = std::numeric_limits<long double>::denorm_min();

// F(t), or a negative value where the call faults (its flags dropped: the call is not one of
// the plain order's).
long double Probe(Integrand F, long double t) {
    const long double value = F(t);
    if (FaultsAfter(value)) {
        ClearFaults();
        return -1;
    }
    return value >= 0 ? value : -1;
}

bool Falls(const TIntegrandShape& shape, long double a, long double b) {
    return a - 1 > shape.falls_from && b + 3 <= shape.falls_until && b + 3 < shape.faults_from;
}

bool Rises(const TIntegrandShape& shape, long double a, long double b) {
    return a >= 0 && b + 1 <= shape.rises_until && b + 1 < shape.faults_from;
}

// Whether [a, b] lies where the integrand says it only rises or only falls.
bool MayBeNegligible(const TIntegrandShape& shape, long double a, long double b) {
    return b < 0x1p61L && (Falls(shape, a, b) || Rises(shape, a, b));
}

}  // namespace

long double RefinedLowerBound(Integrand F, const TIntegrandShape& shape, long double c,
                              long double d) {
    if (!(d > c) || !(d < 0x1p61L)) return 0;
    // The pieces are non-negative and narrower than 1, so those that meet a stretch of length
    // min(1, d − c) inside [c, d] cover it and lie within 1 of it. Where F falls over all of
    // that, take the stretch at the left end or just after the fall begins, and F is there at
    // least about its value 3 beyond the stretch's start; where it rises, the stretch at the
    // right end or just before the rise ends, and 3 before its end. Half of it leaves room for
    // every rounding.
    const long double length = std::fmin(1.0L, d - c);
    long double m = -1;
    const long double start = std::fmax(c, shape.falls_from + 2);
    const long double end = std::fmin(d, shape.rises_until - 1);
    if (start + length <= d && Falls(shape, start, start))
        m = Probe(F, start + 3);
    else if (c >= 0 && end - length >= c && end - 3 > 0 && Rises(shape, end, end))
        m = Probe(F, end - 3);
    const long double bound = length * (m - 4 * kSubnormal) / 2;
    return bound > 0 ? bound : 0;
}

namespace {

std::optional<TIntegrationStats> NegligibleHalfCounts(Integrand F, const TIntegrandShape& shape,
                                                      const TSibling& sibling, long double s,
                                                      long double a, long double b, int level) {
    // The estimate alone can rule a half out, before any call is spent on it.
    if (!MayBeNegligible(shape, a, b) || !(std::fabs(s) < TOL / 2)) return std::nullopt;
    // F over [a, b], rule points straying by rounding alone (well under 1 below 2^61), is at
    // most twice its value 1 beyond the end where it is larger, plus three subnormal units.
    const long double m = Falls(shape, a, b) ? Probe(F, a - 1) : Probe(F, b + 1);
    if (!(m >= 0)) return std::nullopt;
    // Every rule, step sum and refined value below is at most this, with room to spare.
    const long double bound = 2 * (b - a) * (2 * m + 3 * kSubnormal);
    // Each step below sees |s| + |L + R| under TOL: the negligible test settles it, and only
    // the width test splits.
    if (!(std::fabs(s) + 2 * bound < TOL / 2)) return std::nullopt;
    // Whatever the half refines to, its sibling's value plus it rounds back to that value: the
    // spacing of extended values only grows with the value.
    const long double other = sibling.refined
                                  ? sibling.refined_value
                                  : RefinedLowerBound(F, shape, sibling.from, sibling.to);
    if (!(other > 0) || !std::isfinite(other)) return std::nullopt;
    const long double gap =
        std::nextafter(other, std::numeric_limits<long double>::infinity()) - other;
    if (!(2 * bound < gap)) return std::nullopt;
    return WidthOnlyCounts(a, b, level);
}

}  // namespace

std::optional<TIntegrationStats> SkippedCounts(Integrand F, const TIntegrandShape* shape,
                                               const TSibling* sibling, long double s,
                                               long double a, long double b, int level) {
    if (!shape) return std::nullopt;
    if (s == 0 && shape->IsZeroOver(a, b)) return WidthOnlyCounts(a, b, level);  // all +0 below
    if (sibling) return NegligibleHalfCounts(F, *shape, *sibling, s, a, b, level);
    return std::nullopt;
}

}  // namespace chi2::detail
