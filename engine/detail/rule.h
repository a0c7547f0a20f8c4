// The bottom layer of the integrator: the 9-point Gauss–Legendre rule and one refinement step,
// whose tests are integrate.h's stopping rule (docs/method.md, "The rule and the step"). Step()
// makes one fault check for all of it and, after a fault, runs the step again one operation at
// a time to raise the error of its first faulting call.
#pragma once

#include "integrand.h"

namespace chi2::detail {

// The extended value nearest to 1e-14: both the relative and the absolute tolerance.
inline constexpr long double TOL = 1e-14L;

// Widths from this one on are always split.
inline constexpr long double kWidthLimit = 1.0L;

// The rule on [A, B]: (H/2) · Σ F(tᵢ)·wᵢ with tᵢ = (H/2)·xᵢ + (B + A)/2, H = B − A, summed in
// ascending order of the nodes; nine calls of F. A fault raises the error of its first faulting
// call.
long double RuleSum(Integrand F, long double A, long double B);

// The values one refinement step computes before its tests.
struct TStepValues {
    long double mid, left, right, sum, error, relative, negligible, width;
};

TStepValues Step(Integrand F, long double s, long double a, long double b);

// Whether a step is settled: accepted as a piece (true), or split into its two halves. Throws
// EWorkLimit where halving no longer moves the midpoint.
bool Accepts(const TStepValues& v, long double a, long double b);

// One refinement step done, `level` steps below the top.
inline void CountStep(TIntegrationStats& counts, int level) {
    ++counts.steps;
    counts.rules += 2;
    if (level > counts.depth) counts.depth = level;
}

}  // namespace chi2::detail
