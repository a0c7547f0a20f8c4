// The crosstab's cell statistics and the test's conclusion against R's chisq.test and qchisq
// (tests/data/cell_statistics_reference.tsv): a 3×3 table of independence and Mendel's peas,
// a goodness of fit of one row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cell_reference.h"
#include "cell_statistics.h"
#include "contingency.h"
#include "count_table.h"
#include "test_conclusion.h"

namespace {

using chi2::TCellStatistic;

struct TTested {
    chi2::TCountTable table;
    chi2::TTestResult result;
};

TTested Tested(const chi2::TTableReference& reference,
               chi2::TTestMethod method = chi2::TTestMethod::Pearson) {
    std::string text = reference.counts;
    std::replace(text.begin(), text.end(), '/', '\n');
    TTested tested{chi2::ReadCountTable(text, '.'), {}};
    chi2::TTestOptions options;
    options.method = method;
    if (!reference.proportions.empty())
        options.expected = chi2::ReadProportions(reference.proportions, '.');
    tested.result = chi2::RunTableTest(tested.table, options);
    return tested;
}

const std::map<std::string, chi2::TTableReference>& Reference() {
    static const auto tables = chi2::ReadCellReference();
    return tables;
}

TEST(CellStatistics, ReferenceHasTheTables) {
    for (const char* name : {"degree-religion", "mendel-peas"}) {
        ASSERT_TRUE(Reference().count(name)) << name;
        const chi2::TTableReference& table = Reference().at(name);
        const TTested tested = Tested(table);
        EXPECT_EQ(table.cells.size(),
                  static_cast<std::size_t>(tested.table.rows + 1) * (tested.table.columns + 1))
            << name;
        EXPECT_EQ(table.conclusions.size(), 2u) << name;
    }
}

// Every statistic of every cell and total, and where none is (NA in R's file, NaN here).
TEST(CellStatistics, EveryCellAndTotalAsR) {
    const char* names[] = {"observed", "expected",     "row %",   "column %",
                           "total %",  "contribution", "Pearson", "standardized"};
    for (const auto& [name, reference] : Reference()) {
        const TTested tested = Tested(reference);
        const chi2::TCellStatistics s = chi2::ComputeCellStatistics(tested.table, tested.result);
        ASSERT_EQ(s.rows, tested.table.rows);
        for (const chi2::TCellReference& cell : reference.cells)
            for (int k = 0; k < chi2::kCellStatistics; ++k) {
                const long double got =
                    s.At(static_cast<TCellStatistic>(k), cell.row - 1, cell.column - 1);
                const long double want = cell.values[k];
                SCOPED_TRACE(name + " line " + std::to_string(cell.line) + " " + names[k]);
                if (std::isnan(want)) {
                    EXPECT_TRUE(std::isnan(got)) << static_cast<double>(got);
                } else {
                    // R's doubles, some rounded a few times: 1e-13 of the value's size.
                    EXPECT_NEAR(static_cast<double>(got), static_cast<double>(want),
                                1e-13 * std::max(1.0L, std::fabs(want)));
                }
            }
    }
}

// The standardized residuals are the test's own, not computed again another way.
TEST(CellStatistics, StandardizedResidualsAreTheTests) {
    for (const auto& [name, reference] : Reference()) {
        const TTested tested = Tested(reference);
        const chi2::TCellStatistics s = chi2::ComputeCellStatistics(tested.table, tested.result);
        for (int r = 0; r < s.rows; ++r)
            for (int c = 0; c < s.columns; ++c)
                EXPECT_EQ(s.At(TCellStatistic::StandardizedResidual, r, c),
                          tested.result.residuals[static_cast<std::size_t>(r) * s.columns + c])
                    << name;
    }
}

// The contributions add up to Pearson's statistic without Yates' correction; here a 2×2 table,
// where the test reports the corrected one, and the likelihood ratio.
TEST(CellStatistics, ContributionsAddUpToUncorrectedPearson) {
    const chi2::TCountTable table = chi2::ReadCountTable("12 5\n3 4\n", '.');
    chi2::TTestOptions options;
    options.correction = false;
    const long double pearson = chi2::RunTableTest(table, options).statistic;
    for (chi2::TTestMethod method : {chi2::TTestMethod::Pearson, chi2::TTestMethod::LikelihoodRatio,
                                     chi2::TTestMethod::Fisher}) {
        options.method = method;
        options.correction = true;
        const chi2::TTestResult result = chi2::RunTableTest(table, options);
        const chi2::TCellStatistics s = chi2::ComputeCellStatistics(table, result);
        EXPECT_NEAR(static_cast<double>(s.At(TCellStatistic::Contribution, 2, 2)),
                    static_cast<double>(pearson), 1e-15 * static_cast<double>(pearson));
        EXPECT_TRUE(s.Has(TCellStatistic::RowPercent) && s.Has(TCellStatistic::ColumnPercent));
    }
}

// A goodness of fit of one column has row % nowhere; one of one row, column % nowhere.
TEST(CellStatistics, OneWayTablesHaveOnlyTheirPercentages) {
    struct {
        const char* text;
        bool row_percent, column_percent;
    } const cases[] = {{"20 15 25\n", true, false}, {"20\n15\n25\n", false, true}};
    for (const auto& c : cases) {
        const chi2::TCountTable table = chi2::ReadCountTable(c.text, '.');
        const chi2::TCellStatistics s =
            chi2::ComputeCellStatistics(table, chi2::RunTableTest(table, {}));
        EXPECT_EQ(s.Has(TCellStatistic::RowPercent), c.row_percent) << c.text;
        EXPECT_EQ(s.Has(TCellStatistic::ColumnPercent), c.column_percent) << c.text;
        EXPECT_NEAR(static_cast<double>(s.At(TCellStatistic::TotalPercent, 0, 0)), 100.0 * 20 / 60,
                    1e-13);
    }
}

TEST(TestConclusion, CriticalValueAndDecisionAsR) {
    for (const auto& [name, reference] : Reference()) {
        const TTested tested = Tested(reference);
        for (const chi2::TConclusionReference& c : reference.conclusions) {
            SCOPED_TRACE(name + " alpha " + c.alpha);
            const chi2::TConclusion conclusion = chi2::Conclude(tested.result, std::stold(c.alpha));
            ASSERT_TRUE(conclusion.has_critical);
            EXPECT_NEAR(static_cast<double>(conclusion.critical), static_cast<double>(c.critical),
                        1e-13 * static_cast<double>(c.critical));
            EXPECT_EQ(conclusion.reject, c.reject);
            // The statistic reaches the critical value exactly where p ≤ α.
            EXPECT_EQ(tested.result.statistic >= conclusion.critical, c.reject);
        }
    }
}

// Fisher's test has no critical value; p is compared with α, p = α rejecting.
TEST(TestConclusion, FisherComparesPWithAlphaOnly) {
    const chi2::TCountTable table = chi2::ReadCountTable("3 1\n1 3\n", '.');
    chi2::TTestOptions options;
    options.method = chi2::TTestMethod::Fisher;
    const chi2::TTestResult result = chi2::RunTableTest(table, options);
    const long double p = result.p.value;
    struct {
        long double alpha;
        bool reject;
    } const cases[] = {{p, true}, {p * (1 - 1e-12L), false}, {std::fmin(0.999L, 2 * p), true}};
    for (const auto& c : cases) {
        const chi2::TConclusion conclusion = chi2::Conclude(result, c.alpha);
        EXPECT_FALSE(conclusion.has_critical);
        EXPECT_EQ(conclusion.reject, c.reject) << static_cast<double>(c.alpha);
    }
}

// Where p is not the chi-square tail of a statistic, p alone is compared: no critical value is
// sought (the exact McNemar test has df 0, where one would not converge).
TEST(TestConclusion, ExactAndSimulatedPsHaveNoCriticalValue) {
    const chi2::TCountTable table = chi2::ReadCountTable("794 150\n86 570\n", '.');
    chi2::TTestOptions exact;
    exact.design = chi2::TTestDesign::Paired;
    exact.exact = true;
    chi2::TTestOptions simulated;
    simulated.simulation.on = true;
    simulated.simulation.replicates = 999;
    for (const chi2::TTestOptions& options : {exact, simulated}) {
        const chi2::TTestResult result = chi2::RunTableTest(table, options);
        const chi2::TConclusion conclusion = chi2::Conclude(result, 0.05L);
        EXPECT_FALSE(conclusion.has_critical);
        EXPECT_EQ(conclusion.reject, result.p.value <= 0.05L);
    }
    const chi2::TConclusion chi_square = chi2::Conclude(chi2::RunTableTest(table, {}), 0.05L);
    EXPECT_TRUE(chi_square.has_critical);
}

}  // namespace
