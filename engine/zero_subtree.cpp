#include "zero_subtree.h"

#include <cmath>
#include <limits>

#include "errors.h"
#include "fpu.h"
#include "refinement.h"

namespace chi2::detail {

namespace {

// The shape within one binade: bounds of one sign whose magnitudes lie in [2^e, 2^(e+1)],
// 0 ≤ e ≤ 61. There every bound is a whole number of units u = 2^(e−63), a width b − a is
// exact (Sterbenz), and a midpoint (a + b)·0.5 is (A + B)/2 units rounded to a whole unit one
// way or the other: a node of L units splits into ⌊L/2⌋ and ⌈L/2⌉, whichever side gets which.
// So level j holds 2^j − r nodes of ⌊L/2^j⌋ units and r = L mod 2^j of one unit more, and the
// width test on them is exact: split from T = 2^(63−e) units (width 1) on.
std::optional<TIntegrationStats> InOneBinade(long double a, long double b, int level) {
    const long double lo = std::fmin(std::fabs(a), std::fabs(b));
    const long double hi = std::fmax(std::fabs(a), std::fabs(b));
    if (!(lo > 0) || std::signbit(a) != std::signbit(b)) return std::nullopt;
    int e;
    std::frexp(lo, &e);
    --e;  // lo = f·2^e, f in [1, 2)
    if (e < 0 || e > 61 || hi > std::ldexp(1.0L, e + 1)) return std::nullopt;
    const auto L = static_cast<std::uint64_t>(std::ldexp(hi - lo, 63 - e));  // exact, ≤ 2^63
    const std::uint64_t T = std::uint64_t{1} << (63 - e);
    TIntegrationStats counts;
    for (int j = 0;; ++j) {
        const std::uint64_t nodes = std::uint64_t{1} << j;
        const std::uint64_t q = L >> j, r = L & (nodes - 1);
        counts.steps += nodes;
        if (q >= T) continue;  // the whole level splits
        // The shorter nodes are pieces; longer ones of exactly T units split once more, into
        // two pieces of T/2 each.
        const bool last_split = r > 0 && q + 1 >= T;
        const std::uint64_t splitting = last_split ? r : 0;
        counts.steps += 2 * splitting;
        counts.pieces = nodes + splitting;
        counts.depth = level + j + (last_split ? 1 : 0);
        counts.rules = 2 * counts.steps;
        return counts;
    }
}

// Splits as the plain order does until each node lies in one binade.
void CountBySplitting(long double a, long double b, int level, TIntegrationStats& counts) {
    const long double width = std::fabs(b - a);
    if (width < kWidthLimit) {
        CountStep(counts, level);
        ++counts.pieces;
        return;
    }
    if (const std::optional<TIntegrationStats> within = InOneBinade(a, b, level)) {
        Accumulate(counts, *within);
        return;
    }
    const long double mid = (a + b) * 0.5L;
    if (mid == a || mid == b) ThrowUndividable();
    CountStep(counts, level);
    CountBySplitting(a, mid, level + 1, counts);
    CountBySplitting(mid, b, level + 1, counts);
}

}  // namespace

TIntegrationStats WidthOnlyCounts(long double a, long double b, int level) {
    if (!(std::fmax(std::fabs(a), std::fabs(b)) < 0x1p61L))
        throw EWorkLimit(
            "The value is too large to compute: its rule applications are more than can be "
            "counted");
    TIntegrationStats counts;
    CountBySplitting(a, b, level, counts);
    return counts;
}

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

bool Falls(const TIntegrandZeros& shape, long double a, long double b) {
    return a - 1 > shape.falls_from && b + 3 <= shape.falls_until && b + 3 < shape.faults_from;
}

bool Rises(const TIntegrandZeros& shape, long double a, long double b) {
    return a >= 0 && b + 1 <= shape.rises_until && b + 1 < shape.faults_from;
}

// Whether [a, b] lies where the integrand says it only rises or only falls.
bool MayBeNegligible(const TRunContext& context, long double a, long double b) {
    const TIntegrandZeros* shape = context.zeros;
    return shape && b < 0x1p61L && (Falls(*shape, a, b) || Rises(*shape, a, b));
}

}  // namespace

long double RefinedLowerBound(Integrand F, const TIntegrandZeros& shape, long double c,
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
    if (start + length <= d && Falls(shape, start, start)) m = Probe(F, start + 3);
    else if (c >= 0 && end - length >= c && end - 3 > 0 && Rises(shape, end, end))
        m = Probe(F, end - 3);
    const long double bound = length * (m - 4 * kSubnormal) / 2;
    return bound > 0 ? bound : 0;
}

namespace {

std::optional<TIntegrationStats> NegligibleHalfCounts(Integrand F, const TRunContext& context,
                                                      const TSibling& sibling, long double s,
                                                      long double a, long double b, int level) {
    // The estimate alone can rule a half out, before any call is spent on it.
    if (!MayBeNegligible(context, a, b) || !(std::fabs(s) < TOL / 2)) return std::nullopt;
    const TIntegrandZeros& shape = *context.zeros;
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
    const long double other =
        sibling.refined ? sibling.value : RefinedLowerBound(F, shape, sibling.c, sibling.d);
    if (!(other > 0) || !std::isfinite(other)) return std::nullopt;
    const long double gap = std::nextafter(other, std::numeric_limits<long double>::infinity()) - other;
    if (!(2 * bound < gap)) return std::nullopt;
    return WidthOnlyCounts(a, b, level);
}

}  // namespace

std::optional<TIntegrationStats> SkippedCounts(Integrand F, const TRunContext& context,
                                               const TSibling* sibling, long double s,
                                               long double a, long double b, int level) {
    if (IsZeroSubtree(context, s, a, b)) return WidthOnlyCounts(a, b, level);  // all +0 below
    if (sibling) return NegligibleHalfCounts(F, context, *sibling, s, a, b, level);
    return std::nullopt;
}

}  // namespace chi2::detail
