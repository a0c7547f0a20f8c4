// Skipping what can change nothing (zero subtrees, negligible halves): against the plain
// order, which calls the integrand everywhere.
#include <atomic>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "chi2/chisquare.h"
#include "detail/integrate.h"
#include "detail/kernels.h"
#include "run_outcome.h"
#include "detail/skip.h"
#include "detail/width_only_counts.h"

namespace chi2 {
namespace {

struct TSkipCase {
    const char* name;
    long double x;
    int df;
};
void PrintTo(const TSkipCase& c, std::ostream* os) { *os << c.name; }

class SkipMatchesPlainOrder : public testing::TestWithParam<TSkipCase> {};

TEST_P(SkipMatchesPlainOrder, BitsCountsAndFirstError) {
    const TSkipCase& c = GetParam();
    const TRun plain = Compute(c.x, c.df, 0, true);
    ExpectSameRun(Compute(c.x, c.df, 1), plain, "sequential");
    ExpectSameRun(Compute(c.x, c.df, 2), plain, "two threads");
}

constexpr long double Below(long double v) { return std::nextafter(v, 0.0L); }
constexpr long double Above(long double v) { return std::nextafter(v, 2 * v); }

INSTANTIATE_TEST_SUITE_P(
    Table, SkipMatchesPlainOrder,
    testing::Values(
        // Powers of two split a level of width exactly 1; just below them rounding decides some
        // widths of that level, just above every width is over 1.
        TSkipCase{"x2p15_df2", 0x1p15L, 2}, TSkipCase{"below_2p15_df2", Below(0x1p15L), 2},
        TSkipCase{"x2p16_df2", 0x1p16L, 2}, TSkipCase{"below_2p16_df2", Below(0x1p16L), 2},
        TSkipCase{"above_2p16_df2", Above(0x1p16L), 2}, TSkipCase{"x2p20_df2", 0x1p20L, 2},
        TSkipCase{"below_2p20_df2", Below(0x1p20L), 2},
        TSkipCase{"above_2p20_df2", Above(0x1p20L), 2},
        // Where rounding decides how a far level splits: once refused, now counted.
        TSkipCase{"below_2p22_df2", Below(0x1p22L), 2}, TSkipCase{"x1e5_df2", 1e5L, 2},
        TSkipCase{"x1e6_df2", 1e6L, 2},
        // Odd df: the singular end at 0 adds levels of its own.
        TSkipCase{"x1e5_df3", 1e5L, 3}, TSkipCase{"below_2p19_df3", Below(0x1p19L), 3},
        TSkipCase{"x262144_df7", 262144, 7}, TSkipCase{"x1e6_df100", 1e6L, 100},
        // The normal kernel: zero stretches at both ends of [−√x, √x].
        TSkipCase{"x25000_df1", 25000, 1}, TSkipCase{"x1e6_df1", 1e6L, 1},
        TSkipCase{"below_2p20_df1", Below(0x1p20L), 1}, TSkipCase{"x1e9_df1", 1e9L, 1},
        // The power overflows inside the zero stretch (near 23386 for df = 2260): the run
        // meets it in the same call, with the same counts.
        TSkipCase{"x23000_df2260", 23000, 2260}, TSkipCase{"x23500_df2260", 23500, 2260},
        TSkipCase{"x24000_df2260", 24000, 2260}, TSkipCase{"x23999_df2261", 23999, 2261},
        TSkipCase{"x1e6_df2000_overflow", 1e6L, 2000},
        // Faults that come before any zero stretch matters.
        TSkipCase{"subnormal_x_df2_zero_divide", 61 * __LDBL_DENORM_MIN__, 2},
        TSkipCase{"subnormal_x_df2", 62 * __LDBL_DENORM_MIN__, 2},
        TSkipCase{"x1_df3212_overflow_after", 1, 3212},
        // Negligible halves: around the mode, where the kernel rises and then falls; short of
        // the zero stretch; across the end of the shape where e^(−t/2) turns subnormal; with
        // values too large for any half to be negligible; before an overflow of the power.
        TSkipCase{"x100_df50", 100, 50}, TSkipCase{"x3000_df1000", 3000, 1000},
        TSkipCase{"x20000_df5", 20000, 5}, TSkipCase{"x22750_df2", 22750, 2},
        TSkipCase{"x22750_df400", 22750, 400}, TSkipCase{"x1500_df2000", 1500, 2000},
        TSkipCase{"x5000_df3000_overflow", 5000, 3000}),
    [](const auto& info) { return std::string(info.param.name); });

// The zero subtree's counts against the plain refinement of a constant 0 handed the estimate
// 0, which is what such a subtree is: bounds at random, near powers of two (where rounding
// decides a level) and with few significant bits (where nothing rounds).
long double Zero(long double) { return 0.0L; }

TEST(ZeroSubtree, CountsAreThoseOfTheWidthTestStepByStep) {
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<long double> position(22800, 3e6L), unit(0, 1);
    std::vector<std::pair<long double, long double>> bounds;
    for (int i = 0; i < 200; ++i) {
        const long double a = position(random);
        const long double width = std::ldexp(0.5L + unit(random), static_cast<int>(random() % 15));
        bounds.emplace_back(a, a + width);
    }
    for (int e = 15; e <= 21; ++e) {
        const long double p = std::ldexp(1.0L, e);
        bounds.emplace_back(p / 2, Below(p));
        bounds.emplace_back(Above(p / 2), p);
        bounds.emplace_back(p, p + Below(0x1p13L));
        bounds.emplace_back(3 * p / 4, Below(p) + Below(0x1p12L));
        bounds.emplace_back(-p, -p / 2);  // the negative side of the normal kernel
    }
    // Far out, where a unit in the last place is a sizeable part of a width near 1: widths
    // within a few units of a power of two, on either side of it.
    for (int e : {30, 40, 50, 55, 58}) {
        const long double p = std::ldexp(1.0L, e) + 12345;
        const long double u = std::ldexp(1.0L, e - 63);
        for (int k : {0, 3, 11})
            for (int d = -4; d <= 4; ++d) bounds.emplace_back(p, p + std::ldexp(1.0L, k) + d * u);
    }
    bounds.emplace_back(50000, 50000.75L);  // narrow: one piece
    // Across 0 and many binades, as a negligible half of some integrand may lie.
    bounds.emplace_back(0, 123456.789L);
    bounds.emplace_back(-70000.5L, 1000.25L);
    bounds.emplace_back(-0x1p16L, 0x1p16L);
    for (const auto& [a, b] : bounds) {
        TIntegrationStats plain;
        long double s = 0;
        RefineIntegral(s, Zero, a, b, &plain);
        const TIntegrationStats counted = detail::WidthOnlyCounts(a, b, 0);
        ASSERT_EQ(counted.steps, plain.steps) << a << " " << b;
        ASSERT_EQ(counted.rules, plain.rules) << a << " " << b;
        ASSERT_EQ(counted.pieces, plain.pieces) << a << " " << b;
        ASSERT_EQ(counted.depth, plain.depth) << a << " " << b;
    }
    // The level below the root counts from the root's own level.
    EXPECT_EQ(detail::WidthOnlyCounts(0x1p16L, 0x1p17L, 7).depth, 7 + 17);
}

TEST(ZeroSubtree, LevelsThatRoundingDecidesCountInClosedForm) {
    // Just below 2^40 some widths of level 40 are 1 and some just under it. In units of the
    // last place (2^-24 there) [2^39, 2^40 − ulp] is 2^63 − 1 long: level 39 holds one node of
    // 2^24 − 1 units and 2^39 − 1 of 2^24, width exactly 1, which split once more. The same shape
    // just below 2^15 … 2^21 is walked by the plain refinement above.
    const TIntegrationStats below = detail::WidthOnlyCounts(0x1p39L, Below(0x1p40L), 1);
    EXPECT_EQ(below.pieces, (std::uint64_t{1} << 40) - 1);
    EXPECT_EQ(below.steps, (std::uint64_t{1} << 41) - 3);
    EXPECT_EQ(below.rules, 2 * below.steps);
    EXPECT_EQ(below.depth, 1 + 40);
    // At 2^40 itself nothing rounds: width exactly 1 at level 40, split once more.
    const TIntegrationStats exact = detail::WidthOnlyCounts(0x1p39L, 0x1p40L, 1);
    EXPECT_EQ(exact.pieces, std::uint64_t{1} << 40);
    EXPECT_EQ(exact.depth, 41);
    // Beyond 64 bits the counts go on exactly: [2^62, 2^63] is 2^63 units of 1/2, split down to
    // pieces of one unit, since a width of exactly 1 splits once more.
    const TIntegrationStats wide = detail::WidthOnlyCounts(0x1p62L, 0x1p63L, 0);
    EXPECT_EQ(wide.pieces, TCount{1} << 63);
    EXPECT_EQ(wide.rules, (TCount{1} << 65) - 2);
    EXPECT_EQ(wide.depth, 63);
    EXPECT_FALSE(wide.unbounded);
    // From 2^63 on a piece of one unit is 1 wide and cannot be halved: the plain order would
    // never end there.
    for (const auto& [a, b] : {std::pair{0x1p63L, 0x1p63L + 2}, std::pair{-0x1p70L, -0x1p64L},
                               std::pair{1e20L, 1e4000L}, std::pair{0x1p62L, 0x1p64L}}) {
        const TIntegrationStats endless = detail::WidthOnlyCounts(a, b, 0);
        EXPECT_TRUE(endless.unbounded) << static_cast<double>(a);
        EXPECT_EQ(endless.unbounded_from, std::fmax(0x1p63L, std::fmin(std::fabs(a), std::fabs(b))))
            << static_cast<double>(a);
    }
}

// Counts that follow from the width rule alone, for runs the plain order could not finish.
TEST(ZeroSkip, HugeIntervalsEndInTheWidthRulesCounts) {
    struct TCase {
        long double x;
        int df;
        TCount pieces;
        int depth;
    } cases[] = {
        {1e12L, 2, TCount{1} << 40, 40},    // 1e12/2^40 = 0.91
        {0x1p40L, 2, TCount{1} << 41, 41},  // width exactly 1 at level 40: split
        {1e18L, 2, TCount{1} << 60, 60},
        // Refused before for their width: 3e18 gives 2^64 − 2 rule applications, 2^62 2^65 − 2.
        {3e18L, 2, TCount{1} << 62, 62},
        {0x1p62L, 2, TCount{1} << 63, 63},
    };
    for (const TCase& c : cases) {
        const TRun out = Compute(c.x, c.df, 0);
        EXPECT_EQ(out.error, "") << c.x;
        EXPECT_EQ(out.stats.pieces, c.pieces) << c.x;
        EXPECT_EQ(out.stats.rules, 4 * c.pieces - 2) << c.x;
        EXPECT_EQ(out.stats.steps, 2 * c.pieces - 1) << c.x;
        EXPECT_EQ(out.stats.depth, c.depth) << c.x;
        long double p;
        std::memcpy(&p, out.bits, sizeof out.bits);
        EXPECT_NEAR(p, 1.0L, 1e-15L) << c.x;
    }
}

TEST(ZeroSkip, OverflowDeepInTheTreeIsMetAtOnce) {
    // The power overflows near 7.65e9 for df = 1000; the plain order reaches that point only
    // after some 1.7e10 rule applications, all but a few hundred thousand of them zeros.
    const TRun out = Compute(7.7e9L, 1000, 0);
    EXPECT_NE(out.error.find("Floating point overflow"), std::string::npos) << out.error;
    EXPECT_GT(out.stats.rules, 17'000'000'000u);
    // Far beyond it the very first step faults: nothing is refused for width alone.
    const TRun first = Compute(1e15L, 3000, 0);
    EXPECT_NE(first.error.find("Floating point overflow"), std::string::npos) << first.error;
    EXPECT_EQ(first.stats.rules, 0u);
}

TEST(ZeroSkip, RefusedWhereTheWorkIsReal) {
    // A plain integrand says nothing of its zeros: it is still refused for its width.
    EXPECT_THROW(Integrate(Zero, 0, 0x1p40L), EWorkLimit);
    // So is the plain order, when asked for.
    EXPECT_NE(Compute(1e13L, 2, 0, true).error.find("days of work"), std::string::npos);
}

// The plain order's sum for huge x, computed apart from the engine's run: the tree's halvings
// of x down to a node [0, c] (±c for df = 1) that holds every non-zero value, refined in the
// plain order from the estimate its parent's step handed it; all else adds +0 to it.
long double SumOverTheNonZeroStretch(long double x, int df) {
    const TIntegrandContext own_df(&df);
    const long double end = df == 1 ? std::sqrt(x) : x;
    const long double reach = df == 1 ? 400 : 50000;  // beyond it the kernel is 0
    long double c = end;
    while (c * 0.5L > reach) c *= 0.5L;
    TIntegrationControl plain;
    plain.plain_order = true;
    auto refined = [&plain](Integrand f, long double a, long double b) {
        long double s = GaussLegendre9(f, a, b);
        RefineIntegral(s, f, a, b, nullptr, &plain);
        return s;
    };
    if (df == 1) {
        const long double sum = refined(NormalKernel, -c, 0) + refined(NormalKernel, 0, c);
        return sum / std::sqrt(TwoPi);
    }
    const long double half = df / 2.0L;
    return refined(ChiSquareKernel, 0, c) / (ExtPower(2.0L, half) * HalfGamma(half));
}

// Every x up to the largest extended value is answered: beyond 2^62 the counts pass 64 bits,
// beyond 2^63 pieces of width ≥ 1 cannot be halved and hold zeros (the plain order would never
// end there). P is the plain order's sum; a fault met first in its call order is the error.
TEST(EveryX, HugeXGivesThePlainOrdersSum) {
    struct TCase {
        long double x;
        int df;
        bool unbounded;
    } cases[] = {
        {0x1p61L, 2, false},
        {Below(0x1p61L), 2, false},
        {Above(0x1p61L), 2, false},
        {3e18L, 2, false},
        {Below(0x1p63L), 2, false},
        {0x1p63L, 2, false},
        {Above(0x1p63L), 2, true},
        {0x1p64L, 2, true},
        {1e19L, 3, true},
        {1e20L, 2, true},
        {1e300L, 2, true},
        {1e300L, 3, true},
        {1e37L, 1, false},
        {Below(0x1p126L), 1, false},
        {0x1p127L, 1, true},
        {1e4932L, 2, true},
        {1e4932L, 3, true},
        {1.18e4932L, 1, true},
        {std::numeric_limits<long double>::max(), 2, true},
        {1e19L, 520, true},  // the power overflows only near 1.1e19, beyond 2^63
    };
    for (const TCase& c : cases) {
        const std::string what =
            std::to_string(static_cast<double>(c.x)) + " df " + std::to_string(c.df);
        const TRun run = Compute(c.x, c.df, 0);
        ASSERT_EQ(run.error, "") << what;
        const long double want = SumOverTheNonZeroStretch(c.x, c.df);
        EXPECT_EQ(std::memcmp(run.bits, &want, sizeof run.bits), 0) << what;
        EXPECT_EQ(run.stats.unbounded, c.unbounded) << what << " " << run.stats.depth;
        if (c.unbounded) {
            EXPECT_EQ(run.stats.unbounded_from, 0x1p63L) << what;
        }
        ExpectSameRun(Compute(c.x, c.df, 1), run, what + ", sequential");
    }
}

// A step of width ≥ 1 that halving cannot divide (bounds from 2^63 on) and that holds only zeros
// counts as +0 where a run skips what changes nothing, in either order; a shape without
// stretches leaves every such step to be computed. Holding anything else, or in the plain
// order, it is refused.
long double OneEverywhere(long double) { return 1.0L; }
TEST(EveryX, PiecesThatCannotBeHalvedCountAsZeroWhereTheyHoldZeros) {
    const TIntegrandShape says_nothing;
    auto over = [&says_nothing](Integrand f) {
        return [f, &says_nothing](TIntegrationStats* stats, TIntegrationControl* control) {
            return Integrate(f, 0x1p63L, 0x1p63L + 0x1p12L, stats, control, &says_nothing);
        };
    };
    const TRun alone = Outcome(over(Zero), 1, false);
    ASSERT_EQ(alone.error, "");
    long double p;
    std::memcpy(&p, alone.bits, sizeof alone.bits);
    EXPECT_TRUE(p == 0 && !std::signbit(p));
    EXPECT_TRUE(alone.stats.unbounded);
    EXPECT_EQ(alone.stats.unbounded_from, 0x1p63L);
    EXPECT_GE(alone.stats.steps, 4096u);  // computed step by step down to single units
    ExpectSameRun(Outcome(over(Zero), 2, false), alone, "two threads");
    for (const TRun& refused :
         {Outcome(over(OneEverywhere), 1, false), Outcome(over(OneEverywhere), 2, false),
          Outcome(over(Zero), 1, true)})
        EXPECT_NE(refused.error.find("its interval cannot be halved"), std::string::npos)
            << refused.error;
}

// Where the plain order's first calls fault, that is the outcome, however large x is: the
// power overflows near 7.7e9 for df = 1000 and near 7.9e18 for df = 524, before 2^63.
TEST(EveryX, APowerThatOverflowsFirstIsTheError) {
    for (const auto& [x, df] : {std::pair{1e30L, 1000}, std::pair{1e19L, 524},
                                std::pair{1e4932L, 1000}, std::pair{1e4932L, 7}}) {
        const TRun run = Compute(x, df, 0);
        EXPECT_NE(run.error.find("Floating point overflow"), std::string::npos)
            << static_cast<double>(x) << " df " << df << ": " << run.error;
    }
}

TEST(ZeroSkip, ExpectedWorkIsTheRealWork) {
    DegreesOfFreedom = 2;
    const TIntegrandShape zeros = ChiSquareKernelZerosAndSlopes(2);
    // All of it lies in [0, 22799]: that share of the 2^18 pieces of [0, 2^17].
    const std::uint64_t expected = ExpectedRuleApplications(0, 0x1p17L, &zeros);
    EXPECT_NEAR(static_cast<double>(expected), (4 * 0x1p18 - 2) * 22799 / 0x1p17, 2);
    EXPECT_EQ(ExpectedRuleApplications(0, 0x1p17L, nullptr), 4 * (std::uint64_t{1} << 18) - 2);
    TIntegrationControl control;
    ChiSquareProb(1e12L, nullptr, &control);
    EXPECT_LT(control.rules_expected.load(), 200'000u);
}

// The stretches say what the kernels themselves compute: +0 and no fault inside, a fault from
// the stated point on.
TEST(KernelZeros, StretchesAreExactZerosOfTheKernelsOwnArithmetic) {
    auto expect_zero = [](Integrand f, long double t, const char* what) {
        std::feclearexcept(FE_ALL_EXCEPT);
        const long double v = f(t);
        const bool faulted = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_TRUE(v == 0 && !std::signbit(v) && !faulted) << what << " at " << t;
    };
    for (int df : {2, 3, 7, 100, 300, 520, 1000, 2260, 2500, 3211}) {
        DegreesOfFreedom = df;
        const TIntegrandShape zeros = ChiSquareKernelZerosAndSlopes(df);
        if (df <= 2262) {
            ASSERT_EQ(zeros.count, 1) << df;
            const TZeroStretch z = zeros.stretches[0];
            EXPECT_GT(z.lower, 22799) << df;
            EXPECT_LT(z.lower, 22799.001L) << df;
            for (long double t : {z.lower, z.lower + 1, (z.lower + std::fmin(z.upper, 1e30L)) / 2,
                                  std::fmin(z.upper, 1e30L)})
                expect_zero(ChiSquareKernel, t, "chi-square");
            // Its end lies a few units of ln t below the power's overflow: the last values of
            // the stretch, one by one, are zeros still.
            long double t = z.upper;
            for (int i = 0; i < 2000; ++i, t = std::nextafter(t, 0.0L))
                expect_zero(ChiSquareKernel, t, "chi-square at the stretch's end");
        } else {
            EXPECT_EQ(zeros.count, 0) << df;  // the power overflows before e^(−t/2) is 0
        }
        if (df >= 3 && df <= 1000) {
            EXPECT_TRUE(std::isfinite(zeros.faults_from) || df < 4) << df;
        }
        if (std::isfinite(zeros.faults_from)) {
            std::feclearexcept(FE_ALL_EXCEPT);
            ChiSquareKernel(zeros.faults_from);
            EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW)) << df;
            std::feclearexcept(FE_ALL_EXCEPT);
        }
    }
    const TIntegrandShape normal = NormalKernelZeros();
    ASSERT_EQ(normal.count, 2);
    EXPECT_NEAR(static_cast<double>(normal.stretches[1].lower), 150.99, 0.01);
    for (long double t : {normal.stretches[1].lower, 151.0L, 1e6L, 1e2000L}) {
        expect_zero(NormalKernel, t, "normal");
        expect_zero(NormalKernel, -t, "normal");
    }
    // The first point where the kernel's exponent is below the cut-off, not a guess at it.
    const long double before = Below(normal.stretches[1].lower);
    EXPECT_GE(-(before * before) / 2, kExpZeroBelow);
}

// Where the kernel says it only rises or only falls, its own values do, within the stated
// rounding; the regions reach the mode and stop where a power could overflow.
TEST(KernelShape, RisesAndFallsAsStated) {
    constexpr long double q = __LDBL_DENORM_MIN__;
    for (int df : {2, 3, 5, 50, 1000, 2000, 3000}) {
        DegreesOfFreedom = df;
        const TIntegrandShape shape = ChiSquareKernelSlopes(df);
        const long double mode = std::fmax(0.0L, df - 2.0L);
        auto walk = [&](long double from, long double to, bool falling) {
            long double previous = ChiSquareKernel(from);
            for (int i = 1; i <= 4000; ++i) {
                const long double t = from + (to - from) * i / 4000;
                const long double v = ChiSquareKernel(t);
                const bool ok = falling ? v <= previous * (1 + 1e-3L) + 4 * q
                                        : previous <= v * (1 + 1e-3L) + 4 * q;
                ASSERT_TRUE(ok && std::isfinite(v)) << "df " << df << " t " << t;
                previous = v;
            }
        };
        if (std::isfinite(shape.falls_from)) {
            EXPECT_EQ(shape.falls_from, mode) << df;
            walk(shape.falls_from + 1e-6L, shape.falls_until, true);
        }
        if (std::isfinite(shape.rises_until)) {
            EXPECT_LE(shape.rises_until, mode) << df;
            walk(1e-6L, shape.rises_until, false);
        }
        EXPECT_EQ(std::isfinite(shape.rises_until), df > 2) << df;
    }
    // Up to the mode for 1000 df; the power t^1499 of 3000 df overflows near 1960, below it.
    EXPECT_EQ(ChiSquareKernelSlopes(1000).rises_until, 998);
    EXPECT_LT(ChiSquareKernelSlopes(3000).rises_until, 1960);
    EXPECT_FALSE(std::isfinite(ChiSquareKernelSlopes(3000).falls_from));
}

// Negligible halves, on integrands that say where they only fall or only rise. Each case is
// one that a skip without its proof would get wrong, or one where the skip does the work.
std::atomic<std::uint64_t> g_calls{0};

long double Decay(long double t) {  // e^(−t/8): the halves far out vanish against the near ones
    g_calls.fetch_add(1, std::memory_order_relaxed);
    return std::exp(-t / 8);
}
long double TinySlowDecay(long double t) {  // every step negligible, yet the far halves count
    return 1e-30L / ((1 + t) * (1 + t));
}
long double TinySlowRise(long double t) {  // the same, mirrored: the left halves count
    return 1e-30L / ((4097 - t) * (4097 - t));
}
long double OverflowingDecay(long double t) {  // overflows below t ≈ 43.5: the first call faults
    return std::exp(11400 - t);
}
long double SlowFall(long double t) { return std::exp(-t / 8); }
long double SteepFall(long double t) { return std::exp(-2 * t); }
long double SlowRise(long double t) { return std::exp((t - 5000) / 8); }
long double SteepRise(long double t) { return std::exp(2 * (t - 5000)); }
long double Stairs(long double t) {  // large values falling in steps: halves too small to change
    return 1e30L * std::ldexp(1.0L, -static_cast<int>(std::floor(4 * t)));  // a sum, yet not
}  // negligible
long double Hump(long double t) {  // rises to 3000 and falls from there, tiny at both ends
    const long double z = (t - 3000) / 40;
    return std::exp(-z * z / 2);
}

TEST(NegligibleHalves, ChangeNothingThatThePlainOrderComputes) {
    struct TCase {
        const char* name;
        Integrand f;
        long double a, b, falls_from, rises_until;
    } cases[] = {
        {"decay", Decay, 0, 10000, 0, -INFINITY},
        {"decay_from_inside", Decay, 17.25L, 9000.5L, 0, -INFINITY},
        {"tiny_slow_decay", TinySlowDecay, 0, 4096, 0, -INFINITY},
        {"tiny_slow_rise", TinySlowRise, 0, 4096, -INFINITY, 4097},
        {"overflowing_decay", OverflowingDecay, 0, 20000, 0, -INFINITY},
        {"stairs", Stairs, 0, 64, 0, -INFINITY},
        {"hump", Hump, 0, 100000, 3000, 3000},
        {"hump_shifted", Hump, 1234.5L, 7777, 3000, 3000},
    };
    for (const TCase& c : cases) {
        TIntegrandShape shape;
        shape.falls_from = c.falls_from;
        shape.rises_until = c.rises_until;
        ExpectSkipsChangeNothing(
            [&](TIntegrationStats* stats, TIntegrationControl* control) {
                return Integrate(c.f, c.a, c.b, stats, control, &shape);
            },
            c.name);
    }
}

// The bound that stands in for a half not yet refined: never above what the half refines to,
// and not far below it where the mass sits next to the larger end.
TEST(NegligibleHalves, SiblingBoundIsBelowTheRefinedValue) {
    TIntegrandShape falls, rises, hump_rises, hump_falls;
    falls.falls_from = 0;
    rises.rises_until = 5000;
    hump_rises.rises_until = 3000;
    hump_falls.falls_from = 3000;
    struct TCase {
        Integrand f;
        const TIntegrandShape& shape;
        long double c, d;
        bool close;  // the bound within a factor 64
    } cases[] = {
        {SlowFall, falls, 2, 2000, true},
        {SlowFall, falls, 100, 100.5L, true},
        {SteepFall, falls, 2, 2000, false},
        {SteepFall, falls, 7, 9, false},
        {SlowRise, rises, 3000, 4999, true},
        {SlowRise, rises, 4990.25L, 4990.75L, true},
        {SteepRise, rises, 3000, 4999, false},
        {SteepRise, rises, 4996, 4998, false},
        // Across the peak: the unit just before the rise ends, or just after the fall begins.
        {Hump, hump_rises, 1000, 5000, false},
        {Hump, hump_falls, 1000, 5000, false},
    };
    for (const TCase& c : cases) {
        const long double refined = Integrate(c.f, c.c, c.d);
        const long double bound = detail::RefinedLowerBound(c.f, c.shape, c.c, c.d);
        EXPECT_GT(bound, 0) << c.c << " " << c.d;
        EXPECT_LE(bound, refined) << c.c << " " << c.d;
        if (c.close) {
            EXPECT_GT(64 * bound, refined) << c.c << " " << c.d;
        }
    }
    // None outside the stated shape.
    EXPECT_EQ(detail::RefinedLowerBound(SlowFall, hump_falls, 1000, 2000), 0);
    EXPECT_EQ(detail::RefinedLowerBound(SlowRise, hump_rises, 4000, 5000), 0);
}

TEST(NegligibleHalves, TakeTheWorkAwayFromTheFarTail) {
    TIntegrandShape shape;
    shape.falls_from = 0;
    TIntegrationControl control;
    control.threads = 1;
    TIntegrationStats stats;
    g_calls = 0;
    const long double skipping = Integrate(Decay, 0, 1e5L, &stats, &control, &shape);
    const std::uint64_t calls = g_calls.load();
    // 2^17 pieces in the plain order, 9 calls to a rule; only the first few hundred units of
    // the 10^5 carry anything.
    EXPECT_EQ(stats.pieces, std::uint64_t{1} << 17);
    EXPECT_LT(calls, 9 * stats.rules / 50);
    control.plain_order = true;
    g_calls = 0;
    EXPECT_EQ(Integrate(Decay, 0, 1e5L, nullptr, &control, &shape), skipping);
    EXPECT_EQ(g_calls.load(), 9 * stats.rules);
}

}  // namespace
}  // namespace chi2
