// The bottom layer of the integrator: the 9-point Gauss–Legendre rule and one refinement step,
// whose tests are integrate.h's stopping rule (docs/method.md, "The rule and the step"). Step()
// makes one fault check for all of it and, after a fault, runs the step again one operation at
// a time to raise the error of its first faulting call.
#pragma once

#include <cmath>
#include <limits>

#include "chi2/integrand.h"

namespace chi2::detail {

// The extended value nearest to 1e-14: both the relative and the absolute tolerance.
inline constexpr long double TOL = 1e-14L;

// Widths from this one on are always split.
inline constexpr long double kWidthLimit = 1.0L;

// Whether a + b may overflow: bounds beyond half the largest value. Asked once a step, for its
// own midpoint and those of both its rules.
inline bool NearTheTop(long double a, long double b) {
    constexpr long double kHalfLargest = std::numeric_limits<long double>::max() / 2;
    return !(std::fabs(a) < kHalfLargest && std::fabs(b) < kHalfLargest);
}

// (a + b)·0.5 as the plain order rounds it. Near the top, from the halves: halving is exact, so
// that rounds to the very value the sum without overflow would give.
inline long double Midpoint(long double a, long double b, bool near_the_top) {
    return near_the_top ? a * 0.5L + b * 0.5L : (a + b) * 0.5L;
}

inline long double Midpoint(long double a, long double b) {
    return Midpoint(a, b, NearTheTop(a, b));
}

// The rule on [A, B]: (H/2) · Σ F(tᵢ)·wᵢ with tᵢ = (H/2)·xᵢ + (B + A)/2, H = B − A, summed in
// ascending order of the nodes; nine calls of F. A fault raises the error of its first faulting
// call.
long double RuleSum(Integrand F, long double A, long double B);

// The values one refinement step computes before its tests.
struct TStepValues {
    long double mid, left, right, sum, error, relative, negligible, width;
};

TStepValues Step(Integrand F, long double s, long double a, long double b);

// How a step ends: split into its two halves, accepted as a piece, or, where halving no longer
// moves the midpoint of a step of width 1 or more, a piece that holds only zeros: its estimate s
// and both halves +0, so that its subtree would repeat it without end, adding +0. That counts
// as +0 where `endless_zeros` allows it (a run that skips what changes nothing); any other such
// step is refused (EWorkLimit::Undividable).
enum class TStepEnd { Split, Piece, EndlessZeros };

TStepEnd Settle(const TStepValues& v, long double s, long double a, long double b,
                bool endless_zeros);

// One refinement step done, `level` steps below the top.
inline void CountStep(TIntegrationStats& counts, int level) {
    ++counts.steps;
    counts.rules += 2;
    if (level > counts.depth) counts.depth = level;
}

// A piece that halving cannot divide, holding zeros: the counts go unbounded from its nearer end.
inline void CountEndlessZeros(TIntegrationStats& counts, long double a, long double b) {
    counts.MarkUnbounded(std::fmin(std::fabs(a), std::fabs(b)));
}

// A step that ends its branch of the tree: an accepted piece, or a piece of endless zeros.
inline void CountBranchEnd(TIntegrationStats& counts, TStepEnd end, long double a, long double b) {
    if (end == TStepEnd::EndlessZeros)
        CountEndlessZeros(counts, a, b);
    else
        ++counts.pieces;
}

}  // namespace chi2::detail
