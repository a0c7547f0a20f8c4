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
// Zero stretches: an integrand may say where it is exactly +0 without any fault
// (TIntegrandZeros). A subtree that lies wholly in such a stretch and is handed the estimate 0
// can only add +0: every rule gives +0, every step passes the negligible test, and only the
// width test splits. Such a subtree is not refined; its value is +0 and its counts follow from
// how the width test and the rounded midpoints split it (zero_subtree.h). The result, the
// counts and the first error stay those of the plain order; the work left is then the part of
// the interval outside the stretches, and the work bound applies to that part alone.
//
// Negligible halves: where an integrand says it only falls or only rises, a half of a step is
// not refined either when bounds from a call or two show that every step in it is negligible
// and that its sum vanishes against the other half's. The parent's sum is then the other
// half's value bit for bit, and the counts are again those of the width test alone.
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
#include <limits>
#include <string>

namespace chi2 {

// A plain integrand: one extended value in, one out, no context.
using Integrand = long double (*)(long double);

// The context an integrand may read besides its point, per thread: the thread that integrates
// sets it (TIntegrandContext), and the helper threads of a parallel refinement take that
// thread's context over before their first call. So integrations on different threads, each
// with its own parameters, do not meet. Null where none is set.
const void* CurrentIntegrandContext();

// Sets the calling thread's integrand context for its lifetime.
class TIntegrandContext {
public:
    explicit TIntegrandContext(const void* context);
    ~TIntegrandContext();
    TIntegrandContext(const TIntegrandContext&) = delete;
    TIntegrandContext& operator=(const TIntegrandContext&) = delete;

private:
    const void* saved_;
};

// What one integration did: rule applications, refinement steps, accepted pieces and the
// deepest step's level below the top. A run ending in n pieces makes 2n − 1 steps and
// 4n − 2 rule applications. Filled in also when a fault ends the run.
struct TIntegrationStats {
    std::uint64_t rules = 0;
    std::uint64_t steps = 0;
    std::uint64_t pieces = 0;
    int depth = 0;
};

// Where an integrand is exactly +0 and raises no fault: every t with lower ≤ t ≤ upper.
struct TZeroStretch {
    long double lower, upper;
};

// What an integrand knows of its own zeros and of where it only falls, for the refinement to
// skip what can change nothing. An integrand that says nothing is called at every point of the
// plain order.
struct TIntegrandZeros {
    TZeroStretch stretches[2] = {};
    int count = 0;
    // At and above this point every call faults, so a run meets its error at the first call
    // there: that part of the interval is no work to wait for.
    long double faults_from = std::numeric_limits<long double>::infinity();
    // Above falls_from and up to falls_until (and below faults_from) the integrand is
    // non-negative and, but for rounding of at most a relative 10^-3 and a few subnormal
    // units, non-increasing; above 0 and up to rises_until likewise non-decreasing. Its calls
    // there fault only where its value overflows.
    long double falls_from = std::numeric_limits<long double>::infinity();
    long double falls_until = std::numeric_limits<long double>::infinity();
    long double rises_until = -std::numeric_limits<long double>::infinity();

    // True when every rule point of every step within [a, b] lies in one stretch. Rule points
    // stray from their interval by rounding alone (well under 1 below 2^61), hence the margin.
    bool Covers(long double a, long double b) const {
        for (int i = 0; i < count; ++i)
            if (a >= stretches[i].lower + 1 && b <= stretches[i].upper - 1) return true;
        return false;
    }
};

// Shared with a running integration from other threads: cancellation and progress.
struct TIntegrationControl {
    std::atomic<bool> cancelled{false};
    std::atomic<std::uint64_t> rules_done{0};      // rule applications so far, in batches
    std::atomic<std::uint64_t> rules_expected{0};  // the real work, known before the first one
    unsigned threads = 0;                          // 0: every core; 1: the calling thread
    // Every integrand call made as the plain order makes it, zero stretches or not: to verify
    // results, or to make a long calculation on purpose.
    bool plain_order = false;

    void Cancel() { cancelled.store(true, std::memory_order_relaxed); }

    // The share of the work done so far, judged against the expected work: it stops short of
    // 1, since the run may need more.
    double Fraction() const {
        const double bound = static_cast<double>(rules_expected.load(std::memory_order_relaxed));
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
// (saturating from W = 2^61 on, where the counts of a run would no longer fit 64 bits), 2 below.
std::uint64_t MinimumRuleApplications(long double width);

// The rule applications a run over [A, B] is expected to make outside the zero stretches (and
// below the point where every call faults): the width rule's count for the whole interval,
// scaled to the share of it that is real work. Without zeros, MinimumRuleApplications.
std::uint64_t ExpectedRuleApplications(long double A, long double B,
                                       const TIntegrandZeros* zeros);

// The most real work a run may need: 2^42 rule applications, or x up to 2^40 ≈ 1.1·10^12 in
// the plain order for df ≥ 2. At the fastest measured cost, 0.15 µs a rule application (df = 2, large x, one
// core), that is 7.6 days on one core and some 4 days on two.
inline constexpr std::uint64_t kMaxRuleApplications = std::uint64_t{1} << 42;

// The message of the refusal, with the estimate.
std::string WorkLimitMessage(std::uint64_t rules);

// The extended value nearest to 1e-14: both the relative and the absolute tolerance.
inline constexpr long double TOL = 1e-14L;

// The 9-point rule on [A, B]: (H/2) · Σ F(tᵢ)·wᵢ with tᵢ = (H/2)·xᵢ + (B + A)/2, H = B − A,
// summed in ascending order of the nodes. Calls F exactly nine times.
long double GaussLegendre9(Integrand F, long double A, long double B);

// One refinement of S, the estimate for [A, B], down to accepted pieces (see above). With
// zeros, subtrees in F's zero stretches are counted instead of refined, unless
// control->plain_order asks for every call.
void RefineIntegral(long double& S, Integrand F, long double A, long double B,
                    TIntegrationStats* stats = nullptr, TIntegrationControl* control = nullptr,
                    const TIntegrandZeros* zeros = nullptr);

// The integral of F over [A, B], A < B, starting from the estimate 0.
long double Integrate(Integrand F, long double A, long double B,
                      TIntegrationStats* stats = nullptr, TIntegrationControl* control = nullptr,
                      const TIntegrandZeros* zeros = nullptr);

}  // namespace chi2
