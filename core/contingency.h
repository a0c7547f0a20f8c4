// Tests from a table of counts: independence (homogeneity) of an r×c table, goodness of fit of
// one row or column, Fisher's exact test of any table, and, by design (TTestDesign), McNemar's
// and Bowker's tests (paired_test.h), the trend test (trend_test.h) and strata
// (stratified_test.h).
//
//   independence    E_ij = R_i·C_j/n, df = (r − 1)(c − 1)
//   goodness of fit E_i = n·p_i (p given, divided by its sum; or all equal), df = k − 1
//   Pearson         X² = Σ (O − E)²/E; a 2×2 table with Yates' correction
//                   X² = Σ (|O − E| − h)²/E, h = min(1/2, |O − E|) (as R's chisq.test)
//   likelihood ratio G = 2·Σ O·ln(O/E), summed as 2·Σ E·((1 + u)·ln(1 + u) − u), u = O/E − 1,
//                   whose terms are all ≥ 0 (Σ(O − E) = 0), by a series where |u| < 1/10
//   p-value         P(X2 ≥ statistic) for df, in closed form (closed_form_tails.h), also far
//                   below 10^-4950; or by Monte Carlo (table_simulation.h)
//   Fisher          2×2: two-sided as R's fisher.test (fisher.h), or one tail, with the
//                   conditional MLE of the odds ratio and its exact interval
//                   (fisher_odds_ratio.h); r×c: two-sided (fisher_table.h)
//   2×2 measures    the sample odds ratio and relative risk with Wald intervals (odds_ratio.h)
//   Cramér's V      √(X²/(n·(min(r, c) − 1))) from Pearson's uncorrected statistic, whatever the
//                   method (as SciPy's association())
//   residuals       standardized: (O − E)/√(E·(1 − R_i/n)·(1 − C_j/n)), or (O − E)/√(n·p·(1 − p))
//                   for goodness of fit (R's stdres)
//
// Every sum of counts is exact (an expansion, expansion.h), and each deviation O − E is formed
// as O·n − R·C (O·S − n·w) from them without rounding, its size kept apart from its digits: so
// the statistic has 15 digits for any table within the extended range, however large its
// counts or near it is to independence. The terms, all ≥ 0, are summed with their rounding
// errors carried. Counts need not be whole, except for Fisher's test.
//
// References: Agresti (2002), Categorical Data Analysis, 2nd ed., ch. 3 (X², G², standardized
// residuals); F. Yates (1934), "Contingency tables involving small numbers and the χ² test",
// J. R. Stat. Soc. Suppl. 1, 217–235; H. Cramér (1946), Mathematical Methods of Statistics,
// p. 282 (V); J. R. Shewchuk (1997), Discrete Comput. Geom. 18 (the exact sums).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "count_table.h"
#include "chi2/hypothesis.h"
#include "chi2/probability.h"

namespace chi2 {

enum class TTestMethod { Pearson, LikelihoodRatio, Fisher };
// What the test asks of the table: Independence and GoodnessOfFit follow from its shape (one
// row or column: goodness of fit); Symmetry is McNemar's test of a paired 2×2 table or Bowker's
// of a k×k one; Trend the Cochran–Armitage test of a 2×k table; Strata the Cochran–Mantel–
// Haenszel test of K tables of one shape.
enum class TTestKind { Independence, GoodnessOfFit, Symmetry, Trend, Strata };
// The test asked for: Table is independence or goodness of fit, by the table's shape.
enum class TTestDesign { Table, Paired, Trend, Strata };

// A Monte Carlo p-value: B random tables (or samples) under the null hypothesis, drawn from
// streams derived from the seed, so that the same seed gives the same p whatever the threads.
struct TSimulation {
    bool on = false;
    std::uint64_t replicates = 100000;
    std::uint64_t seed = 0;
};

struct TTestOptions {
    TTestMethod method = TTestMethod::Pearson;
    bool correction = true;             // Yates' for a 2×2 table with Pearson's statistic, and
                                        // McNemar's and Mantel–Haenszel's of 2×2 tables
    std::vector<long double> expected;  // goodness of fit: proportions or counts; empty: equal
    bool keep_cells = true;             // the expected counts and residuals in the result
    TTestDesign design = TTestDesign::Table;
    TAlternative alternative = TAlternative::TwoSided;  // Fisher's test of a 2×2 table,
                                                        // Mantel–Haenszel's of 2×2×K
    long double conf_level = 0.95L;   // the odds ratios' and the relative risk's intervals
    bool exact = false;               // McNemar: the binomial test on the discordant pairs
    std::vector<long double> scores;  // trend: one per column; empty: 1, 2, …, k
    TSimulation simulation;
};

// Where the chi-square approximation is doubtful: expected counts below 5 in more than 20 % of
// the cells, or below 1 in any.
struct TSmallExpected {
    int below5 = 0, below1 = 0, cells = 0;
    bool Doubtful() const { return below1 > 0 || below5 * 5 > cells; }
};

struct TTestResult {
    TTestKind kind = TTestKind::Independence;
    TTestMethod method = TTestMethod::Pearson;
    bool corrected = false;        // Yates' correction applied
    long double statistic = 0;     // not for Fisher's test
    long double df = 0;            // not for Fisher's test
    TProbability p;                // the p-value
    long double n = 0;             // the observations
    long double cramers_v = 0;     // independence only
    TSmallExpected small;          // for the chi-square methods; none for Fisher's test
    bool fisher_possible = false;  // whole counts (within reach for 2×2): Fisher's test applies
    int rows = 0, columns = 0;     // the table's shape, which the two below share
    std::vector<long double> expected, residuals;  // row by row; none unless kept

    TAlternative alternative = TAlternative::TwoSided;
    long double conf_level = 0.95L;
    bool exact = false;           // McNemar's test as a binomial test
    TEstimate odds_ratio;         // Fisher's test of a 2×2 table: the conditional MLE, exact CI
    TEstimate sample_odds_ratio;  // every 2×2 table: ad/bc, Wald interval on the log scale
    TEstimate relative_risk;      // every 2×2 table: (a/(a + b))/(c/(c + d)), likewise
    bool zero_cell_adjusted = false;  // 0.5 added to every cell for the two above
    TEstimate common_odds_ratio;      // Mantel–Haenszel's of 2×2×K tables
    int strata = 0;                   // the tables of a stratified test
    std::vector<long double> scores;  // the trend test's scores
    bool simulated = false;           // p by Monte Carlo, and then:
    std::uint64_t replicates = 0, seed = 0;
    long double monte_carlo_se = 0;  // the standard error of the simulated p
    std::vector<std::string> notes;  // sentences without a full stop, on how it was computed
};

// The test for the table. ETableError for a table it cannot be done on: a single cell, a row
// or column of zeros (an expected count of 0), no observations, proportions of the wrong
// length or with an expected count of 0, Fisher's test on one row or column, on counts that
// are not whole or beyond its bound of work (FisherWithinReach, fisher.h; kFisherTableWorkLimit,
// fisher_table.h), a one-sided alternative but for Fisher's test of a 2×2 table, sums beyond
// the extended range.
// Options.design other than Table goes to the test of that design (paired_test.h,
// trend_test.h); Strata is RunStratifiedTest's (stratified_test.h). A simulation or a large
// Fisher test reports to control and stops with ECancelled when it is cancelled.
TTestResult RunTableTest(const TCountTable& table, const TTestOptions& options,
                         TWorkControl* control = nullptr);

}  // namespace chi2
