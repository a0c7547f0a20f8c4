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
// Work: an interval of width W ≥ 1 costs at least 4·2^d − 2 rule applications, d the number of
// halvings that bring W below 1. Where that exceeds kMaxRuleApplications the integration is
// refused at once (EWorkLimit); so is, when reached, an interval so wide that halving stops
// moving its midpoint (bounds beyond 2^63), which could never end in pieces narrower than 1.
//
// Long runs use all cores: the top of the tree is expanded on the calling thread, its subtrees
// are refined in parallel and combined in the sequential order, so that the result, the counts
// and the error are bit for bit those of the sequential run. A run can be cancelled from
// another thread (ECancelled within some 50 µs of work per thread) and reports its progress.
//
// The refinement runs on an explicit stack: its depth is about log2(B − A) plus the levels an
// end singularity adds, up to some 16,400 for the widest extended bounds.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>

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

// Shared with a running integration from other threads: cancellation and progress.
struct TIntegrationControl {
    std::atomic<bool> cancelled{false};
    std::atomic<std::uint64_t> rules_done{0};         // rule applications so far, in batches
    std::atomic<std::uint64_t> rules_lower_bound{0};  // known before the first one
    unsigned threads = 0;                             // 0: every core; 1: the calling thread

    void Cancel() { cancelled.store(true, std::memory_order_relaxed); }

    // The share of the work done so far, judged against the lower bound: it stops short of 1,
    // since the bound may be passed.
    double Fraction() const {
        const double bound = static_cast<double>(rules_lower_bound.load(std::memory_order_relaxed));
        const double done = static_cast<double>(rules_done.load(std::memory_order_relaxed));
        return bound > 0 ? std::min(done / bound, 0.999) : 0.0;
    }

    // The time still to go after `elapsed` seconds, or a negative value while too little is
    // done to tell.
    double RemainingSeconds(double elapsed) const {
        const double fraction = Fraction();
        return fraction > 0.0005 && elapsed >= 1 ? elapsed * (1 - fraction) / fraction : -1;
    }
};

// The fewest rule applications an interval of this width can take: 4·2^d − 2 for W ≥ 1
// (saturating), 2 below.
std::uint64_t MinimumRuleApplications(long double width);

// The most rule applications a run may need at the least: 2^42, or x up to 2^40 ≈ 1.1·10^12
// for df ≥ 2. At the fastest measured cost, 0.15 µs a rule application (df = 2, large x, one
// core), that is 7.6 days on one core and some 4 days on two.
inline constexpr std::uint64_t kMaxRuleApplications = std::uint64_t{1} << 42;

// The message of the refusal, with the estimate.
std::string WorkLimitMessage(std::uint64_t rules);

// The extended value nearest to 1e-14: both the relative and the absolute tolerance.
inline constexpr long double TOL = 1e-14L;

// The 9-point rule on [A, B]: (H/2) · Σ F(tᵢ)·wᵢ with tᵢ = (H/2)·xᵢ + (B + A)/2, H = B − A,
// summed in ascending order of the nodes. Calls F exactly nine times.
long double GaussLegendre9(Integrand F, long double A, long double B);

// One refinement of S, the estimate for [A, B], down to accepted pieces (see above).
void RefineIntegral(long double& S, Integrand F, long double A, long double B,
                    TIntegrationStats* stats = nullptr, TIntegrationControl* control = nullptr);

// The integral of F over [A, B], A < B, starting from the estimate 0.
long double Integrate(Integrand F, long double A, long double B,
                      TIntegrationStats* stats = nullptr, TIntegrationControl* control = nullptr);

}  // namespace chi2
