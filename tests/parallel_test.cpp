// Parallel refinement: bit for bit the sequential run; cancellation, progress and the bound.
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "chi2/chisquare.h"
#include "detail/integrate.h"
#include "detail/kernels.h"
#include "run_outcome.h"

namespace chi2 {
namespace {

struct TParallelCase {
    const char* name;
    long double x;
    int df;
};
void PrintTo(const TParallelCase& c, std::ostream* os) { *os << c.name; }

class ParallelMatchesSequential : public testing::TestWithParam<TParallelCase> {};

TEST_P(ParallelMatchesSequential, BitsCountsAndError) {
    const TParallelCase& c = GetParam();
    const TRun sequential = Compute(c.x, c.df, 1);
    for (unsigned threads : {2u, 3u, 8u})
        ExpectSameRun(Compute(c.x, c.df, threads), sequential,
                      std::to_string(threads) + " threads");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParallelMatchesSequential,
    testing::Values(TParallelCase{"x1950_df3000", 1950, 3000},
                    TParallelCase{"x1952_df3000_overflow", 1952, 3000},
                    TParallelCase{"x1000_df3", 1000, 3}, TParallelCase{"x1e6_df1", 1e6L, 1},
                    TParallelCase{"x1e5_df2", 1e5L, 2}, TParallelCase{"x1e4_df7", 1e4L, 7},
                    TParallelCase{"x2500_df3000_overflow", 2500, 3000},
                    TParallelCase{"x5000_df3212_overflow_after", 5000, 3212},
                    TParallelCase{"x1_df3212_overflow_after", 1, 3212},
                    TParallelCase{"subnormal_x_df2_zero_divide", 61 * __LDBL_DENORM_MIN__, 2},
                    TParallelCase{"x1e300_endless_zeros", 1e300L, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A later subtree that faults first in time must not decide the error: the sequential order
// does. The kernel dawdles just before an invalid operation near 50, so with threads the
// overflow near 9000 happens first in time, and last in order.
volatile long double zero_v = 0.0L, big_v = 1e4900L;
std::atomic<bool> overflow_reached{false};
long double TwoFaults(long double t) {
    if (t > 49 && t < 50.35L) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (t > 50.3L && t < 50.35L) return zero_v / zero_v;
    if (t > 9000.3L && t < 9000.6L) {
        overflow_reached = true;
        return big_v * big_v;
    }
    return 1.0L;
}
TEST(Parallel, FirstFaultInSequentialOrderWinsOverFirstInTime) {
    for (unsigned threads : {1u, 2u, 4u}) {
        TIntegrationControl control;
        control.threads = threads;
        overflow_reached = false;
        EXPECT_THROW(Integrate(TwoFaults, 0, 10000, nullptr, &control), EInvalidOp) << threads;
        // With threads the overflow was met too, and still lost to the earlier fault.
        EXPECT_EQ(overflow_reached, threads > 1) << threads;
    }
}

TEST(Parallel, CancelFromAnotherThreadEndsAHugeRunQuickly) {
    DegreesOfFreedom = 2;
    TIntegrationControl control;
    control.plain_order = true;  // otherwise the run is over in milliseconds
    std::string outcome;
    std::thread run([&] {
        try {
            ChiSquareProb(1e12L, nullptr, &control);
            outcome = "finished";
        } catch (const ECancelled& e) {
            outcome = e.Message();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(control.rules_expected.load(), 4 * (std::uint64_t{1} << 40) - 2);
    EXPECT_GT(control.rules_done.load(), 0u);  // progress is reported while it runs
    const auto cancelled_at = std::chrono::steady_clock::now();
    control.Cancel();
    run.join();
    const auto took = std::chrono::steady_clock::now() - cancelled_at;
    EXPECT_EQ(outcome, "Calculation cancelled");
    EXPECT_LT(took, std::chrono::milliseconds(100));
}

// The plain order refuses at once what it would not finish in days, with the time it would
// take, and what it could never finish (pieces of width ≥ 1 that cannot be halved), saying so.
TEST(Parallel, RefusesAtOnceWhatNoUserWouldWaitFor) {
    struct TCase {
        long double x;
        int df;
        const char* says;
    } cases[] = {
        {3e18L, 2, "at least 1.84e+19 rule applications, at least 32025597 days"},
        {1e300L, 2, "its interval cannot be halved"},
        {1e300L, 1, "its interval cannot be halved"},  // over ±√x
        {1e30L, 1, "days of work"},                    // 2√x = 2e15 wide
    };
    for (const TCase& c : cases) {
        DegreesOfFreedom = c.df;
        TIntegrationControl plain;
        plain.plain_order = true;
        try {
            ChiSquareProb(c.x, nullptr, &plain);
            ADD_FAILURE() << "no error for " << static_cast<double>(c.x);
        } catch (const EWorkLimit& e) {
            EXPECT_EQ(e.Message().rfind("The value is too large to compute", 0), 0u) << e.Message();
            EXPECT_NE(e.Message().find(c.says), std::string::npos) << e.Message();
        }
    }
}

// Calculations with different df at the same time, each on several threads: every kernel call
// sees its own calculation's df, helpers included, whatever DegreesOfFreedom holds meanwhile.
TEST(Parallel, CalculationsWithTheirOwnDfDoNotMeet) {
    const int dfs[] = {2, 3, 7, 50};
    const long double x = 3000;
    TRun alone[4];
    for (int i = 0; i < 4; ++i) alone[i] = Compute(x, dfs[i], 2);
    TRun together[4];
    std::vector<std::thread> runs;
    for (int i = 0; i < 4; ++i)
        runs.emplace_back([&, i] {
            TIntegrationControl control;
            control.threads = 2;
            const long double p = ChiSquareProb(x, dfs[i], &together[i].stats, &control);
            std::memcpy(together[i].bits, &p, sizeof together[i].bits);
        });
    DegreesOfFreedom = 1;  // read by none of them
    for (std::thread& r : runs) r.join();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::memcmp(together[i].bits, alone[i].bits, 10), 0) << dfs[i];
        EXPECT_EQ(together[i].stats.rules, alone[i].stats.rules) << dfs[i];
    }
}

}  // namespace
}  // namespace chi2
