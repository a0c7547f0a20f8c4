// Pieces of the refinement shared by the sequential and the parallel order (not installed:
// the engine's own).
//
// A refinement step of [a, b] with running estimate s: the midpoint, both half rules, the
// error test and the width test. Step() makes one fault check for all of it and, after a
// fault, runs the step again one operation at a time to raise the error of its first faulting
// call. RefineTree() refines a (sub)tree in the plain order on an explicit stack, skipping the
// subtrees that a zero stretch covers.
#pragma once

#include <atomic>
#include <cstddef>

#include "integrate.h"

namespace chi2::detail {

// Widths from this one on are always split.
inline constexpr long double kWidthLimit = 1.0L;

// The values one refinement step computes before its tests.
struct TStepValues {
    long double mid, left, right, sum, error, relative, negligible, width;
};

TStepValues Step(Integrand F, long double s, long double a, long double b);

// Whether a step is settled: accepted as a piece, or split into its two halves. Throws
// EWorkLimit where halving no longer moves the midpoint.
bool Accepts(const TStepValues& v, long double a, long double b);

// The refusal of an interval that halving cannot divide.
[[noreturn]] void ThrowUndividable();

// Thrown inside a subtree that an earlier subtree's fault has made pointless.
struct TAbandoned {};

// What a refinement shares with its caller and, when parallel, with the other subtrees.
struct TRunContext {
    TIntegrationControl* control = nullptr;
    const TIntegrandZeros* zeros = nullptr;                  // none: the plain order
    const std::atomic<std::size_t>* first_fault = nullptr;  // earliest faulting subtree
    std::size_t index = 0;                                   // this subtree's place in order
};

// Whether the subtree of [a, b], handed estimate s, is one that can only add +0.
inline bool IsZeroSubtree(const TRunContext& context, long double s, long double a,
                          long double b) {
    return context.zeros && s == 0 && context.zeros->Covers(a, b);
}

// One refinement step done, `level` steps below the top.
inline void CountStep(TIntegrationStats& counts, int level) {
    ++counts.steps;
    counts.rules += 2;
    if (level > counts.depth) counts.depth = level;
}

inline void Accumulate(TIntegrationStats& total, const TIntegrationStats& part) {
    total.rules += part.rules;
    total.steps += part.steps;
    total.pieces += part.pieces;
    if (part.depth > total.depth) total.depth = part.depth;
}

// The refinement of one (sub)tree in the plain order. Counts go into `counts` as they happen,
// so that they are right also when a fault ends the run. `base_depth` is the level of the
// tree's root below the top.
void RefineTree(long double& S, Integrand F, long double A, long double B, int base_depth,
                TIntegrationStats& counts, const TRunContext& context);

// The parallel order: bit for bit RefineTree's result, counts and first error.
long double RefineInParallel(Integrand F, long double S, long double A, long double B,
                             TIntegrationStats& counts, const TRunContext& context,
                             unsigned threads);

}  // namespace chi2::detail
