// What each cell of a tested table says beside its count, for a crosstab: the table with its
// row, column and grand totals, and per cell
//
//   expected       E_ij from the test (contingency.h): R_i·C_j/n, or n·p_i for goodness of fit
//   row %          100·O_ij/R_i       column %   100·O_ij/C_j       total %   100·O_ij/n
//   contribution   (O − E)²/E, Pearson's term: the terms add up to the statistic without Yates'
//                  correction, whichever statistic the test reports
//   Pearson        (O − E)/√E (R's chisq.test()$residuals)
//   standardized   the test's own (TTestResult::residuals, R's $stdres): (O − E) over its
//                  standard error, √(E·(1 − R_i/n)·(1 − C_j/n)), or √(n·p·(1 − p))
//
// The totals are the sums over a row or column (of counts, expected counts and contributions);
// a total's percentages are its share of its own margin (a row total's column % is 100·R_i/n).
// Residuals have no totals. For goodness of fit, a table of one row has no column % (each
// would be 100), one of one column no row %.
//
// Sums of counts are exact (expansion.h); O − E is formed from the extended expected count,
// which is plenty for the few decimals a crosstab shows.
//
// References: Agresti (2002), Categorical Data Analysis, 2nd ed., §3.3 (Pearson and standardized
// residuals); Haberman (1973), "The analysis of residuals in cross-classified tables",
// Biometrics 29, 205–220 (the adjusted residual); R's ?chisq.test.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "contingency.h"
#include "count_table.h"

namespace chi2 {

enum class TCellStatistic {
    Observed,
    Expected,
    RowPercent,
    ColumnPercent,
    TotalPercent,
    Contribution,
    PearsonResidual,
    StandardizedResidual,
};
inline constexpr int kCellStatistics = 8;

struct TCellStatistics {
    int rows = 0, columns = 0;  // the table's; the values have a row and a column more
    // Per statistic, (rows + 1)·(columns + 1) values row by row, the last row and column the
    // totals; NaN where the statistic has no value.
    std::array<std::vector<long double>, kCellStatistics> values;

    // row == rows is the total row, column == columns the total column.
    long double At(TCellStatistic statistic, int row, int column) const {
        return values[static_cast<int>(statistic)]
                     [static_cast<std::size_t>(row) * (columns + 1) + column];
    }
    // Whether the statistic has a value anywhere: not the column % of a single row.
    bool Has(TCellStatistic statistic) const {
        for (long double v : values[static_cast<int>(statistic)])
            if (!std::isnan(v)) return true;
        return false;
    }
};

// The statistics of the table the test was run on (with its expected counts and residuals kept,
// TTestOptions::keep_cells); without them, only the counts and percentages.
TCellStatistics ComputeCellStatistics(const TCountTable& table, const TTestResult& result);

}  // namespace chi2
