// The sequential walk of the refinement tree.
//
// The plain order: depth first, each step's left rule then its right rule, then everything
// below the left half, then everything below the right half, and then their sum. Subtrees that
// can change nothing (skip.h) are counted instead of refined (docs/method.md, "The order of
// the calls, and faults").
#pragma once

#include <atomic>
#include <cstddef>

#include "chi2/integrand.h"

namespace chi2::detail {

// Thrown inside a subtree that an earlier subtree's fault has made pointless.
struct TAbandoned {};

// What a refinement shares with its caller and, when parallel, with the other subtrees.
struct TRunContext {
    TIntegrationControl* control = nullptr;
    const TIntegrandShape* shape = nullptr;                 // none: the plain order
    const std::atomic<std::size_t>* first_fault = nullptr;  // earliest faulting subtree
    std::size_t index = 0;                                  // this subtree's place in order
};

// The refinement of one (sub)tree in the plain order, on an explicit stack. Counts go into
// `counts` as they happen, so that they are right also when a fault ends the run. `base_depth`
// is the level of the tree's root below the top.
void RefineTree(long double& S, Integrand F, long double A, long double B, int base_depth,
                TIntegrationStats& counts, const TRunContext& context);

}  // namespace chi2::detail
