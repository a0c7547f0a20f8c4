// McNemar's, Bowker's and the exact McNemar test, the trend test, the Mantel–Haenszel tests,
// the 2×2 measures and the normal quantile against R and mpmath
// (tests/data/table_tests_reference.tsv, made by scripts/make_table_tests_reference.py); their
// refusals; strata read from one text; the binomial tail at 1/2 against exact sums.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "chi2/binomial.h"
#include "count_table.h"
#include "odds_ratio.h"
#include "paired_test.h"
#include "stratified_test.h"
#include "trend_test.h"

namespace {

using chi2::TCountTable;
using chi2::TTableProblem;
using chi2::TTestOptions;
using chi2::TTestResult;

// "a b/c d" as a table, its rows on lines 1, 2, …
TCountTable Table(const std::string& text) {
    // Rows are cut at '/', cells at white space: "1 2/3 4" gives counts {1, 2, 3, 4} stored row
    // after row, rows 2, columns 2 and lines {1, 2}.
    TCountTable table;
    std::istringstream rows(text);
    std::string row;
    while (std::getline(rows, row, '/')) {
        std::istringstream cells(row);
        std::string cell;
        int columns = 0;
        while (cells >> cell) {
            // strtold reads "2.5" and "1e12" alike but yields 0 for a word that is no number, so
            // the texts in the cases must be well formed.
            table.counts.push_back(std::strtold(cell.c_str(), nullptr));
            ++columns;
        }
        // The last row's width stands for the table, since each row overwrites it; the rows of a
        // text must be equally long for the flat counts to keep their places.
        table.columns = columns;
        table.lines.push_back(++table.rows);
    }
    return table;
}

// Each piece between '|' goes through Table on its own, so the row lines start again at 1 in each
// stratum.
std::vector<TCountTable> Strata(const std::string& text) {
    std::vector<TCountTable> strata;
    std::istringstream parts(text);
    std::string part;
    while (std::getline(parts, part, '|')) strata.push_back(Table(part));
    return strata;
}

// The numbers stay text until they are compared: "NA" must remain distinct from 0, and the digits
// are parsed at extended precision only then.
struct TReferenceRow {
    std::string test, name, table;
    std::map<std::string, std::string> options;
    std::string statistic, df, p, ln_p, estimate, lower, upper;
    int line = 0;
};

// A file that cannot be opened gives an empty list, not an error; the caller's check on the number
// of rows catches that.
std::vector<TReferenceRow> ReadRows() {
    std::ifstream in(CHI2_TABLE_TESTS_REFERENCE_FILE);
    std::vector<TReferenceRow> rows;
    std::string text;
    bool header = true;
    // The count advances in the loop header, so comments and blank lines passed over by `continue`
    // still count and `line` matches the place in the file.
    for (int number = 1; std::getline(in, text); ++number) {
        if (text.empty() || text[0] == '#') continue;
        if (header) {  // the column names
            header = false;
            continue;
        }
        std::istringstream fields(text);
        TReferenceRow row;
        std::string options;
        // The order of these pointers is the column order of the file. The options go to a local
        // string first because they are split once more below.
        for (std::string* field :
             {&row.test, &row.name, &options, &row.table, &row.statistic, &row.df, &row.p,
              &row.ln_p, &row.estimate, &row.lower, &row.upper})
            std::getline(fields, *field, '\t');
        std::istringstream pairs(options);
        std::string pair;
        // "correct=1;conf=0.95" becomes two entries; a piece without '=' is dropped, so a column
        // holding just a placeholder leaves the map empty.
        while (std::getline(pairs, pair, ';'))
            if (const auto eq = pair.find('='); eq != std::string::npos)
                row.options[pair.substr(0, eq)] = pair.substr(eq + 1);
        row.line = number;
        rows.push_back(row);
    }
    return rows;
}

// "NA" comes back as 0, since strtold finds no number in it; where that would matter the callers
// test for "NA" first.
long double Number(const std::string& text) {
    if (text == "Inf") return INFINITY;
    return std::strtold(text.c_str(), nullptr);
}

// Within `tolerance` of the reference, relative (absolute at 0); NA: nothing to compare.
void ExpectNear(long double got, const std::string& reference, long double tolerance,
                const char* what) {
    if (reference == "NA") return;
    const long double want = Number(reference);
    // A reference of 0 or infinity cannot be a divisor (infinity over infinity is NaN), so these
    // two must be met exactly.
    if (std::isinf(want) || want == 0) {
        EXPECT_EQ(got, want) << what;
        return;
    }
    // The error is relative: 4.000000000002 against 4 is off by 5e-13 and passes at 1e-12. A NaN
    // result fails, because no comparison with NaN holds.
    EXPECT_LE(std::fabs(got / want - 1), tolerance)
        << what << ": " << static_cast<double>(got) << " against " << reference;
}

// Keys missing from the row leave the defaults of TTestOptions in force, except `exact`, which is
// set either way.
TTestOptions OptionsOf(const TReferenceRow& row) {
    TTestOptions options;
    auto has = [&](const char* key) { return row.options.count(key) > 0; };
    if (has("correct")) options.correction = row.options.at("correct") == "1";
    options.exact = has("exact") && row.options.at("exact") == "1";
    if (has("conf")) options.conf_level = Number(row.options.at("conf"));
    if (has("alternative")) {
        const std::string& a = row.options.at("alternative");
        // Any word other than "less" and "greater" counts as two-sided.
        options.alternative = a == "less"      ? chi2::TAlternative::Less
                              : a == "greater" ? chi2::TAlternative::Greater
                                               : chi2::TAlternative::TwoSided;
    }
    if (has("scores")) {
        std::istringstream scores(row.options.at("scores"));
        // The loop ends at the first failed read, so "1 2 4" gives three scores. They are
        // separated by spaces because ';' already separates the options.
        for (long double s; scores >> s;) options.scores.push_back(s);
    }
    return options;
}

// Shared by the three kinds of test. A quantity that a test does not produce is "NA" in its row
// and is passed over, so one set of comparisons serves them all.
void ExpectTest(const TTestResult& result, const TReferenceRow& row) {
    constexpr long double kTolerance = 1e-12L;
    ExpectNear(result.statistic, row.statistic, kTolerance, "statistic");
    if (row.df != "NA") {
        EXPECT_EQ(result.df, Number(row.df));
    }
    // The p-value's digits where the extended range holds them; its logarithm everywhere.
    const long double p = Number(row.p);
    // A p-value too small for the extended range is read as 0 and skips this comparison. With ln p
    // = -20000, say, the logarithm is checked below and the p-value itself must then be exactly 0.
    if (p > 0) ExpectNear(result.p.value, row.p, kTolerance, "p");
    if (row.ln_p != "NA") {
        // The logarithm is held in two parts; only their sum is comparable with the reference.
        ExpectNear(result.p.log + result.p.log_lo, row.ln_p, kTolerance, "ln p");
        if (p == 0) {
            EXPECT_EQ(result.p.value, 0);
        }
    }
    ExpectNear(result.common_odds_ratio.estimate, row.estimate, kTolerance, "estimate");
    ExpectNear(result.common_odds_ratio.lower, row.lower, kTolerance, "lower");
    ExpectNear(result.common_odds_ratio.upper, row.upper, kTolerance, "upper");
}

TEST(TableTests, AgreeWithRAndMpmath) {
    const std::vector<TReferenceRow> rows = ReadRows();
    // An assertion that stops the test: with a missing or shortened file the loop would otherwise
    // pass after checking little or nothing.
    ASSERT_GE(rows.size(), 50u);
    // Counts the rows whose ln p lies below -709, where p is under the smallest normal double (ln
    // 2.2e-308 is about -708.4). The closing check keeps at least eight such rows in the data.
    int beyond_double = 0;
    for (const TReferenceRow& row : rows) {
        SCOPED_TRACE("line " + std::to_string(row.line) + ": " + row.test + " " + row.name);
        if (row.ln_p != "NA" && Number(row.ln_p) < -709) ++beyond_double;
        if (row.test == "mcnemar") {
            const TTestResult result = chi2::RunMcNemarTest(Table(row.table), OptionsOf(row));
            EXPECT_EQ(result.kind, chi2::TTestKind::Symmetry);
            ExpectTest(result, row);
            // This row must leave exactly one note with its result; the notes of other rows are
            // not looked at.
            if (row.name == "bowker-empty-pair") {
                EXPECT_EQ(result.notes.size(), 1u);
            }
        } else if (row.test == "trend") {
            const TTestResult result = chi2::RunTrendTest(Table(row.table), OptionsOf(row));
            EXPECT_EQ(result.kind, chi2::TTestKind::Trend);
            ExpectTest(result, row);
        } else if (row.test == "strata") {
            const std::vector<TCountTable> strata = Strata(row.table);
            const TTestResult result = chi2::RunStratifiedTest(strata, OptionsOf(row));
            EXPECT_EQ(result.kind, chi2::TTestKind::Strata);
            EXPECT_EQ(result.strata, static_cast<int>(strata.size()));
            ExpectTest(result, row);
            // A correction counts as applied only when it was asked for and the strata are 2×2.
            // The first stratum's shape can speak for all, since strata of different shapes are
            // refused.
            EXPECT_EQ(result.corrected,
                      row.options.count("correct") && row.options.at("correct") == "1" &&
                          strata.front().rows == 2 && strata.front().columns == 2);
        } else if (row.test == "odds_ratio" || row.test == "relative_risk") {
            const TCountTable t = Table(row.table);
            // The cells are passed row by row. "conf" and "adjusted" must be present in these
            // rows, as `at` throws on a missing key.
            const chi2::TTwoByTwoMeasures m = chi2::TwoByTwoMeasures(
                t.At(0, 0), t.At(0, 1), t.At(1, 0), t.At(1, 1), Number(row.options.at("conf")));
            EXPECT_EQ(m.zero_cell_adjusted, row.options.at("adjusted") == "1");
            // One call yields both measures with their limits; the row's test name picks the one
            // to compare.
            const chi2::TEstimate& e = row.test == "odds_ratio" ? m.odds_ratio : m.relative_risk;
            ExpectNear(e.estimate, row.estimate, 1e-12L, "estimate");
            ExpectNear(e.lower, row.lower, 1e-12L, "lower");
            ExpectNear(e.upper, row.upper, 1e-12L, "upper");
        } else if (row.test == "normal_quantile") {
            // R's qnorm has a double's digits; mpmath's rows the extended precision's.
            // R's p is a double, which its 17 digits give back exactly (near 1/2 and 1 the
            // quantile is sensitive to the digits beyond).
            const bool from_r = row.name.rfind("qnorm-", 0) == 0;
            const long double p = Number(row.options.at("p"));
            // The cast gives the function the same argument that R had: the double nearest 0.1 is
            // about 5.6e-18 above it, while the extended number is much closer. The tolerance
            // follows the digits of the source.
            ExpectNear(chi2::NormalQuantile(from_r ? static_cast<double>(p) : p), row.estimate,
                       from_r ? 1e-13L : 1e-17L, "z");
        } else {
            // A test name without a branch fails here, so rows of a new kind cannot go unchecked.
            ADD_FAILURE() << "unknown test " << row.test;
        }
    }
    EXPECT_GE(beyond_double, 8);
}

// Under symmetry a cell expects the mean of itself and its mirror; the residuals across the
// diagonal are opposite, and their squares add up to the uncorrected statistic.
TEST(TableTests, McNemarCellsUnderSymmetry) {
    const TCountTable table = Table("35 12 4 1/7 40 9 3/2 4 28 11/0 1 5 19");
    TTestOptions options;
    options.correction = false;
    const TTestResult result = chi2::RunMcNemarTest(table, options);
    // Stops the test on a wrong size, because the loops below index all sixteen cells.
    ASSERT_EQ(result.expected.size(), 16u);
    long double squares = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const long double e = result.expected[i * 4 + j], r = result.residuals[i * 4 + j];
            // The cells 12 and 7 across the diagonal both expect 9.5, and the two must agree to
            // the last bit.
            EXPECT_EQ(e, result.expected[j * 4 + i]);
            // On the diagonal this asks for r == -r, so the residual there must be 0.
            EXPECT_EQ(r, -result.residuals[j * 4 + i]);
            if (i == j) {
                EXPECT_EQ(e, table.At(i, i));
            }
            // Each mirrored pair enters once, from above the diagonal. The pair 12 and 7
            // contributes (12 - 7)²/(12 + 7) = 25/19, about 1.316.
            if (i < j) squares += r * r;
        }
    EXPECT_NEAR(static_cast<double>(squares / result.statistic), 1, 1e-15);
    options.keep_cells = false;
    EXPECT_TRUE(chi2::RunMcNemarTest(table, options).expected.empty());
}

