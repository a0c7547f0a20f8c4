/*
 * Tests a table of counts and returns the statistic, its p-value and the per-cell expected counts
 * and residuals in one result. A table of one row or column is compared with given or equal
 * proportions, any larger one with the counts its margins imply. Both branches sum Pearson's
 * statistic and G in the same pass over the cells, and the requested method decides at the end
 * which sum is reported. Totals and margins are checked before anything is divided by them, and a
 * refusal is thrown as an ETableError. Fisher's test leaves early with an exact p-value; the
 * others take theirs from the chi-square upper tail.
 */
#include "table_test.h"

#include <cmath>
#include <string>

#include "fisher.h"
#include "probability_text.h"
#include "tails.h"

namespace chi2 {

namespace {

// (1 + u)·ln(1 + u) − u for u ≥ −1, without the cancellation of its two terms near u = 0:
// there as Σ_{k≥2} (−u)^k/(k(k − 1)), to terms below 2^-70 of the sum.
long double XLogXMinus(long double u) {
    // At u = −1, an empty cell, the limit is 1; computed directly it would be 0·(−∞), which is not
    // a number.
    if (u == 0) return 0;
    if (u == -1) return 1;
    if (std::fabs(u) >= 0.1L) return (1 + u) * std::log1p(u) - u;
    // power holds u^k without its sign, which the parity of k supplies when the term is added. For
    // u = 0.01 the sum begins 0.00005 − 0.000000167.
    long double power = u * u, sum = 0;
    for (int k = 2; k < 100; ++k) {
        const long double term = power / (static_cast<long double>(k) * (k - 1));
        sum += (k % 2 == 0) ? term : -term;
        if (std::fabs(term) < std::ldexp(std::fabs(sum), -70)) break;
        power *= u;
    }
    return sum;
}

// The first count that is not whole (Fisher's test takes none), or the number of counts.
std::size_t FirstFraction(const TCountTable& table) {
    std::size_t i = 0;
    while (i < table.counts.size() && table.counts[i] == std::floor(table.counts[i])) ++i;
    return i;
}

// Catches an infinity and a NaN alike. The text in what has to read on into the fixed ending, as
// in "the statistic lies beyond the extended range".
void CheckFinite(long double value, const char* what) {
    if (!std::isfinite(value)) throw ETableError(TTableProblem::Overflow, 0, 0, std::string(what) + " beyond the extended range");
}

}  // namespace

// The order of the checks decides which error a table with several problems reports: a single cell
// first, then the total, then the proportions or margins, and last what Fisher's test demands.
TTestResult RunTableTest(const TCountTable& table, const TTestOptions& options) {
    TTestResult result;
    result.method = options.method;
    result.rows = table.rows;
    result.columns = table.columns;
    const std::size_t cells = table.counts.size();
    if (cells == 1) throw ETableError(TTableProblem::SingleCell, table.lines.front(), table.first_column, "a single cell: there is nothing to compare it with");
    long double n = 0;
    for (long double count : table.counts) n += count;
    CheckFinite(n, "the counts add up");
    if (n == 0) throw ETableError(TTableProblem::NoObservations, 0, 0, "no observations: every count is 0");
    result.n = n;
    result.expected.resize(cells);
    result.residuals.resize(cells);

    long double pearson = 0, corrected = 0, g = 0;
    const bool two_by_two = table.rows == 2 && table.columns == 2;
    // The && keeps At from being asked for cells that a table of another shape does not have.
    const bool fisher_reach =
        two_by_two && FisherWithinReach(table.At(0, 0), table.At(0, 1), table.At(1, 0), table.At(1, 1));
    const bool one_way = table.rows == 1 || table.columns == 1;
    if (one_way) {
        result.kind = TTestKind::GoodnessOfFit;
        const std::size_t k = cells;
        std::vector<long double> p = options.expected;
        // Equal weights of 1 become 1/k in the division below.
        if (p.empty()) p.assign(k, 1);
        if (p.size() != k)
            throw ETableError(TTableProblem::ProportionCount, 0, 0, std::to_string(p.size()) + " expected proportions for " +
                                        std::to_string(k) + " categories");
        long double sum = 0;
        for (long double value : p) sum += value;
        CheckFinite(sum, "the expected proportions add up");
        for (std::size_t i = 0; i < k; ++i) {
            // Weights need not sum to 1: 9, 3, 3, 1 become 9/16, 3/16, 3/16, 1/16, so n = 160
            // expects 90, 30, 30, 10. The negated comparison refuses zero and negative weights,
            // either of which would spoil the divisions by e.
            if (!(p[i] > 0))
                throw ETableError(TTableProblem::ZeroProportion, 0, static_cast<int>(i) + 1, "0 gives an expected count of 0");
            p[i] /= sum;
        }
        for (std::size_t i = 0; i < k; ++i) {
            const long double e = n * p[i], o = table.counts[i], diff = o - e;
            result.expected[i] = e;
            result.residuals[i] = diff / std::sqrt(n * p[i] * (1 - p[i]));
            // Dividing before multiplying avoids squaring diff, which could overflow for huge
            // counts.
            pearson += diff * (diff / e);
            // With u = (o − e)/e this is o·ln(o/e) − (o − e). The extra differences sum to 0 over
            // the table, so the total is still half of G, while no term is negative.
            g += e * XLogXMinus(diff / e);
        }
        result.df = static_cast<long double>(k - 1);
    } else {
        if (!options.expected.empty())
            throw ETableError(TTableProblem::ProportionsForTable, 0, 0, "expected proportions are for a table of one row or one column");
        result.kind = TTestKind::Independence;
        std::vector<long double> row(table.rows, 0), column(table.columns, 0);
        for (int r = 0; r < table.rows; ++r)
            for (int c = 0; c < table.columns; ++c) {
                row[r] += table.At(r, c);
                column[c] += table.At(r, c);
            }
        // A zero margin makes e zero, and the cell loop divides by e, so rows and columns are
        // checked before it.
        for (int r = 0; r < table.rows; ++r)
            if (row[r] == 0)
                throw ETableError(TTableProblem::ZeroRow, table.lines[r], 0, "a row of zeros: its expected counts are 0");
        for (int c = 0; c < table.columns; ++c)
            if (column[c] == 0)
                throw ETableError(TTableProblem::ZeroColumn, 0, table.first_column + c, "a column of zeros: its expected counts are 0");
        // A 2×2 table's four differences are ±(ad − bc)/n: formed so, they are equal in size,
        // and the corrected statistic is exactly 0 where they are all within 1/2. ad − bc with
        // bc's rounding error put back (fma): exact for counts far beyond 2^32.
        long double cross = 0;
        if (two_by_two) {
            const long double bc = table.At(0, 1) * table.At(1, 0);
            const long double bc_error = std::fma(table.At(0, 1), table.At(1, 0), -bc);
            // For 10, 20 / 30, 40 this is (400 − 600)/100 = −2, the same as 10 − 12 in the first
            // cell; the other diagonal cell shares the sign and the remaining two take the
            // opposite one.
            cross = (std::fma(table.At(0, 0), table.At(1, 1), -bc) - bc_error) / n;
        }
        result.corrected = two_by_two && options.correction && options.method == TTestMethod::Pearson;
        // In tables other than 2×2 cross stays 0, so half is 0 and the corrected sum merely
        // repeats Pearson's.
        const long double half = std::fmin(0.5L, std::fabs(cross));  // Yates': min(1/2, |O − E|)
        for (int r = 0; r < table.rows; ++r)
            for (int c = 0; c < table.columns; ++c) {
                const std::size_t i = static_cast<std::size_t>(r) * table.columns + c;
                const long double e = row[r] * (column[c] / n);
                const long double diff = two_by_two ? (r == c ? cross : -cross) : table.At(r, c) - e;
                // In the example above |−2| shrinks to 1.5, which takes the statistic from about
                // 0.794 to 0.446.
                const long double shrunk = std::fabs(diff) - half;
                result.expected[i] = e;
                // The difference is divided by its estimated standard error, not just √e:
                // −2/√(12·0.7·0.6) is about −0.89 in the example's first cell.
                result.residuals[i] = diff / std::sqrt(e * (1 - row[r] / n) * (1 - column[c] / n));
                pearson += diff * (diff / e);
                corrected += shrunk * (shrunk / e);
                g += e * XLogXMinus(diff / e);
            }
        result.df = static_cast<long double>(table.rows - 1) * (table.columns - 1);
        // Taken from the uncorrected sum even when the corrected statistic is reported. Both
        // dimensions are at least 2 in this branch, so the divisor is not 0.
        result.cramers_v = std::sqrt(pearson / (n * (std::fmin(table.rows, table.columns) - 1)));
        result.fisher_possible = two_by_two && FirstFraction(table) == cells && fisher_reach;
    }

    // Expected counts, residuals and df are already filled in by now, but the return below skips
    // the statistic and the tally of small expected counts.
    if (options.method == TTestMethod::Fisher) {
        if (!two_by_two)
            throw ETableError(TTableProblem::FisherShape, 0, 0, "Fisher's exact test is for a table of 2 rows and 2 columns");
        // Counts lie row by row, two to a row, so index 2 is row 1, column 0.
        if (const std::size_t i = FirstFraction(table); i < cells)
            throw ETableError(TTableProblem::NotWhole, table.lines[i / 2], table.first_column + static_cast<int>(i % 2),
                              "Fisher's exact test needs whole counts, not " + FormatNumber(table.counts[i], '.'));
        if (!fisher_reach)
            throw ETableError(TTableProblem::FisherTooLarge, 0, 0,
                              "Fisher's exact test would take too long: the tables with these margins "
                              "spread too far (a standard deviation above 250000, or more than 2^62 "
                              "observations)");
        result.p = FisherExactTwoSided(table.At(0, 0), table.At(0, 1), table.At(1, 0), table.At(1, 1));
        return result;
    }
    result.statistic = options.method == TTestMethod::LikelihoodRatio ? 2 * g
                       : result.corrected                         ? corrected
                                                                  : pearson;
    // Checked before the tail is computed, so an overflowed sum is reported as an error and not as
    // a p-value.
    CheckFinite(result.statistic, "the statistic lies");
    result.p = ChiSquareUpperTail(result.statistic, result.df);
    result.small.cells = static_cast<int>(cells);
    for (long double e : result.expected) {
        // Each comparison adds 0 or 1; an expected count of 0.5 is tallied under both limits.
        result.small.below5 += e < 5;
        result.small.below1 += e < 1;
    }
    return result;
}

}  // namespace chi2
