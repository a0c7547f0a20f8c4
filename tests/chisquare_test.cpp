// The chi-square engine: probabilities, counts, faults, and the shortcuts that must not change
// a single bit.
#include <cfenv>
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "chi2/chisquare.h"
#include "detail/integrate.h"
#include "detail/kernels.h"

namespace chi2 {
namespace {

struct TProbCase {
    const char* name;
    long double x;
    int df;
    long double p;  // reference: regularised incomplete gamma P(df/2, x/2), mpmath at 40 digits
    // An exact count, not a limit, so a change in how intervals are split shows even where the
    // probability stays within tolerance. For x1000_df2, 4·2^10 − 2 = 4094.
    std::uint64_t rules;
};
void PrintTo(const TProbCase& c, std::ostream* os) { *os << c.name; }

class ChiSquareProbTable : public testing::TestWithParam<TProbCase> {};

TEST_P(ChiSquareProbTable, ProbabilityAndRuleApplications) {
    const TProbCase& c = GetParam();
    // The engine takes df from this global, not from an argument, so it must be set before each
    // call.
    DegreesOfFreedom = c.df;
    TIntegrationStats stats;
    const long double p = ChiSquareProb(c.x, &stats);
    // The relative part governs ordinary values, the absolute part tiny ones. For x1950_df3000,
    // with p near 7e-55, the absolute 5e-16 merely asks for a result near zero, and the rule count
    // is the sharper check.
    EXPECT_NEAR(p, c.p, 5e-16L + 1e-13L * c.p);
    EXPECT_EQ(stats.rules, c.rules);
}

// x in the first nine rows: the 0.90, 0.95 and 0.99 quantiles for 1, 2 and 3 df.
INSTANTIATE_TEST_SUITE_P(
    Table, ChiSquareProbTable,
    testing::Values(TProbCase{"q95_df1", 3.841458820694124L, 1, 0.9499999999999999416L, 14},
                    TProbCase{"q95_df2", 5.991464547107979L, 2, 0.94999999999999992533L, 30},
                    TProbCase{"q95_df3", 7.814727903251178L, 3, 0.94999999999999995618L, 158},
                    TProbCase{"q90_df1", 2.705543454095404L, 1, 0.89999999999999933742L, 14},
                    TProbCase{"q90_df2", 4.605170185988091L, 2, 0.8999999999999999816L, 30},
                    TProbCase{"q90_df3", 6.251388631170325L, 3, 0.90000000000000007899L, 154},
                    TProbCase{"q99_df1", 6.634896601021214L, 1, 0.98999999999999999361L, 30},
                    TProbCase{"q99_df2", 9.210340371976183L, 2, 0.99000000000000000132L, 62},
                    TProbCase{"q99_df3", 11.344866730144373L, 3, 0.99000000000000000494L, 186},
                    TProbCase{"x1_df1", 1, 1, 0.68268949213708589717L, 14},
                    TProbCase{"x1_df2", 1, 2, 0.3934693402873665764L, 6},
                    TProbCase{"x3_84_df1", 3.84L, 1, 0.94995647875129490105L, 14},
                    TProbCase{"x3_84_df2", 3.84L, 2, 0.85339303786964986285L, 14},
                    TProbCase{"x3_84_df16", 3.84L, 16, 0.00084795404710234692409L, 14},
                    TProbCase{"x0_5_df4", 0.5L, 4, 0.026499021160743914694L, 6},
                    TProbCase{"x10_df10", 10, 10, 0.55950671493478758856L, 62},
                    TProbCase{"x100_df50", 100, 50, 0.99996545068617015136L, 534},
                    TProbCase{"x100_df100", 100, 100, 0.51880831547204328189L, 594},
                    TProbCase{"x1e_10_df1", 1e-10L, 1, 7.9788456078956727987e-6L, 6},
                    TProbCase{"x1e_10_df2", 1e-10L, 2, 4.999999999875e-11L, 6},
                    TProbCase{"x0_001_df3", 0.001L, 3, 8.4079190580461590603e-6L, 90},
                    // Width rule 4·2^d − 2 for df = 2; df = 1 integrates over 2√x.
                    TProbCase{"x100_df2", 100, 2, 1, 510}, TProbCase{"x1000_df2", 1000, 2, 1, 4094},
                    TProbCase{"x1e5_df2", 1e5L, 2, 1, 524286},
                    TProbCase{"x100_df1", 100, 1, 1, 126}, TProbCase{"x1e4_df1", 1e4L, 1, 1, 1030},
                    TProbCase{"x1e6_df1", 1e6L, 1, 1, 8198},
                    TProbCase{"x1000_df3", 1000, 3, 1, 4222},
                    TProbCase{"x1950_df3000", 1950, 3000, 6.9484851588086558635e-55L, 16270}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChiSquareProb, SmallXSplitsAtZeroForOddDf) {
    TIntegrationStats stats;
    DegreesOfFreedom = 3;
    // Below 1e-14 at the top level: not split. The fractional power near 0 makes this about
    // 2.66e-16 where the exact value is 2.65962e-16: accepted without refinement.
    EXPECT_NEAR(ChiSquareProb(1e-10L, &stats), 2.66e-16L, 0.01e-16L);
    // Two rules are the minimum: the whole range is accepted at once. The same stats object serves
    // several calls here, so the counts must start afresh with each call.
    EXPECT_EQ(stats.rules, 2u);
    ChiSquareProb(0.001L, &stats);
    EXPECT_EQ(stats.depth, 22);
    ChiSquareProb(1000, &stats);
    // This agrees with the 4222 rules in row x1000_df3: a binary tree with 1056 leaves has 2·1056
    // − 1 = 2111 nodes, and two rules for each make 4222.
    EXPECT_EQ(stats.pieces, 1056u);
    EXPECT_EQ(stats.depth, 42);
    for (int df : {1, 2, 3}) {
        DegreesOfFreedom = df;
        // For such a small x the df 1 value is about √(2x/π), or 8e-151, just under the limit;
        // those for df 2 and 3 are far smaller.
        EXPECT_LT(ChiSquareProb(1e-300L, &stats), 1e-150L);
        EXPECT_EQ(stats.rules, 2u);
    }
}

TEST(ChiSquareProb, NotPositiveXGivesZero) {
    DegreesOfFreedom = 2;
    EXPECT_EQ(ChiSquareProb(0), 0.0L);
    EXPECT_EQ(ChiSquareProb(-1), 0.0L);
    // NaN compares false with everything, so a guard written as x <= 0 would let it through.
    EXPECT_EQ(ChiSquareProb(std::nanl("")), 0.0L);
}

struct TFaultCase {
    const char* name;
    long double x;
    int df;
    const char* error;  // empty: no error
};
void PrintTo(const TFaultCase& c, std::ostream* os) { *os << c.name; }

class ChiSquareFaults : public testing::TestWithParam<TFaultCase> {};

TEST_P(ChiSquareFaults, ErrorClassAndCleanState) {
    const TFaultCase& c = GetParam();
    DegreesOfFreedom = c.df;
    std::string error;
    // Stays -1 when the call throws; p is examined just in the rows that expect no error.
    long double p = -1;
    try {
        p = ChiSquareProb(c.x);
    } catch (const EMathError& e) {
        error = e.Message();
    }
    // One base class catches both kinds of error, so the message is what tells an overflow from a
    // division by zero. An unexpected error fails here too, since its text differs from the empty
    // one.
    EXPECT_EQ(error, c.error);
    if (error.empty()) {
        EXPECT_TRUE(std::isfinite(p));
        EXPECT_LT(p, 5e-6L);  // shown as 0.00000
    }
    // Floating-point flags are sticky. One left behind, after a result or after an exception,
    // could be taken for a fault of the next computation.
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
    EXPECT_TRUE(HasExtendedPrecision());
}

constexpr long double kDenormMin = __LDBL_DENORM_MIN__;

INSTANTIATE_TEST_SUITE_P(
    Table, ChiSquareFaults,
    testing::Values(
        TFaultCase{"df3211_subnormal_p", 1, 3211, ""},
        TFaultCase{"df3212_constant_overflows", 1, 3212, "Floating point overflow"},
        TFaultCase{"df3512_gamma_overflows", 1, 3512, "Floating point overflow"},
        TFaultCase{"df_max_gamma_overflows", 1, 2147483647, "Floating point overflow"},
        TFaultCase{"df3000_x1950_fits", 1950, 3000, ""},
        TFaultCase{"df3000_x1952_power_overflows", 1952, 3000, "Floating point overflow"},
        TFaultCase{"df3000_x1e5_power_overflows", 1e5L, 3000, "Floating point overflow"},
        TFaultCase{"df2_61_units_zero_point", 61 * kDenormMin, 2,
                   "Floating point division by zero"},
        TFaultCase{"df3_61_units_zero_point", 61 * kDenormMin, 3,
                   "Floating point division by zero"},
        TFaultCase{"df2_62_units_computes", 62 * kDenormMin, 2, ""},
        TFaultCase{"df1_subnormal_computes", 61 * kDenormMin, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChiSquareProb, SubnormalResultForDf3211) {
    DegreesOfFreedom = 3211;
    const long double p = ChiSquareProb(1);
    EXPECT_GT(p, 0.0L);
    EXPECT_LT(p, __LDBL_MIN__);
    // EXPECT_NEAR works in double, where both values would become 0, so their ratio is compared
    // with 1.
    EXPECT_NEAR(p / 1.3484983688730566737e-4935L, 1.0L, 1e-3L);  // mpmath; subnormal precision
}

TEST(ChiSquareProb, OverflowDuringIntegrationComesAfterSomeFifteenThousandRules) {
    DegreesOfFreedom = 3000;
    TIntegrationStats stats;
    EXPECT_THROW(ChiSquareProb(1952, &stats), EOverflow);
    // The power overflows for t above about 1951, close to the right end of the range, so most of
    // the work is done by then; x = 1950 completes with 16270 rules. The counts must reach the
    // caller although the call throws.
    EXPECT_GT(stats.rules, 15000u);
    EXPECT_LT(stats.rules, 16300u);
}

TEST(HalfGamma, AscendingProducts) {
    const long double root_pi = std::sqrt(Pi);
    EXPECT_EQ(HalfGamma(0.5L), root_pi);
    EXPECT_EQ(HalfGamma(1), 1.0L);
    EXPECT_EQ(HalfGamma(1.5L), root_pi * 0.5L);
    EXPECT_EQ(HalfGamma(2), 1.0L);
    EXPECT_EQ(HalfGamma(5), 24.0L);
    // Equality is exact, so the factors must be multiplied in this ascending order; another order
    // could round differently.
    EXPECT_EQ(HalfGamma(3.5L), root_pi * 0.5L * 1.5L * 2.5L);
    // In double the nearest neighbours of 1 are 1.1e-16 below and 2.2e-16 above, so the ratio has
    // to round to exactly 1.
    EXPECT_NEAR(HalfGamma(171) / std::tgamma(171.0L), 1.0L, 1e-16L);
    EXPECT_NO_THROW(HalfGamma(1755));
    // HalfGamma(n) is (n − 1)!, and 1754! is the last factorial that an extended long double
    // holds.
    EXPECT_THROW(HalfGamma(1756), EOverflow);
}

TEST(ExtPower, ExpOfYTimesLn) {
    EXPECT_EQ(ExtPower(1, 12345), 1.0L);
    EXPECT_EQ(ExtPower(1e-4000L, 0), 1.0L);
    EXPECT_EQ(ExtPower(7, -0.0L), 1.0L);
    // Bit for bit the same steps as ExtPower; the result need not be exactly 1024, hence the
    // looser check that follows.
    EXPECT_EQ(ExtPower(2, 10), std::exp(10 * Ln(2)));
    EXPECT_NEAR(ExtPower(2, 10), 1024.0L, 1e-15L);
    std::feclearexcept(FE_ALL_EXCEPT);
    ExtPower(0, 0);  // ln 0 first: a division by zero even with exponent 0
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(Ln, OneRoundingOfLn2TimesLog2) {
    EXPECT_EQ(Ln(1), 0.0L);
    EXPECT_NEAR(Ln(Pi), std::log(Pi), 1e-18L);
    // log2(2) is exactly 1, so nothing but the rounding of ln 2 itself remains.
    EXPECT_EQ(Ln(2), 0.693147180559945309417232121458176568L);
}

// The kernels skip work whose result is known exactly. Each shortcut must give the same bits
// and the same first fault as the full computation, written out here without shortcuts.
unsigned FullKernelBits(long double t, int df, long double* out) {
    // Cleared before and read straight after, so the returned flags belong to this evaluation
    // alone.
    std::feclearexcept(FE_ALL_EXCEPT);
    const long double k = static_cast<long double>(df) / 2 - 1;
    const long double p = expl(Ln(t) * k);
    const long double e = expl((-t) / 2);
    *out = e * p;
    const unsigned flags = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    std::feclearexcept(FE_ALL_EXCEPT);
    return flags;
}

// An extended long double has 10 significant bytes; the rest of its storage is padding with
// unspecified content. Unlike ==, this also tells 0 from -0.
bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

TEST(Shortcuts, KernelsKeepEveryBitAndEveryFault) {
    const int dfs[] = {1, 2, 3, 4, 5, 50, 1000, 2999, 3000, 3211, 40000};
    // The cluster near 22799 straddles the point where exp(−t/2) becomes 0: 22798.99 gives
    // −11399.495, still non-zero, and 22799 gives −11399.5, which is zero. The extremes make the
    // power fault for some df.
    const long double ts[] = {0.0L, kDenormMin, 1e-300L,  0.25L,       1,       3.5L,
                              1000, 22798.99L,  22799.0L, 22799.0001L, 22800,   22810,
                              3e4L, 1e5L,       1e9L,     1e300L,      1e4000L, 1.1e4932L};
    int compared = 0;
    for (int df : dfs) {
        for (long double t : ts) {
            long double full;
            const unsigned full_flags = FullKernelBits(t, df, &full);
            DegreesOfFreedom = df;
            std::feclearexcept(FE_ALL_EXCEPT);
            const long double fast = ChiSquareKernel(t);
            const unsigned fast_flags = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
            std::feclearexcept(FE_ALL_EXCEPT);
            // The first fault decides the error: division by zero, else overflow, else invalid.
            auto first = [](unsigned f) {
                // Several flags can be up together: at df 3000 and t = 1e5 the power overflows,
                // the exponential is 0, and infinity times 0 is invalid as well. Ranking them lets
                // a kernel stop at the overflow without raising the later one.
                return f & FE_DIVBYZERO ? FE_DIVBYZERO : f & FE_OVERFLOW ? FE_OVERFLOW : f;
            };
            EXPECT_EQ(first(fast_flags), first(full_flags)) << "df " << df << " t " << t;
            // After a fault the value is never used, so bits are compared just where the full
            // computation raised nothing.
            if (!full_flags) {
                EXPECT_TRUE(SameBits(fast, full)) << "df " << df << " t " << t;
                ++compared;
            }
        }
    }
    // Guards against a loop that compares next to nothing: of the 11 · 18 = 198 pairs, more than
    // 100 must be free of faults.
    EXPECT_GT(compared, 100);
    // The normal kernel, over the whole range where its exponential reaches 0.
    for (long double t = 0; t < 200; t += 0.37L) {
        const long double full = expl(-(t * t) / 2);
        EXPECT_TRUE(SameBits(NormalKernel(t), full)) << t;
        EXPECT_TRUE(SameBits(NormalKernel(-t), full)) << t;
    }
}

TEST(Shortcuts, ExponentialIsExactlyZeroBelowTheCutOff) {
    // Exp skips arguments below kExpZeroBelow; the library agrees there, and just above it
    // still gives a non-zero value (so the cut-off skips nothing it should compute).
    for (long double a = kExpZeroBelow; a > -12000; a -= 0.0625L) {
        const long double below = std::nextafter(a, -20000.0L);
        // ASSERT rather than EXPECT: the first failure ends the test instead of repeating over
        // thousands of steps.
        ASSERT_TRUE(SameBits(expl(below), 0.0L)) << below;
    }
    // Half the smallest subnormal is 2^-16446, whose logarithm is about −11399.49853. Below that
    // the exponential rounds to 0, above it to the smallest subnormal, and these two arguments lie
    // on either side.
    EXPECT_EQ(expl(-11399.4986L), 0.0L);
    EXPECT_GT(expl(-11399.498L), 0.0L);
    std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
}  // namespace chi2
