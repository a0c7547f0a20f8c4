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
// Method: within one binade (bounds of one sign, magnitudes in [2^e, 2^(e+1)]) every bound is
// a whole number of units in the last place, widths are exact and a node of L units splits
// into ⌊L/2⌋ and ⌈L/2⌉ units whichever way its midpoint rounds; so each level holds at most two
// lengths, in numbers that follow from L, and the counts come level by level in closed form.
// A node that crosses a binade (or 0) is split as the plain order splits it; at most one node
// per level crosses each binade boundary. The cost grows with the depth, not the width, and
// nothing is guessed or refused below 2^61.
#pragma once

#include <cstdint>
#include <optional>

#include "integrate.h"
#include "refinement.h"

namespace chi2::detail {

// The counts of the subtree [a, b] split by the width test alone, whose root lies `level` steps
// below the top (depth absolute). Bounds of magnitude from 2^61 on are refused (EWorkLimit):
// their counts could not be held.
TIntegrationStats WidthOnlyCounts(long double a, long double b, int level);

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

// The counts of [a, b], handed estimate s, if it can change nothing: a zero subtree, or a
// negligible half of its step (`sibling` the step's other half; none at the top). A negligible
// half costs one or two extra calls of F to show.
std::optional<TIntegrationStats> SkippedCounts(Integrand F, const TRunContext& context,
                                               const TSibling* sibling, long double s,
                                               long double a, long double b, int level);

}  // namespace chi2::detail