// `design` picks the function to run; `problem` and, unless it is 0, `line` are what the thrown
// error must carry.
struct TRefusal {
    const char* what;
    chi2::TTestDesign design;
    std::string table;  // strata by '|'
    TTestOptions options;
    TTableProblem problem;
    int line = 0;  // the line the error names, where it names one
};

// Takes a lambda without captures, which converts to a function pointer, so that a case can state
// its one changed option inside the list.
TTestOptions With(void (*set)(TTestOptions&)) {
    TTestOptions options;
    set(options);
    return options;
}

TEST(TableTests, RefusalsCarryTheirProblem) {
    using chi2::TTestDesign;
    const TTestOptions plain;
    const TTestOptions exact = With([](TTestOptions& o) { o.exact = true; });
    // Several cases sit at the edge of a formula. A stratum "1 0/0 0" has a total of 1, and the
    // variance divides by the total less one; "1 2/0 0" has an empty row, so its variance is 0.
    // The 3×3 case with counts only on the diagonal leaves no pair to compare.
    const std::vector<TRefusal> cases = {
        {"not square", TTestDesign::Paired, "1 2 3/4 5 6", plain, TTableProblem::NotSquare},
        {"exact 3x3", TTestDesign::Paired, "1 2 3/4 5 6/7 8 9", exact, TTableProblem::ExactShape},
        {"no discordant", TTestDesign::Paired, "5 0/0 7", plain, TTableProblem::NoDiscordant},
        {"no discordant 3x3", TTestDesign::Paired, "5 0 0/0 7 0/0 0 1", plain,
         TTableProblem::NoDiscordant},
        {"exact, not whole", TTestDesign::Paired, "1 2.5/3 4", exact, TTableProblem::NotWhole},
        {"exact, too many near an even split", TTestDesign::Paired, "1 1e12/1e12 1", exact,
         TTableProblem::ExactTooLarge},
        {"trend 3 rows", TTestDesign::Trend, "1 2 3/4 5 6/7 8 9", plain, TTableProblem::TrendShape},
        {"trend 1 column", TTestDesign::Trend, "1/2", plain, TTableProblem::TrendShape},
        {"trend scores", TTestDesign::Trend, "1 2 3/4 5 6", With([](TTestOptions& o) {
             // Two scores for three columns.
             o.scores = {1, 2};
         }),
         TTableProblem::ScoreCount},
        {"trend equal scores", TTestDesign::Trend, "1 2 3/4 5 6", With([](TTestOptions& o) {
             // Equal scores have no spread, and a trend cannot be measured against them.
             o.scores = {2, 2, 2};
         }),
         TTableProblem::EqualScores},
        {"trend scores equal where observed", TTestDesign::Trend, "1 2 0/4 5 0",
         With([](TTestOptions& o) {
             // The third column holds no counts, so its differing score 3 carries no weight and
             // only the equal scores 2 and 2 remain.
             o.scores = {2, 2, 3};
         }),
         TTableProblem::EqualScores},
        {"trend no successes", TTestDesign::Trend, "0 0 0/4 5 6", plain, TTableProblem::ZeroRow, 1},
        {"one stratum", TTestDesign::Strata, "1 2/3 4", plain, TTableProblem::FewStrata},
        {"strata shapes", TTestDesign::Strata, "1 2/3 4|1 2 3/4 5 6", plain,
         TTableProblem::StrataShape, 1},
        {"strata of one column", TTestDesign::Strata, "1/3|1/4", plain, TTableProblem::StrataShape,
         1},
        {"small stratum", TTestDesign::Strata, "1 2/3 4|1 0/0 0|5 6/7 8", plain,
         TTableProblem::SmallStratum, 1},
        {"2x2 strata, no variance", TTestDesign::Strata, "1 2/0 0|0 0/3 4", plain,
         TTableProblem::Singular},
        {"generalized, an empty column", TTestDesign::Strata, "1 0 2/3 0 4/5 0 6|2 0 1/1 0 3/4 0 2",
         plain, TTableProblem::Singular},
    };
    for (const TRefusal& c : cases) {
        SCOPED_TRACE(c.what);
        // The failure after the calls is reached only when nothing was thrown; an exception of
        // another type passes this handler and fails the test through GoogleTest.
        try {
            if (c.design == TTestDesign::Paired)
                chi2::RunMcNemarTest(Table(c.table), c.options);
            else if (c.design == TTestDesign::Trend)
                chi2::RunTrendTest(Table(c.table), c.options);
            else
                chi2::RunStratifiedTest(Strata(c.table), c.options);
            ADD_FAILURE() << "no error";
        } catch (const chi2::ETableError& error) {
            EXPECT_EQ(error.Problem(), c.problem) << error.Message();
            if (c.line) {
                EXPECT_EQ(error.Line(), c.line) << error.Message();
            }
        }
    }
}

