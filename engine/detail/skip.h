// Subtrees that can change nothing: counted by the width test instead of refined.
//
// A zero subtree lies wholly inside a zero stretch of the integrand and is handed the estimate
// 0: every step below sees L = R = +0. A negligible half lies where the integrand only falls or
// only rises; one extra call bounds it so that every step in it passes the negligible test and
// its sum, whatever it is, is below half a unit of its sibling's value, so the parent's sum is
// that value either way. Both are counted by WidthOnlyCounts, bit for bit what refining them
// gives (docs/method.md, "Skipping what changes nothing").
#pragma once

#include <optional>

#include "chi2/integrand.h"

namespace chi2::detail {

// The other half of a step. Its refined value where the tree is walked in order and that half
// is done; else its bounds, for a lower bound from one call.
struct TSibling {
    bool refined = false;
    long double refined_value = 0;
    long double from = 0, to = 0;
};

// A lower bound of what any refinement of [c, d] sums to, from one call near the end where F
// is larger, for an interval wholly where F only falls or only rises; 0 where none can be shown.
long double RefinedLowerBound(Integrand F, const TIntegrandShape& shape, long double c,
                              long double d);

// The counts of [a, b], handed estimate s, `level` steps below the top, if it can change
// nothing: a zero subtree of `shape`, or a negligible half of its step (`sibling` the step's
// other half; none at the top). No value where it must be refined, or where `shape` is null
// (the plain order). A negligible half costs one or two extra calls of F to show.
std::optional<TIntegrationStats> SkippedCounts(Integrand F, const TIntegrandShape* shape,
                                               const TSibling* sibling, long double s,
                                               long double a, long double b, int level);

}  // namespace chi2::detail
