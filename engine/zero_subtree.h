// Subtrees that can change nothing, and their counts without calling the integrand.
//
// Two kinds are skipped. A zero subtree lies wholly inside a zero stretch and is handed the
// estimate 0: every step sees L = R = +0. A negligible half lies where the integrand is
// non-negative and only falls or only rises (TIntegrandZeros::falls_from, rises_until), so
// small that every step in it sees |S| + |L + R| below TOL, and its sum, whatever it is, is
// below half a unit of its sibling's refined value, so that the parent's sum is that value
// either way. Its bound comes from one extra call 1 beyond its larger end: there the integrand
// is at most twice that value plus three subnormal units, and every sum below is at most the
// width times that. The sibling's value is known for a right half refined in order; elsewhere
// (a left half, or the top of a parallel run) a lower bound from one call near the sibling's
// larger end stands in.
//
// In both, every step passes the negligible test and is decided by the width test alone:
// split when |b − a| ≥ 1, else accept. So the subtree's shape, and with it its steps, pieces
// and depth, follows from its bounds and the rounded midpoints m = (a + b)·0.5.
//
// Method, level by level below the root [a, b] (W = b − a, u = ulp of max(|a|, |b|)):
//   - exact levels: while g/2^j ≥ u, g the largest power of two dividing both bounds, every
//     bound of level j is representable, no midpoint rounds and every width is W/2^j exactly;
//   - other levels: a midpoint rounds by at most u/2, so a child's width is half its parent's
//     within u/2 and a level's widths stay within u of W/2^j (plus W's own rounding, halved
//     at each level); the width test's rounding cannot carry a value across 1;
//   - a level all of whose widths are provably ≥ 1 splits whole (2^(j+1) nodes below it); one
//     provably all < 1 ends the subtree: 2^(j+1) − 1 steps, 2^j pieces, depth j.
// Where rounding could decide a level, the subtree is walked step by step (midpoints and
// widths only) if that fits kZeroWalkBudget steps. Beyond that a zero subtree is refused
// (EWorkLimit) and a negligible half is refined after all. Nothing is guessed.
//
// Valid for bounds of one sign and of magnitude below 2^61 (larger runs are refused first).
#pragma once

#include <cstdint>
#include <optional>

#include "integrate.h"
#include "refinement.h"

namespace chi2::detail {

// The most steps one zero subtree may be walked one by one: some 10 ms.
inline constexpr std::uint64_t kZeroWalkBudget = std::uint64_t{1} << 22;

// The counts of the subtree [a, b] split by the width test alone, whose root lies `level` steps
// below the top (depth absolute); none where the shape cannot be decided within the budget.
std::optional<TIntegrationStats> WidthOnlyCounts(long double a, long double b, int level);

// The counts of the zero subtree [a, b]. Throws EWorkLimit where the shape cannot be decided
// within the budget.
TIntegrationStats ZeroSubtreeCounts(long double a, long double b, int level);

// The other half of the step: its refined value where that is known, else its bounds.
struct TSibling {
    bool refined;
    long double value;  // refined
    long double c, d;   // not refined
};

// A lower bound of what any refinement of [c, d] sums to, from one call near the end where F
// is larger, for an interval wholly where F only falls or only rises; 0 where none can be shown.
long double RefinedLowerBound(Integrand F, const TIntegrandZeros& shape, long double c,
                              long double d);

// Whether [a, b] lies where its integrand says it only rises or only falls: a half that may be
// negligible, before any call is spent on it.
bool MayBeNegligible(const TRunContext& context, long double a, long double b);

// The counts of [a, b], handed estimate s, if it is a negligible half of its step; none if that
// cannot be shown. Costs one or two extra calls of F.
std::optional<TIntegrationStats> NegligibleHalfCounts(Integrand F, const TRunContext& context,
                                                      const TSibling& sibling, long double s,
                                                      long double a, long double b, int level);

}  // namespace chi2::detail
