/*
 * Validates a two-row table and its column scores, then reduces them to a single statistic whose
 * upper chi-square tail is the p-value. One pass over the columns gathers the totals and the
 * weighted score sum; a second measures deviations from the mean score, which needs those sums
 * complete. Bad input leaves through ETableError, and the checks are ordered so that each divisor
 * is tested before it is used.
 */
#include "trend_test.h"

#include <cmath>
#include <string>

#include "chi2/closed_form_tails.h"

namespace chi2 {

TTestResult RunTrendTest(const TCountTable& table, const TTestOptions& options) {
    if (table.rows != 2 || table.columns < 2)
        throw ETableError(TTableProblem::TrendShape, 0, 0,
                          "the trend test is for a table of 2 rows (successes and failures) and "
                          "at least 2 ordered columns, not " +
                              std::to_string(table.rows) + " rows and " +
                              std::to_string(table.columns) + " columns");
    const int k = table.columns;
    // A copy, so that defaults can be filled in and the result can report the scores actually
    // used.
    std::vector<long double> scores = options.scores;
    if (scores.empty())
        for (int j = 0; j < k; ++j) scores.push_back(j + 1);
    // Must precede the sums below, which index scores by column.
    if (static_cast<int>(scores.size()) != k)
        throw ETableError(
            TTableProblem::ScoreCount, 0, 0,
            std::to_string(scores.size()) + " scores for " + std::to_string(k) + " columns");
    for (long double s : scores)
        if (!std::isfinite(s))
            throw ETableError(TTableProblem::ScoreCount, 0, 0, "a score that is not a number");

    TTestResult result;
    result.kind = TTestKind::Trend;
    result.method = TTestMethod::Pearson;
    result.rows = 2;
    result.columns = k;
    result.scores = scores;
    long double x = 0, n = 0, sn = 0;  // Σ x_j, N = Σ n_j, Σ n_j·s_j
    std::vector<long double> totals(k);
    for (int j = 0; j < k; ++j) {
        totals[j] = table.At(0, j) + table.At(1, j);
        x += table.At(0, j);
        n += totals[j];
        sn += totals[j] * scores[j];
    }
    // Finite scores can still overflow once multiplied by the totals.
    if (!std::isfinite(n) || !std::isfinite(sn))
        throw ETableError(TTableProblem::Overflow, 0, 0, "the sums lie beyond the extended range");
    if (n == 0)
        throw ETableError(TTableProblem::NoObservations, 0, 0, "no observations: every count is 0");
    // Either row summing to 0 would make p(1 − p), a divisor below, 0.
    for (int r = 0; r < 2; ++r)
        if ((r == 0 ? x : n - x) == 0)
            throw ETableError(TTableProblem::ZeroRow, table.lines[r], 0,
                              "a row of zeros: the proportion is 0 or 1 in every group");
    result.n = n;
    const long double p = x / n, mean = sn / n;
    // Deviations from the weighted mean score: a column of no observations weighs nothing.
    long double numerator = 0, spread = 0;
    // Successes 1, 2, 3 and failures 3, 2, 1 with scores 1, 2, 3 give mean 2, p = 1/2, numerator
    // 2, spread 8 and statistic 4/(0.25·8) = 2.
    for (int j = 0; j < k; ++j) {
        const long double deviation = scores[j] - mean;
        numerator += deviation * table.At(0, j);
        spread += totals[j] * deviation * deviation;
    }
    // Written negated so that a NaN spread is refused too.
    if (!(spread > 0))
        throw ETableError(TTableProblem::EqualScores, 0, 0,
                          "the scores of the columns with observations are all equal: there is "
                          "no trend to test");
    result.statistic = numerator * numerator / (p * (1 - p) * spread);
    if (!std::isfinite(result.statistic))
        throw ETableError(TTableProblem::Overflow, 0, 0,
                          "the statistic lies beyond the extended range");
    // Conclude gives a critical value only for a df above 0.
    result.df = 1;
    result.p = ChiSquareUpperTail(result.statistic, 1);
    if (options.keep_cells) {
        // Expected counts with no trend at all: every group's proportion p; the residuals
        // standardized as for independence, (O − E)/√(E·(1 − R/N)·(1 − C/N)).
        result.expected.resize(2 * k);
        result.residuals.resize(2 * k);
        for (int r = 0; r < 2; ++r)
            for (int j = 0; j < k; ++j) {
                const long double share = r == 0 ? p : 1 - p;
                const long double e = totals[j] * share;
                // Row by row: with k = 3, row 1 starts at cell 3.
                const std::size_t cell = static_cast<std::size_t>(r) * k + j;
                result.expected[cell] = e;
                const long double v = e * (1 - share) * (1 - totals[j] / n);
                // An empty column has e = 0 and v = 0; its residual is set to 0 instead of
                // dividing 0 by 0.
                result.residuals[cell] = v > 0 ? (table.At(r, j) - e) / std::sqrt(v) : 0;
            }
    }
    return result;
}

}  // namespace chi2
