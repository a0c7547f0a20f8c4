#include "zero_subtree.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "errors.h"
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

TIntegrationStats ZeroSubtreeCounts(long double a, long double b, int level) {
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
            if (j + 2 >= 63 || (std::uint64_t{1} << (j + 2)) > kZeroWalkBudget) ThrowUndecidable();
            Walk(a, b, level, counts);
            return counts;
        }
    }
}

}  // namespace chi2::detail
