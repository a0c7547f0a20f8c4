// The tails by integration (integration_check_tails.h) against Boost.Math: gamma_q in long
// double, and cpp_bin_float_50 where long double itself is the question.
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <boost/math/special_functions/gamma.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <gtest/gtest.h>

#include "run_outcome.h"
#include "chi2/integration_check_quantiles.h"
#include "chi2/integration_check_tails.h"

namespace chi2 {
namespace {

using boost::math::gamma_p;
using boost::math::gamma_q;
using Big = boost::multiprecision::cpp_bin_float_50;

const int kDfs[] = {1, 2, 3, 10, 100, 1000, 3212, 100000};

long double Relative(long double got, long double want) { return std::fabs(got / want - 1); }

TEST(UpperTail, AgreesWithBoostOverTheGrid) {
    for (int df : kDfs) {
        const long double half = df / 2.0L, sd = std::sqrt(2.0L * df);
        for (long double s : {-3.0L, -1.0L, 0.0L, 1.0L, 3.0L, 10.0L, 40.0L}) {
            const long double x = std::fmax(df + s * sd, 0.01L);
            const long double want = gamma_q(half, x / 2);
            if (!(want >= LDBL_MIN)) continue;
            EXPECT_LE(Relative(IntegratedUpperTail(x, df), want), 1e-13L)
                << "df " << df << " x " << x;
            EXPECT_LE(Relative(IntegratedLowerTail(x, df), gamma_p(half, x / 2)), 1e-13L)
                << "lower, df " << df << " x " << x;
        }
    }
}

TEST(UpperTail, KeepsItsPrecisionFarBelowDouble) {
    // df = 1, x = 20000: about 6.4e-4346, beyond any double; against 50 digits.
    const long double q = IntegratedUpperTail(20000, 1);
    EXPECT_GE(q, LDBL_MIN);  // neither 0 nor subnormal
    const Big want = boost::math::gamma_q(Big(0.5), Big(10000));
    EXPECT_LE(abs(Big(q) / want - 1), Big(1e-15)) << static_cast<double>(log10(want));
    EXPECT_EQ(IntegratedUpperTail(1e6L, 5000), 0.0L);  // e^(−490000): below the extended range
}

// Where df is large, (df/2)·ln t and ln Γ(df/2) are huge and nearly cancel: taken directly,
// their rounding made the density noisy from point to point by more than the tolerance, and
// the refinement never settled (df = 3·10^5 ran for minutes). Each run here is cancelled after
// 10 s, so that a relapse fails instead of hanging.
TEST(UpperTail, LargeDfSettlesAsTheWidthRuleAllows) {
    for (int df : {300000, 1000000}) {
        const long double half = df / 2.0L, sd = std::sqrt(2.0L * df);
        for (long double s : {-3.0L, 0.0L, 10.0L}) {
            const long double x = df + s * sd;
            TIntegrationControl control;
            TIntegrationStats stats;
            long double q = NAN;
            std::thread watchdog([&control] {
                for (int i = 0; i < 100 && !control.cancelled.load(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                control.Cancel();
            });
            try {
                q = IntegratedUpperTail(x, df, &stats, &control);
            } catch (const ECancelled&) {
            }
            control.Cancel();
            watchdog.join();
            // The width rule alone: [x, E] some 2^18 pieces wide, no deeper.
            EXPECT_LE(stats.depth, 20) << "df " << df << " x " << x;
            EXPECT_LE(Relative(q, gamma_q(half, x / 2)), 1e-13L) << "df " << df << " x " << x;
        }
    }
}

// The halves that the density's shape lets the refinement skip change no bit and no count.
TEST(Tails, SkippedHalvesChangeNothing) {
    for (int df : {1, 3, 100, 3212, 100000}) {
        const long double sd = std::sqrt(2.0L * df);
        for (long double s : {-3.0L, 3.0L, 40.0L}) {
            const long double x = std::fmax(df + s * sd, 0.01L);
            const std::string at =
                "df " + std::to_string(df) + " x " + std::to_string(static_cast<double>(x));
            ExpectSkipsChangeNothing(
                [&](TIntegrationStats* stats, TIntegrationControl* control) {
                    return IntegratedUpperTail(x, df, stats, control);
                },
                "upper, " + at);
            ExpectSkipsChangeNothing(
                [&](TIntegrationStats* stats, TIntegrationControl* control) {
                    return IntegratedLowerTail(x, df, stats, control);
                },
                "lower, " + at);
        }
        for (long double p : {1e-300L, 0.05L, 0.5L}) {
            for (bool upper : {false, true}) {
                ExpectSkipsChangeNothing(
                    [&](TIntegrationStats* stats, TIntegrationControl* control) {
                        return IntegratedQuantile(p, df, upper, stats, control);
                    },
                    "quantile " + std::to_string(static_cast<double>(p)) +
                        (upper ? " upper, df " : ", df ") + std::to_string(df));
            }
        }
    }
}

}  // namespace
}  // namespace chi2
