// The parallel walk of the refinement tree: bit for bit the sequential walk's result, counts
// and first error (docs/method.md, "All cores").
#pragma once

#include "detail/tree_walk.h"

namespace chi2::detail {

// The top of the tree expanded on the calling thread, its subtrees refined by RefineTree on up
// to `threads` threads, the top then walked in the sequential order.
long double RefineInParallel(Integrand F, long double S, long double A, long double B,
                             TIntegrationStats& counts, const TRunContext& context,
                             unsigned threads);

}  // namespace chi2::detail
