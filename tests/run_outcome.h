// One whole calculation as the engine tests compare them: P's raw bits, the four counts and
// the error (class and message).
#pragma once

#include <cstring>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "chi2/chisquare.h"

namespace chi2 {

struct TRun {
    unsigned char bits[10] = {};
    TIntegrationStats stats;
    std::string error;  // class and message
};

// One calculation, calc(stats, control), on that many threads, in the plain order or not.
template <typename Calc>
TRun Outcome(Calc calc, unsigned threads, bool plain_order) {
    TIntegrationControl control;
    control.threads = threads;
    control.plain_order = plain_order;
    TRun run;
    try {
        const long double p = calc(&run.stats, &control);
        std::memcpy(run.bits, &p, sizeof run.bits);
    } catch (const Exception& e) {
        run.error = typeid(e).name() + std::string(": ") + e.Message();
    }
    return run;
}

// ChiSquareProb(x) for df after the calculate command's way of setting it.
inline TRun Compute(long double x, int df, unsigned threads, bool plain_order = false) {
    DegreesOfFreedom = df;
    return Outcome([x](TIntegrationStats* stats,
                       TIntegrationControl* control) { return ChiSquareProb(x, stats, control); },
                   threads, plain_order);
}

// The same bits, counts and error.
inline void ExpectSameRun(const TRun& got, const TRun& want, const std::string& what) {
    EXPECT_EQ(std::memcmp(got.bits, want.bits, 10), 0) << what;
    EXPECT_EQ(got.error, want.error) << what;
    EXPECT_EQ(got.stats.rules, want.stats.rules) << what;
    EXPECT_EQ(got.stats.steps, want.stats.steps) << what;
    EXPECT_EQ(got.stats.pieces, want.stats.pieces) << what;
    EXPECT_EQ(got.stats.depth, want.stats.depth) << what;
    EXPECT_EQ(got.stats.unbounded, want.stats.unbounded) << what;
    EXPECT_EQ(got.stats.unbounded_from, want.stats.unbounded_from) << what;
}

// The same calculation in the plain order, then skipping on one thread and on two: the same
// bits, counts and error.
template <typename Calc>
void ExpectSkipsChangeNothing(Calc calc, const std::string& what) {
    const TRun plain = Outcome(calc, 2, true);
    ExpectSameRun(Outcome(calc, 1, false), plain, what + ", sequential");
    ExpectSameRun(Outcome(calc, 2, false), plain, what + ", two threads");
}

}  // namespace chi2
