#include "contingency.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "chi2/constants.h"
#include "chi2/expansion.h"
#include "chi2/errors.h"
#include "chi2/fisher.h"
#include "chi2/fisher_odds_ratio.h"
#include "chi2/fisher_table.h"
#include "number_writing.h"
#include "odds_ratio.h"
#include "paired_test.h"
#include "table_simulation.h"
#include "trend_test.h"
#include "chi2/closed_form_tails.h"

namespace chi2 {

namespace {

// (1 + u)·ln(1 + u) − u for u ≥ −1, without the cancellation of its two terms near u = 0:
// there as Σ_{k≥2} (−u)^k/(k(k − 1)), to terms below 2^-70 of the sum.
long double XLogXMinus(long double u) {
    if (u == 0) return 0;
    if (u == -1) return 1;
    if (std::fabs(u) >= 0.1L) return (1 + u) * std::log1p(u) - u;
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

// A number m·2^e kept apart from its exponent, so that products and quotients of sums of
// counts near the ends of the extended range neither overflow nor underflow on the way.
struct TBig {
    long double m = 0;  // [1, 2], or 0
    long e = 0;

    static TBig Of(const TExpansion& x) { return {x.Normalized().Value(), x.Exponent()}; }
    static TBig Of(long double x) {
        if (x == 0) return {};
        const int e = std::ilogb(x);
        return {std::ldexp(x, -e), e};
    }
    TBig operator*(TBig b) const { return {m * b.m, e + b.e}; }
    TBig operator/(TBig b) const { return {m / b.m, e - b.e}; }
    TBig Sqrt() const {
        return e % 2 == 0 ? TBig{std::sqrt(m), e / 2} : TBig{std::sqrt(2 * m), (e - 1) / 2};
    }
    long double Value() const {
        if (m == 0) return 0;
        if (e > 20000) return m * kInf;
        return std::ldexp(m, static_cast<int>(std::max(e, -20000L)));
    }
    long double Log() const { return std::log(m) + static_cast<long double>(e) * kLn2; }
};

// Whether a value is a whole number below 2^62, whose products fit in 128-bit integers.
bool Whole62(long double x) { return x == std::floor(x) && std::fabs(x) < 0x1p62L; }
bool Whole62(const TExpansion& x) { return x.Parts().size() <= 1 && Whole62(x.Value()); }

// o·y − u·v exactly (to its rounding), each factor an exact sum. Whole factors below 2^62
// (nearly every table) in 128-bit integers; else the products formed on the mantissas and the
// difference in the frame of the larger, so that no count's size can spoil it. The deviation
// of a count from its expected count, O·n − R·C, is such a difference.
TBig CrossDifference(long double o, const TExpansion& y, const TExpansion& u, const TExpansion& v) {
    if (Whole62(o) && Whole62(y) && Whole62(u) && Whole62(v))
        return TBig::Of(
            static_cast<long double>(static_cast<__int128>(o) * static_cast<long long>(y.Value()) -
                                     static_cast<__int128>(static_cast<long long>(u.Value())) *
                                         static_cast<long long>(v.Value())));
    const TExpansion x(o);
    const long left = x.Exponent() + y.Exponent(), right = u.Exponent() + v.Exponent();
    const TExpansion xy = x.Normalized() * y.Normalized(), uv = u.Normalized() * v.Normalized();
    if (x.IsZero() || y.IsZero()) return TBig::Of(-uv) * TBig{1, right};
    if (u.IsZero() || v.IsZero()) return TBig::Of(xy) * TBig{1, left};
    const long frame = std::max(left, right);
    const TExpansion d = xy.Scaled(left - frame) - uv.Scaled(right - frame);
    return TBig::Of(d) * TBig{1, frame};
}

// A sum of terms ≥ 0 with the rounding error of each addition carried (Neumaier): within a few
// units of 2^-64 of the sum whatever the number of cells.
class TCompensatedSum {
public:
    void Add(long double x) {
        const long double t = sum_ + x;
        carry_ += std::fabs(sum_) >= std::fabs(x) ? (sum_ - t) + x : (x - t) + sum_;
        sum_ = t;
    }
    long double Value() const { return sum_ + carry_; }

private:
    long double sum_ = 0, carry_ = 0;
};

void CheckFinite(long double value, const char* what) {
    if (!std::isfinite(value))
        throw ETableError(TTableProblem::Overflow, 0, 0,
                          std::string(what) + " beyond the extended range");
}

// A probability from a simulated p, which is never below 1/(B + 1).
TProbability SimulatedProbability(const TSimulated& simulated) {
    TProbability p;
    p.value = simulated.p;
    p.log = std::log(simulated.p);
    return p;
}

void TakeSimulated(const TSimulated& simulated, TTestResult& result) {
    result.simulated = true;
    result.p = SimulatedProbability(simulated);
    result.replicates = simulated.replicates;
    result.seed = simulated.seed;
    result.monte_carlo_se = simulated.standard_error;
}

}  // namespace

TTestResult RunTableTest(const TCountTable& table, const TTestOptions& options,
                         TWorkControl* control) {
    switch (options.design) {
    case TTestDesign::Paired: return RunMcNemarTest(table, options);
    case TTestDesign::Trend: return RunTrendTest(table, options);
    case TTestDesign::Strata:
        throw ETableError(TTableProblem::FewStrata, 0, 0,
                          "a stratified test needs at least 2 tables of the same shape");
    case TTestDesign::Table: break;
    }
    TTestResult result;
    result.method = options.method;
    result.alternative = options.alternative;
    result.conf_level = options.conf_level;
    result.rows = table.rows;
    result.columns = table.columns;
    const std::size_t cells = table.counts.size();
    if (cells == 1)
        throw ETableError(TTableProblem::SingleCell, table.lines.front(), table.first_column,
                          "a single cell: there is nothing to compare it with");
    // Every sum exact, as an expansion: the expected counts' deviations are differences of
    // products of them, which rounded sums would leave to rounding alone at large counts.
    TExpansion total;
    for (long double count : table.counts) total += count;
    const long double n = total.Value();
    CheckFinite(n, "the counts add up");
    if (n == 0)
        throw ETableError(TTableProblem::NoObservations, 0, 0, "no observations: every count is 0");
    result.n = n;
    if (options.keep_cells) {
        result.expected.resize(cells);
        result.residuals.resize(cells);
    }

    // Each cell's deviation D, with O − E = D/B, E = A/B, and the residual's variance V·…:
    //   independence     D = O·n − R·C, A = R·C, B = n, V = A·(n − R)·(n − C)/n
    //   goodness of fit  D = O·S − n·w, A = n·w, B = S, V = n·w·(S − w)    (S = Σ w)
    // so that X² = Σ D²/(A·B), u = O/E − 1 = D/A, the standardized residual D/√V.
    TCompensatedSum pearson, corrected, g;
    long double half = 0;  // Yates': min(1/2, |O − E|), the same in the four cells of a 2×2 table
    const bool two_by_two = table.rows == 2 && table.columns == 2;
    // A simulated p compares the uncorrected statistic, as R's chisq.test does.
    result.corrected = two_by_two && options.correction && options.method == TTestMethod::Pearson &&
                       !options.simulation.on;
    TSmallExpected small;  // for the chi-square methods
    small.cells = static_cast<int>(cells);
    auto cell = [&](std::size_t i, long double o, TBig d, TBig a, TBig b, TBig v) {
        const TBig e = a / b;
        const long double expected = e.Value();
        small.below5 += expected < 5;
        small.below1 += expected < 1;
        if (options.keep_cells) {
            result.expected[i] = expected;
            result.residuals[i] = d.m == 0 ? 0 : (d / v.Sqrt()).Value();
        }
        pearson.Add((d * d / (a * b)).Value());
        const long double deviation = (d / b).Value();  // O − E
        if (result.corrected) {
            const TBig shrunk = TBig::Of(std::fabs(deviation) - half);
            corrected.Add((shrunk * shrunk / e).Value());  // E may lie beyond the range's ends
        }
        if (options.method == TTestMethod::LikelihoodRatio) {
            // E·((1 + u)·ln(1 + u) − u): by the series near u = 0; else O·ln(O/E) − (O − E),
            // with ln(O/E) from the parts, for u beyond the extended range.
            const long double u = d.m == 0 ? 0 : (d / a).Value();
            if (std::fabs(u) < 0.1L)
                g.Add(expected * XLogXMinus(u));
            else if (o == 0)
                g.Add(expected);
            else
                g.Add(o * (TBig::Of(o).Log() - e.Log()) - deviation);
        }
    };
    const bool fisher_reach = two_by_two && FisherWithinReach(table.At(0, 0), table.At(0, 1),
                                                              table.At(1, 0), table.At(1, 1));
    const bool one_way = table.rows == 1 || table.columns == 1;
    if (one_way) {
        result.kind = TTestKind::GoodnessOfFit;
        const std::size_t k = cells;
        std::vector<long double> w = options.expected;
        if (w.empty()) w.assign(k, 1);
        if (w.size() != k)
            throw ETableError(TTableProblem::ProportionCount, 0, 0,
                              std::to_string(w.size()) + " expected proportions for " +
                                  std::to_string(k) + " categories");
        TExpansion weights;
        for (long double value : w) weights += value;
        CheckFinite(weights.Value(), "the expected proportions add up");
        for (std::size_t i = 0; i < k; ++i)
            if (!(w[i] > 0))
                throw ETableError(TTableProblem::ZeroProportion, 0, static_cast<int>(i) + 1,
                                  "0 gives an expected count of 0");
        const TBig big_n = TBig::Of(total), big_s = TBig::Of(weights);
        for (std::size_t i = 0; i < k; ++i) {
            const TExpansion wi(w[i]);
            const TBig a = big_n * TBig::Of(w[i]);
            const TBig d = CrossDifference(table.counts[i], weights, total, wi);
            cell(i, table.counts[i], d, a, big_s,
                 options.keep_cells ? a * TBig::Of(weights - wi) : TBig{});
        }
        result.df = static_cast<long double>(k - 1);
    } else {
        if (!options.expected.empty())
            throw ETableError(TTableProblem::ProportionsForTable, 0, 0,
                              "expected proportions are for a table of one row or one column");
        result.kind = TTestKind::Independence;
        std::vector<TExpansion> row(table.rows), column(table.columns);
        for (int r = 0; r < table.rows; ++r)
            for (int c = 0; c < table.columns; ++c) {
                row[r] += table.At(r, c);
                column[c] += table.At(r, c);
            }
        for (int r = 0; r < table.rows; ++r)
            if (row[r].IsZero())
                throw ETableError(TTableProblem::ZeroRow, table.lines[r], 0,
                                  "a row of zeros: its expected counts are 0");
        for (int c = 0; c < table.columns; ++c)
            if (column[c].IsZero())
                throw ETableError(TTableProblem::ZeroColumn, 0, table.first_column + c,
                                  "a column of zeros: its expected counts are 0");
        const TBig big_n = TBig::Of(total);
        std::vector<TBig> big_row, big_column, rest_row, rest_column;  // R, C, n − R, n − C
        for (const TExpansion& r : row) {
            big_row.push_back(TBig::Of(r));
            rest_row.push_back(TBig::Of(total - r));
        }
        for (const TExpansion& c : column) {
            big_column.push_back(TBig::Of(c));
            rest_column.push_back(TBig::Of(total - c));
        }
        if (result.corrected) {
            // The four deviations of a 2×2 table are ±(ad − bc)/n.
            const TBig cross =
                CrossDifference(table.At(0, 0), TExpansion(table.At(1, 1)),
                                TExpansion(table.At(0, 1)), TExpansion(table.At(1, 0)));
            half = std::fmin(0.5L, std::fabs((cross / big_n).Value()));
        }
        for (int r = 0; r < table.rows; ++r)
            for (int c = 0; c < table.columns; ++c) {
                const std::size_t i = static_cast<std::size_t>(r) * table.columns + c;
                const TBig a = big_row[r] * big_column[c];
                const TBig d = CrossDifference(table.At(r, c), total, row[r], column[c]);
                cell(i, table.At(r, c), d, a, big_n, a * rest_row[r] * rest_column[c] / big_n);
            }
        result.df = static_cast<long double>(table.rows - 1) * (table.columns - 1);
        result.fisher_possible = FirstFraction(table) == cells && (!two_by_two || fisher_reach);
    }
    const long double x2 = pearson.Value();
    if (result.kind == TTestKind::Independence)
        result.cramers_v = std::sqrt(x2 / n / (std::fmin(table.rows, table.columns) - 1));

    if (two_by_two && result.kind == TTestKind::Independence) {
        const TTwoByTwoMeasures measures = TwoByTwoMeasures(
            table.At(0, 0), table.At(0, 1), table.At(1, 0), table.At(1, 1), options.conf_level);
        result.sample_odds_ratio = measures.odds_ratio;
        result.relative_risk = measures.relative_risk;
        result.zero_cell_adjusted = measures.zero_cell_adjusted;
        if (measures.zero_cell_adjusted)
            result.notes.push_back(
                "the sample odds ratio and relative risk have 0.5 added to every cell, as a "
                "cell is 0");
    }
    if (options.alternative != TAlternative::TwoSided &&
        !(two_by_two && options.method == TTestMethod::Fisher))
        throw ETableError(TTableProblem::FisherShape, 0, 0,
                          "a one-sided alternative is for Fisher's test of a 2x2 table");

    if (options.method == TTestMethod::Fisher) {
        if (one_way)
            throw ETableError(TTableProblem::FisherShape, 0, 0,
                              "Fisher's exact test is for a table of at least 2 rows and 2 "
                              "columns");
        if (const std::size_t i = FirstFraction(table); i < cells)
            throw ETableError(TTableProblem::NotWhole,
                              table.lines[i / static_cast<std::size_t>(table.columns)],
                              table.first_column + static_cast<int>(i % table.columns),
                              "Fisher's exact test needs whole counts, not " +
                                  FormatNumber(table.counts[i], '.'));
        if (options.simulation.on) {
            TakeSimulated(
                SimulateIndependence(table, TTestMethod::Fisher, options.simulation, control),
                result);
            return result;
        }
        if (two_by_two) {
            if (!fisher_reach)
                throw ETableError(
                    TTableProblem::FisherTooLarge, 0, 0,
                    "Fisher's exact test would take too long: the tables with these margins "
                    "spread too far (a standard deviation above " +
                        FormatNumber(kFisherLargestSpread, '.') +
                        ", or more than 2^62 observations); --simulate gives a Monte Carlo "
                        "p-value");
            const long double a = table.At(0, 0), b = table.At(0, 1), c = table.At(1, 0),
                              d = table.At(1, 1);
            result.p = FisherExact(a, b, c, d, options.alternative);
            if (FisherSpread(a, b, c, d) <= kOddsRatioLargestSpread)
                result.odds_ratio =
                    FisherConditionalOddsRatio(a, b, c, d, options.conf_level, options.alternative);
            else
                result.notes.push_back(
                    "the conditional maximum-likelihood odds ratio is left out where the tables "
                    "spread this far (a standard deviation above " +
                    FormatNumber(kOddsRatioLargestSpread, '.') +
                    "): it would take long, and the sample odds ratio is within O(1/n) of it");
            return result;
        }
        try {
            result.p = FisherExactTable(table.counts, table.rows, table.columns, control);
        } catch (const EFisherWorkLimit& limit) {
            throw ETableError(TTableProblem::FisherTooLarge, 0, 0, limit.Message());
        }
        return result;
    }
    result.statistic = options.method == TTestMethod::LikelihoodRatio ? 2 * g.Value()
                       : result.corrected                             ? corrected.Value()
                                                                      : x2;
    CheckFinite(result.statistic, "the statistic lies");
    result.small = small;
    if (options.simulation.on) {
        TakeSimulated(
            result.kind == TTestKind::GoodnessOfFit
                ? SimulateGoodnessOfFit(table, options.expected, options.method, options.simulation,
                                        control)
                : SimulateIndependence(table, options.method, options.simulation, control),
            result);
        return result;
    }
    result.p = ChiSquareUpperTail(result.statistic, result.df);
    return result;
}

}  // namespace chi2
