#include "paired_test.h"

#include <cmath>
#include <string>

#include "chi2/binomial.h"
#include "chi2/closed_form_tails.h"
#include "number_writing.h"

namespace chi2 {

TTestResult RunMcNemarTest(const TCountTable& table, const TTestOptions& options) {
    const int k = table.rows;
    if (table.rows != table.columns)
        throw ETableError(TTableProblem::NotSquare, 0, 0,
                          "McNemar's and Bowker's tests are for a square table of paired "
                          "counts, not " +
                              std::to_string(table.rows) + " rows and " +
                              std::to_string(table.columns) + " columns");
    if (k < 2)
        throw ETableError(TTableProblem::SingleCell, table.lines.front(), table.first_column,
                          "a single cell: there is nothing to compare it with");
    if (options.exact && k != 2)
        throw ETableError(TTableProblem::ExactShape, 0, 0,
                          "the exact McNemar test is for a table of 2 rows and 2 columns");
    TTestResult result;
    result.kind = TTestKind::Symmetry;
    result.method = TTestMethod::Pearson;
    result.rows = result.columns = k;
    result.exact = options.exact;
    long double n = 0;
    for (long double count : table.counts) n += count;
    if (!std::isfinite(n))
        throw ETableError(TTableProblem::Overflow, 0, 0,
                          "the counts add up beyond the extended range");
    result.n = n;

    // The pairs of cells across the diagonal that hold anything.
    int pairs = 0, empty = 0;
    for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k; ++j) (table.At(i, j) + table.At(j, i) > 0 ? pairs : empty)++;
    if (pairs == 0)
        throw ETableError(TTableProblem::NoDiscordant, 0, 0,
                          "no discordant pairs: every cell off the diagonal is 0");
    if (empty > 0)
        result.notes.push_back(std::to_string(empty) +
                               (empty == 1 ? " pair of cells" : " pairs of cells") +
                               " across the diagonal with no counts left out of the statistic "
                               "and its degrees of freedom");

    if (options.keep_cells) {
        // Under symmetry each cell expects the mean of itself and its mirror; the residual is
        // the signed root of the pair's term, (n_ij − n_ji)/√(n_ij + n_ji).
        result.expected.resize(table.counts.size());
        result.residuals.assign(table.counts.size(), 0);
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) {
                const long double o = table.At(i, j), mirror = table.At(j, i);
                const std::size_t cell = static_cast<std::size_t>(i) * k + j;
                result.expected[cell] = i == j ? o : (o + mirror) / 2;
                if (i != j && o + mirror > 0)
                    result.residuals[cell] = (o - mirror) / std::sqrt(o + mirror);
            }
    }

    if (options.exact) {
        const long double b = table.At(0, 1), c = table.At(1, 0);
        for (long double v : {b, c})
            if (v != std::floor(v))
                throw ETableError(
                    TTableProblem::NotWhole, 0, 0,
                    "the exact McNemar test needs whole counts, not " + FormatNumber(v, '.'));
        if (!BinomialWithinReach(std::fmin(b, c), b + c))
            throw ETableError(TTableProblem::ExactTooLarge, 0, 0,
                              "the exact McNemar test would take too long: too many discordant "
                              "pairs near an even split");
        // The statistic is the binomial count: b of the b + c discordant pairs.
        result.statistic = b;
        result.df = 0;
        result.p = BinomialHalfTwoSided(b, b + c);
        result.notes.push_back("the exact p-value: b = " + FormatNumber(b, '.') + " of the " +
                               FormatNumber(b + c, '.') +
                               " discordant pairs against Binomial(b + c, 1/2), two-sided");
        return result;
    }

    // Each pair's term (n_ij − n_ji)²/(n_ij + n_ji); a 2×2 table's with the continuity
    // correction |b − c| − 1 where b ≠ c (as R), shrunk by at most |b − c| so that counts that
    // are not whole never grow the statistic (the same rule as Yates', contingency.h).
    const bool correct = options.correction && k == 2 && table.At(0, 1) != table.At(1, 0);
    long double sum = 0, carry = 0;  // Neumaier's sum of terms ≥ 0
    for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k; ++j) {
            const long double upper = table.At(i, j), lower = table.At(j, i);
            if (!(upper + lower > 0)) continue;
            long double d = std::fabs(upper - lower);
            if (correct) d -= std::fmin(1.0L, d);
            const long double term = d * d / (upper + lower);
            const long double t = sum + term;
            carry += sum >= term ? (sum - t) + term : (term - t) + sum;
            sum = t;
        }
    result.corrected = correct;
    result.statistic = sum + carry;
    if (!std::isfinite(result.statistic))
        throw ETableError(TTableProblem::Overflow, 0, 0,
                          "the statistic lies beyond the extended range");
    result.df = pairs;
    result.p = ChiSquareUpperTail(result.statistic, result.df);
    return result;
}

}  // namespace chi2
