// Adaptive Gauss–Legendre integration in extended precision.
//
//   Integrate(F, A, B) = ∫_A^B F(t) dt
//
// Method: a fixed 9-point Gauss–Legendre rule inside adaptive bisection. A refinement step of
// [A, B] with running estimate S applies the rule to both halves, L on [A, M] and R on [M, B],
// and never to [A, B] itself. With E = |(S − L) − R| and TOL = 1e-14 the step accepts S := L + R
// when the interval is narrower than 1 and either E < TOL·|L + R| (converged) or
// TOL > |S| + |L + R| (negligible); otherwise it refines both halves, L and R being their
// running estimates, and then S := L + R. Integrate starts from S = 0, so the top level splits
// unless the integral is negligible.
//
// Integrand calls come in a fixed order: depth first, each step's left rule then its right rule,
// then everything below the left half, then everything below the right half. A floating-point
// fault (see fpu.h) ends the integration with the error of the first faulting integrand call
// in that order; no infinity or NaN reaches a comparison or a kept sum.
//
// An interval so wide that halving stops moving its midpoint (bounds beyond 2^63) can never
// end in pieces narrower than 1: that raises EWorkLimit instead of descending for ever.
//
// The refinement runs on an explicit stack: its depth is about log2(B − A) plus the levels an
// end singularity adds, up to some 16,400 for the widest extended bounds.
#pragma once

#include <cstdint>

namespace chi2 {

// A plain integrand: one extended value in, one out, no context.
using Integrand = long double (*)(long double);

// What one integration did: rule applications, refinement steps, accepted pieces and the
// deepest step's level below the top. A run ending in n pieces makes 2n − 1 steps and
// 4n − 2 rule applications. Filled in also when a fault ends the run.
struct TIntegrationStats {
    std::uint64_t rules = 0;
    std::uint64_t steps = 0;
    std::uint64_t pieces = 0;
    int depth = 0;
};

// The extended value nearest to 1e-14: both the relative and the absolute tolerance.
inline constexpr long double TOL = 1e-14L;

// The 9-point rule on [A, B]: (H/2) · Σ F(tᵢ)·wᵢ with tᵢ = (H/2)·xᵢ + (B + A)/2, H = B − A,
// summed in ascending order of the nodes. Calls F exactly nine times.
long double GaussLegendre9(Integrand F, long double A, long double B);

// One refinement of S, the estimate for [A, B], down to accepted pieces (see above).
void RefineIntegral(long double& S, Integrand F, long double A, long double B,
                    TIntegrationStats* stats = nullptr);

// The integral of F over [A, B], A < B, starting from the estimate 0.
long double Integrate(Integrand F, long double A, long double B,
                      TIntegrationStats* stats = nullptr);

}  // namespace chi2
