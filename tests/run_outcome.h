// One whole calculation as the engine tests compare them: P's raw bits, the four counts and
// the error (class and message).
#pragma once

#include <cstring>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "chisquare.h"

namespace chi2 {

struct TRun {
    unsigned char bits[10] = {};
    TIntegrationStats stats;
    std::string error;  // class and message
};

// ChiSquareProb(x) for df after the calculate command's way of setting it.
inline TRun Compute(long double x, int df, unsigned threads, bool plain_order = false) {
    DegreesOfFreedom = df;
    TIntegrationControl control;
    control.threads = threads;
    control.plain_order = plain_order;
    TRun run;
    try {
        const long double p = ChiSquareProb(x, &run.stats, &control);
        std::memcpy(run.bits, &p, sizeof run.bits);
    } catch (const Exception& e) {
        run.error = typeid(e).name() + std::string(": ") + e.Message();
    }
    return run;
}

// The same bits, counts and error.
inline void ExpectSameRun(const TRun& got, const TRun& want, const std::string& what) {
    EXPECT_EQ(std::memcmp(got.bits, want.bits, 10), 0) << what;
    EXPECT_EQ(got.error, want.error) << what;
    EXPECT_EQ(got.stats.rules, want.stats.rules) << what;
    EXPECT_EQ(got.stats.steps, want.stats.steps) << what;
    EXPECT_EQ(got.stats.pieces, want.stats.pieces) << what;
    EXPECT_EQ(got.stats.depth, want.stats.depth) << what;
}

}  // namespace chi2
