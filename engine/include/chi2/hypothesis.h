// The vocabulary of the tests on tables of counts: which way a test looks, an estimate with
// its confidence interval, and the control of a long computation (cancel, progress, threads).
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

namespace chi2 {

// The alternative hypothesis. For an odds ratio θ: θ ≠ 1, θ < 1, θ > 1; for a 2×2 table with
// a in its corner, Less is P(X ≤ a) and Greater P(X ≥ a).
enum class TAlternative { TwoSided, Less, Greater };

// A point estimate and its confidence interval; the bounds may be 0 or infinite (a one-sided
// interval, or a table with an empty cell). NaN where there is none.
struct TEstimate {
    long double estimate = std::numeric_limits<long double>::quiet_NaN();
    long double lower = std::numeric_limits<long double>::quiet_NaN();
    long double upper = std::numeric_limits<long double>::quiet_NaN();
    bool Has() const { return !std::isnan(estimate); }
};

// What a caller may say to a long computation while it runs on another thread, and what it
// reads back. A computation that sees `cancelled` throws ECancelled (errors.h).
struct TWorkControl {
    std::atomic<bool> cancelled{false};
    std::atomic<std::uint64_t> done{0};      // units of work done so far
    std::atomic<std::uint64_t> expected{0};  // the units expected, 0 while unknown
    unsigned threads = 0;                    // 0: every core; 1: the calling thread alone

    void Cancel() { cancelled.store(true, std::memory_order_relaxed); }
    bool Cancelled() const { return cancelled.load(std::memory_order_relaxed); }
    // The share done, short of 1 until the computation returns.
    double Fraction() const {
        const double bound = static_cast<double>(expected.load(std::memory_order_relaxed));
        const double so_far = static_cast<double>(done.load(std::memory_order_relaxed));
        return bound > 0 ? std::min(so_far / bound, 0.999) : 0.0;
    }
};

}  // namespace chi2
