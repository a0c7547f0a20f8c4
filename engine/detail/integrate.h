// Adaptive Gauss–Legendre integration in extended precision.
//
//   Integrate(F, A, B) = ∫_A^B F(t) dt
//
// Method: the 9-point Gauss–Legendre rule inside adaptive bisection. A step of [A, B] with
// running estimate S applies the rule to both halves, L and R, never to [A, B] itself.
// Stopping rule: with E = |(S − L) − R| and TOL = 1e-14 a step narrower than 1 is accepted,
// S := L + R, when E < TOL·|L + R| (converged) or TOL > |S| + |L + R| (negligible); any other
// step refines both halves. Integrate starts from S = 0.
//
// Integrand calls come in a fixed order, and a floating-point fault (fpu.h) ends the run with
// the error of the first faulting call in that order. Where the integrand describes its shape
// (TIntegrandShape), parts that can change nothing are counted instead of computed; long runs
// use every core. Either way the result, the counts and the error are bit for bit those of the
// plain order. The method in full, with the work bounds: docs/method.md.
//
// References: Abramowitz and Stegun (1964) 25.4.29 and Table 25.4 (the 9-point rule); Davis
// and Rabinowitz (1984), Methods of Numerical Integration, 2nd ed., ch. 6 (adaptive schemes).
#pragma once

#include <cstdint>

#include "chi2/integrand.h"

namespace chi2 {

// The fewest rule applications an interval of this width can take: 4·2^d − 2 for W ≥ 1, d the
// halvings that bring W below 1 (saturating from W = 2^62 on, where it no longer fits 64
// bits), 2 below.
std::uint64_t MinimumRuleApplications(long double width);

// The rule applications a run over [A, B] is expected to make outside the zero stretches (and
// below the point where every call faults): the width rule's count for the whole interval,
// scaled to the share of it that is real work. Without a shape, MinimumRuleApplications.
std::uint64_t ExpectedRuleApplications(long double A, long double B, const TIntegrandShape* shape);

// The most real work a run may need: 2^42 rule applications, or x up to 2^40 ≈ 1.1·10^12 in
// the plain order for df ≥ 2, days of work. More is refused at once (EWorkLimit::AtLeast).
inline constexpr std::uint64_t kMaxRuleApplications = std::uint64_t{1} << 42;

// The 9-point rule on [A, B]: (H/2) · Σ F(tᵢ)·wᵢ with tᵢ = (H/2)·xᵢ + (B + A)/2, H = B − A,
// summed in ascending order of the nodes. Calls F exactly nine times.
long double GaussLegendre9(Integrand F, long double A, long double B);

// One refinement of S, the estimate for [A, B], down to accepted pieces. With a shape, the
// subtrees that can change nothing are counted instead of refined, unless control->plain_order
// asks for every call. Counts go to stats also when a fault ends the run; control cancels it
// (ECancelled), follows its progress and sets the threads.
void RefineIntegral(long double& S, Integrand F, long double A, long double B,
                    TIntegrationStats* stats = nullptr, TIntegrationControl* control = nullptr,
                    const TIntegrandShape* shape = nullptr);

// The integral of F over [A, B], A < B, starting from the estimate 0.
long double Integrate(Integrand F, long double A, long double B, TIntegrationStats* stats = nullptr,
                      TIntegrationControl* control = nullptr,
                      const TIntegrandShape* shape = nullptr);

}  // namespace chi2
