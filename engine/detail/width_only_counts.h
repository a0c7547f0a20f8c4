// The counts of a subtree that only the width test splits, without calling the integrand.
//
// Where every step passes the negligible test, a step is split when |b − a| ≥ 1 and accepted
// otherwise, so the subtree's shape, and with it its steps, pieces and depth, follows from its
// bounds and the rounded midpoints alone. Within one binade they come level by level in closed
// form; a node that crosses a binade (or 0) is split as the plain order splits it. The cost
// grows with the depth, not the width (docs/method.md, "Counting without calling").
#pragma once

#include "chi2/integrand.h"

namespace chi2::detail {

// The counts of [a, b] split by the width test alone, its root `level` steps below the top
// (depth absolute); unbounded where the subtree reaches pieces that cannot be halved (bounds
// from 2^63 on), whose zeros would repeat without end.
TIntegrationStats WidthOnlyCounts(long double a, long double b, int level);

}  // namespace chi2::detail
