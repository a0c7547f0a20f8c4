// What an integration takes and gives besides its bounds: the integrand, what the integrand
// says of its own shape, the control shared with other threads, and the counts.
//
// The lowest layer of the integrator: every part of it, and every caller, speaks these types.
// The method that uses them is in docs/method.md.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>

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

// A count of the plain order's work: 128 bits, so that no run that can end overflows it (a
// run over bounds below 2^63 makes fewer than 2^70 steps).
using TCount = unsigned __int128;

// What one integration did: rule applications, refinement steps, accepted pieces and the
// deepest step's level below the top. A run ending in n pieces makes 2n − 1 steps and
// 4n − 2 rule applications. Filled in also when a fault ends the run.
//
// Unbounded: the plain order would never end, for it meets a piece of width 1 or more that
// halving cannot divide (its midpoint rounds to an end: bounds from 2^63 on) and that holds only
// zeros; such a piece, whose subtree would add +0 without end, counts as +0 in the sum. The
// counts are then not numbers; unbounded_from is the smallest magnitude of such a piece's bounds.
struct TIntegrationStats {
    TCount rules = 0;
    TCount steps = 0;
    TCount pieces = 0;
    int depth = 0;
    bool unbounded = false;
    long double unbounded_from = std::numeric_limits<long double>::infinity();

    // The counts of two runs (or two parts of one) together: sums, and the deeper depth.
    TIntegrationStats& operator+=(const TIntegrationStats& part) {
        rules += part.rules;
        steps += part.steps;
        pieces += part.pieces;
        depth = std::max(depth, part.depth);
        if (part.unbounded) MarkUnbounded(part.unbounded_from);
        return *this;
    }

    // A piece that cannot be halved, holding zeros, at this magnitude.
    void MarkUnbounded(long double from) {
        unbounded = true;
        unbounded_from = std::min(unbounded_from, from);
    }
};

// Where an integrand is exactly +0 and raises no fault: every t with lower ≤ t ≤ upper.
struct TZeroStretch {
    long double lower, upper;
};

// What an integrand knows of its own shape: where it is exactly 0, where it only rises or only
// falls, and from where every call faults; for the refinement to skip what can change nothing.
// An integrand that says nothing is called at every point of the plain order.
struct TIntegrandShape {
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

    // True when every rule point of every step within [a, b] lies in one zero stretch. Rule
    // points stray from their interval by rounding alone (well under 1 below 2^61), hence the
    // margin.
    bool IsZeroOver(long double a, long double b) const {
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

}  // namespace chi2
