// The chi-square tests of a table of counts where extended arithmetic alone would lose the
// statistic: cross products beyond 2^64, and G where observed is near expected (the tables of
// counts up to 10^4932 against exact rationals are in table_test_cli.py).
#include <gtest/gtest.h>

#include <cmath>

#include "contingency.h"
#include "count_table.h"

namespace {

using chi2::ReadCountTable;

TEST(Contingency, TwoByTwoCrossProductIsExactForLargeCounts) {
    // ad − bc = (10^12 + 3)·(10^12 + 1) − 10^24 = 4·10^12 + 3: the products, some 10^24, are
    // beyond 2^64 and lose it when rounded. Pearson's statistic is n·(ad − bc)²/(R1·R2·C1·C2).
    const chi2::TCountTable table =
        ReadCountTable("1000000000003 1000000000000\n1000000000000 1000000000001\n", '.');
    chi2::TTestOptions options;
    options.correction = false;
    const chi2::TTestResult result = chi2::RunTableTest(table, options);
    // The exact value, from Python's fractions.
    const long double want = 3.99999999999400000000001025e-12L;
    EXPECT_LE(std::fabs(result.statistic - want), 1e-17L * want)
        << static_cast<double>(result.statistic);
}

TEST(Contingency, LikelihoodRatioKeepsItsDigitsWhereObservedIsNearExpected) {
    // G = 2·Σ O·ln(O/E) cancels almost entirely here; summed as terms ≥ 0 it does not.
    // 2·Σ O·ln(O/E) for O = (10^6 + 1, 10^6 − 1), E = 10^6: 2·(ln(1 − 10^-12)·… ) ≈ 2·10^-6.
    chi2::TCountTable table = ReadCountTable("1000001 999999\n", '.');
    chi2::TTestOptions options;
    options.method = chi2::TTestMethod::LikelihoodRatio;
    const chi2::TTestResult result = chi2::RunTableTest(table, options);
    // 2·[(N+1)·ln(1 + 1/N) + (N−1)·ln(1 − 1/N)] = 2·Σ_{j≥1} 1/(j(2j−1)·N^(2j−1))·… : the series
    // 2/N·(1 + 1/(6N²) + …) with N = 10^6, here to 20 digits.
    const long double want = 2e-6L * (1 + 1.0L / 6e12L);
    EXPECT_NEAR(result.statistic, want, want * 1e-17L);
}

}  // namespace
