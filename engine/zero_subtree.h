// The counts of a subtree that can only add +0, without calling the integrand.
//
// In a subtree wholly inside a zero stretch and handed the estimate 0, every step sees
// L = R = +0, passes the negligible test and is decided by the width test alone: split when
// |b − a| ≥ 1, else accept. So the subtree's shape, and with it its steps, pieces and depth,
// follows from its bounds and the rounded midpoints m = (a + b)·0.5.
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
// widths only) if that fits kZeroWalkBudget steps; otherwise the run is refused (EWorkLimit).
// Nothing is guessed.
//
// Valid for bounds of one sign and of magnitude below 2^61 (larger runs are refused first).
#pragma once

#include <cstdint>

#include "integrate.h"

namespace chi2::detail {

// The most steps one zero subtree may be walked one by one: some 10 ms.
inline constexpr std::uint64_t kZeroWalkBudget = std::uint64_t{1} << 22;

// The counts of the zero subtree [a, b] whose root lies `level` steps below the top (depth
// absolute). Throws EWorkLimit where the shape cannot be decided within the budget.
TIntegrationStats ZeroSubtreeCounts(long double a, long double b, int level);

}  // namespace chi2::detail
