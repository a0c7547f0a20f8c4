#include "zero_subtree.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "errors.h"
#include "fpu.h"
#include "refinement.h"

namespace chi2::detail {

namespace {

// v = f·2^e with f in [1, 2): e. v finite and not 0.
int BinaryExponent(long double v) {
    int e;
    std::frexp(v, &e);
    return e - 1;
}

// The spacing of extended values at v's binade.
long double UnitInLastPlace(long double v) {
    return std::ldexp(1.0L, BinaryExponent(std::fabs(v)) - 63);
}

// The largest power of two that divides v (v normal, not 0): from the explicit 64-bit
// significand, v = significand · 2^(e − 63).
long double LowestBit(long double v) {
    std::uint64_t significand;
    std::memcpy(&significand, &v, sizeof significand);
    return std::ldexp(1.0L, BinaryExponent(std::fabs(v)) - 63 + std::countr_zero(significand));
}

// The plain order's width test, step by step: the same expressions as a refinement step.
void Walk(long double a, long double b, int level, TIntegrationStats& counts) {
    CountStep(counts, level);
    const long double width = std::fabs(b - a);
    if (width < kWidthLimit) {
        ++counts.pieces;
        return;
    }
    const long double mid = (a + b) * 0.5L;
    if (mid == a || mid == b) ThrowUndividable();
    Walk(a, mid, level + 1, counts);
    Walk(mid, b, level + 1, counts);
}

[[noreturn]] void ThrowUndecidable() {
    throw EWorkLimit(
        "The value is too large to compute: where its interval is split cannot be decided in "
        "time");
}

}  // namespace

std::optional<TIntegrationStats> WidthOnlyCounts(long double a, long double b, int level) {
    TIntegrationStats counts;
    // The root: the width exactly as the step computes it.
    const long double width = std::fabs(b - a);
    if (width < kWidthLimit) {
        CountStep(counts, level);
        ++counts.pieces;
        return counts;
    }
    const long double mid = (a + b) * 0.5L;
    if (mid == a || mid == b) ThrowUndividable();

    const long double u = UnitInLastPlace(std::fmax(std::fabs(a), std::fabs(b)));
    const long double g = std::fmin(LowestBit(a), LowestBit(b));
    // b − a is exact where one bound is at most twice the other (Sterbenz); else it is off by
    // at most half a unit.
    const long double lo = std::fmin(std::fabs(a), std::fabs(b));
    const long double hi = std::fmax(std::fabs(a), std::fabs(b));
    const long double width_error = hi <= 2 * lo ? 0.0L : u / 2;
    // Thresholds a few units of 2^-64 further out than the proof needs, so that their own
    // rounding cannot matter.
    constexpr long double kSlack = 0x1p-62L;
    for (int j = 1;; ++j) {
        const long double ideal = std::ldexp(width, -j);
        bool split_all, accept_all;
        if (std::ldexp(g, -j) >= u) {  // every bound of this level exact, and W too
            split_all = ideal >= kWidthLimit;
            accept_all = !split_all;
        } else {
            // A level's widths lie within u + width_error/2^j of the ideal; a width test on a
            // value of at least 1 splits, one below 1 − 2^-65 accepts.
            const long double deviation = u + std::ldexp(width_error, -j);
            split_all = ideal >= (1 + deviation) + kSlack;
            accept_all = ideal < (1 - deviation) - kSlack;
        }
        if (accept_all) {
            const std::uint64_t pieces = std::uint64_t{1} << j;
            counts.pieces = pieces;
            counts.steps = 2 * pieces - 1;
            counts.rules = 2 * counts.steps;
            counts.depth = level + j;
            return counts;
        }
        if (!split_all) {
            // Rounding decides level j: walk it, at most 2^(j+2) − 1 steps.
            if (j + 2 >= 63 || (std::uint64_t{1} << (j + 2)) > kZeroWalkBudget) return std::nullopt;
            Walk(a, b, level, counts);
            return counts;
        }
    }
}

TIntegrationStats ZeroSubtreeCounts(long double a, long double b, int level) {
    if (std::optional<TIntegrationStats> counts = WidthOnlyCounts(a, b, level)) return *counts;
    ThrowUndecidable();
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

}  // namespace

long double RefinedLowerBound(Integrand F, const TIntegrandZeros& shape, long double c,
                              long double d) {
    if (!(d > c) || !(d < 0x1p61L)) return 0;
    // The pieces are non-negative and narrower than 1, so those that meet the unit next to
    // the end where F is larger lie within 2 of that end and cover at least min(1, d − c) of
    // it; F there is at least about its value 3 from that end. Half of it leaves room for
    // every rounding.
    long double m = -1;
    if (Falls(shape, c, c)) m = Probe(F, c + 3);
    else if (c >= 0 && d - 3 > 0 && Rises(shape, d, d)) m = Probe(F, d - 3);
    const long double bound = std::fmin(1.0L, d - c) * (m - 4 * kSubnormal) / 2;
    return bound > 0 ? bound : 0;
}

bool MayBeNegligible(const TRunContext& context, long double a, long double b) {
    const TIntegrandZeros* shape = context.zeros;
    return shape && b < 0x1p61L && (Falls(*shape, a, b) || Rises(*shape, a, b));
}

std::optional<TIntegrationStats> NegligibleHalfCounts(Integrand F, const TRunContext& context,
                                                      const TSibling& sibling, long double s,
                                                      long double a, long double b, int level) {
    if (!MayBeNegligible(context, a, b)) return std::nullopt;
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

}  // namespace chi2::detail
