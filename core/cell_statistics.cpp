/*
 * Fills one grid per statistic, each a row and a column larger than the table, starting from NaN
 * as the mark for no value. The observed counts and their margins go in first, because the
 * percentages at the end divide by margins read back from that grid. The statistics built on
 * expected counts come in between, and only if the test result carries its cells.
 */
#include "cell_statistics.h"

#include <limits>

#include "chi2/expansion.h"

namespace chi2 {

TCellStatistics ComputeCellStatistics(const TCountTable& table, const TTestResult& result) {
    TCellStatistics s;
    s.rows = table.rows;
    s.columns = table.columns;
    const int rows = table.rows, columns = table.columns;
    const std::size_t size = static_cast<std::size_t>(rows + 1) * (columns + 1);
    const long double none = std::numeric_limits<long double>::quiet_NaN();
    for (std::vector<long double>& v : s.values) v.assign(size, none);
    // The stride is columns + 1, as in TCellStatistics::At; the table's own vectors use columns.
    auto put = [&](TCellStatistic statistic, int r, int c, long double value) {
        s.values[static_cast<int>(statistic)][static_cast<std::size_t>(r) * (columns + 1) + c] =
            value;
    };
    // If the test kept no cells the sizes differ, the grids that need them stay NaN, and Has
    // returns false for them.
    const bool cells = result.expected.size() == table.counts.size() &&
                       result.residuals.size() == table.counts.size();

    // The sums of a statistic over each row and column, exactly, and their total.
    auto margins = [&](TCellStatistic statistic, auto&& value) {
        // The expansions round only when Value() is taken, so a count of 1 beside one of 2^64 is
        // not lost midway.
        std::vector<TExpansion> row(rows), column(columns);
        TExpansion all;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const long double v = value(r, c);
                put(statistic, r, c, v);
                row[r] += v;
                column[c] += v;
                all += v;
            }
        for (int r = 0; r < rows; ++r) put(statistic, r, columns, row[r].Value());
        for (int c = 0; c < columns; ++c) put(statistic, rows, c, column[c].Value());
        put(statistic, rows, columns, all.Value());
    };
    margins(TCellStatistic::Observed, [&](int r, int c) { return table.At(r, c); });
    auto expected = [&](int r, int c) {
        return result.expected[static_cast<std::size_t>(r) * columns + c];
    };
    if (cells) {
        margins(TCellStatistic::Expected, expected);
        // With rows 10, 20 and 30, 40, the first cell has E = 30·40/100 = 12 and d = −2, so it
        // contributes 4/12 ≈ 0.333; its Pearson residual is −2/√12 ≈ −0.577.
        margins(TCellStatistic::Contribution, [&](int r, int c) {
            const long double d = table.At(r, c) - expected(r, c);
            return d * d / expected(r, c);
        });
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const std::size_t i = static_cast<std::size_t>(r) * columns + c;
                put(TCellStatistic::PearsonResidual, r, c,
                    (table.At(r, c) - result.expected[i]) / std::sqrt(result.expected[i]));
                put(TCellStatistic::StandardizedResidual, r, c, result.residuals[i]);
            }
    }

    // Shares of the margins, every total included: a row's own total is 100 %.
    const long double n = s.At(TCellStatistic::Observed, rows, columns);
    // In the same table the first cell is 33.3 % of its row, 25 % of its column and 10 % of the
    // total. A margin of 0 gives 0/0, a NaN, which reads as no value.
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            const long double o = s.At(TCellStatistic::Observed, r, c);
            if (columns > 1)
                put(TCellStatistic::RowPercent, r, c,
                    100 * o / s.At(TCellStatistic::Observed, r, columns));
            if (rows > 1)
                put(TCellStatistic::ColumnPercent, r, c,
                    100 * o / s.At(TCellStatistic::Observed, rows, c));
            put(TCellStatistic::TotalPercent, r, c, 100 * o / n);
        }
    return s;
}

}  // namespace chi2