// The strata's errors name the line of the text where the stratum at fault starts.
TEST(TableTests, StratumErrorsNameTheirLine) {
    const std::vector<TCountTable> strata =
        chi2::ReadStrata("1 2\n3 4\n\n5 6\n7 8\n\n# third\n1 0\n0 0\n", chi2::TTableFormat{});
    try {
        chi2::RunStratifiedTest(strata, TTestOptions{});
        ADD_FAILURE() << "no error";
    } catch (const chi2::ETableError& error) {
        EXPECT_EQ(error.Problem(), TTableProblem::SmallStratum);
        EXPECT_EQ(error.Line(), 8);
        EXPECT_EQ(error.Message().rfind("line 8: stratum 3 ", 0), 0u) << error.Message();
    }
}

TEST(TableTests, ReadStrataSplitsAtBlankAndCommentLines) {
    // In each expected list the outer index is the stratum. The cases also fix that a run of blank
    // lines, or blank lines at the start or end, adds no empty stratum.
    const struct {
        const char* what;
        const char* text;
        std::vector<std::vector<long double>> counts;
        std::vector<std::vector<int>> lines;
        // Empty where the text has no labels; each stratum brings its own header.
        std::vector<std::vector<std::string>> column_labels, row_labels;
    } cases[] = {
        {"blank lines",
         "1 2\n3 4\n\n\n5 6\n7 8\n",
         {{1, 2, 3, 4}, {5, 6, 7, 8}},
         {{1, 2}, {5, 6}},
         {{}, {}},
         {{}, {}}},
        {"comment lines and CRLF",
         "# men\r\n1 2\r\n3 4\r\n# women\r\n5 6\r\n7 8 # last\r\n",
         {{1, 2, 3, 4}, {5, 6, 7, 8}},
         {{2, 3}, {5, 6}},
         {{}, {}},
         {{}, {}}},
        {"a header and labels per stratum",
         ",Cured,Died\nNone,0,6\nLate,0,5\n\n,Cured,Died\nNone,3,3\nLate,0,6\n\n",
         {{0, 6, 0, 5}, {3, 3, 0, 6}},
         {{2, 3}, {6, 7}},
         {{"Cured", "Died"}, {"Cured", "Died"}},
         {{"None", "Late"}, {"None", "Late"}}},
        {"one table", "\n\n1 2 3\n4 5 6\n", {{1, 2, 3, 4, 5, 6}}, {{3, 4}}, {{}}, {{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TCountTable> strata = chi2::ReadStrata(c.text, chi2::TTableFormat{});
        // Must stop on a wrong count, because `k` also indexes the expected lists.
        ASSERT_EQ(strata.size(), c.counts.size());
        for (std::size_t k = 0; k < strata.size(); ++k) {
            EXPECT_EQ(strata[k].counts, c.counts[k]);
            EXPECT_EQ(strata[k].lines, c.lines[k]);
            EXPECT_EQ(strata[k].column_labels, c.column_labels[k]);
            EXPECT_EQ(strata[k].row_labels, c.row_labels[k]);
        }
    }
}

TEST(TableTests, ReadStrataErrorsNameTheLineOfTheWholeText) {
    const struct {
        const char* text;
        TTableProblem problem;
        // Both count from 1, and 0 means that the error names none. For a short row the column is
        // that of the first missing cell: "7" under "5 6" gives column 2.
        int line, column;
    } cases[] = {
        {"1 2\n3 4\n\n5 6\n7 x\n", TTableProblem::NotANumber, 5, 2},
        {"1 2\n3 4\n# next\n5 6\n7\n", TTableProblem::Ragged, 5, 2},
        {"a,b\n1,2\n\n\nc,d,e\n1,2\n", TTableProblem::HeaderLength, 5, 0},
        {"\n# nothing\n\n", TTableProblem::NoCounts, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            chi2::ReadStrata(c.text, chi2::TTableFormat{});
            ADD_FAILURE() << "no error";
        } catch (const chi2::ETableError& error) {
            EXPECT_EQ(error.Problem(), c.problem) << error.Message();
            EXPECT_EQ(error.Line(), c.line) << error.Message();
            EXPECT_EQ(error.Column(), c.column) << error.Message();
        }
    }
}

// P(X ≤ k) against the exact sum 2^-n·Σ C(n, j), which an extended number holds for n ≤ 62,
// across every k of n up to 62 (the complement's branch included), and the two-sided p-value.
TEST(TableTests, BinomialHalfTailIsTheExactSum) {
    for (int n = 0; n <= 62; ++n) {
        std::uint64_t choose = 1, sum = 0;  // C(n, k), Σ_{j≤k} C(n, j)
        for (int k = 0; k <= n; ++k) {
            sum += choose;
            // The sum is at most 2^62, so it fits the 64-bit significand and the scaling by a
            // power of two is exact. For n = 4, k = 1 it is 5/16 = 0.3125.
            const long double exact = std::ldexp(static_cast<long double>(sum), -n);
            const chi2::TProbability p = chi2::BinomialHalfTail(k, n);
            // About four units of the extended precision, whose step at 1 is 2^-63, or 1.1e-19.
            EXPECT_LE(std::fabs(p.value / exact - 1), 4e-19L) << "k " << k << " of " << n;
            // The allowance grows with the size of the logarithm: 1e-18 where the tail is 1, about
            // 4.4e-17 where it is 2^-62.
            EXPECT_LE(std::fabs((p.log + p.log_lo) - std::log(exact)),
                      1e-18L * (1 - std::log(exact)))
                << "k " << k << " of " << n;
            // Below the middle the two tails are mirror images without a common term, so the
            // p-value is twice one of them: 0.625 for k = 1 of 4. At k = 2 doubling would count
            // the middle term twice and give 1.375.
            if (2 * k < n) {
                const long double two = chi2::BinomialHalfTwoSided(k, n).value;
                EXPECT_LE(std::fabs(two / (2 * exact) - 1), 4e-19L) << "k " << k << " of " << n;
            }
            // C(n, k)·(n - k) is divisible by k + 1, so no remainder is lost. The product peaks
            // near 1.44e19 for n = 62, just under 2^64 = 1.84e19; n = 63 would overflow. At k = n
            // it becomes 0.
            choose = choose * static_cast<std::uint64_t>(n - k) / static_cast<std::uint64_t>(k + 1);
        }
    }
}

}  // namespace
