#include "stratified_test.h"

#include <cmath>
#include <string>

#include "chi2/closed_form_tails.h"
#include "chi2/constants.h"
#include "chi2/probability_arithmetic.h"
#include "odds_ratio.h"

namespace chi2 {

namespace {

// The most steps the generalized statistic may take: about a second.
constexpr long double kLargestStratifiedWork = 4e8L;

// A Cholesky pivot below this share of its diagonal entry leaves the covariance singular to
// the counts' precision.
constexpr long double kSingularShare = 1e-10L;

std::string Shape(const TCountTable& t) {
    return std::to_string(t.rows) + (t.rows == 1 ? " row and " : " rows and ") +
           std::to_string(t.columns) + (t.columns == 1 ? " column" : " columns");
}

int FirstLine(const TCountTable& t) { return t.lines.empty() ? 0 : t.lines.front(); }

void CheckFinite(long double value, const char* what) {
    if (!std::isfinite(value))
        throw ETableError(TTableProblem::Overflow, 0, 0,
                          std::string(what) + " beyond the extended range");
}

// Φ(z) (lower) or 1 − Φ(z) for z = sign·√x2, from the chi-square tail with 1 df: the side
// away from z is ½·P(X2 ≥ x2), the other 1 minus it.
TProbability NormalTail(long double x2, bool negative, bool lower) {
    TProbability half = ChiSquareUpperTail(x2, 1);
    half.value /= 2;
    half.value_lo /= 2;
    AddToLog(half, -kLn2);
    if (negative == lower) return half;
    // 1 − h for h ≤ 1/2: the sum's rounding error kept in value_lo.
    const long double h = half.value + half.value_lo;
    TProbability rest;
    rest.value = 1 - h;
    rest.value_lo = ((1 - rest.value) - h);
    rest.log = std::log1p(-h);
    return rest;
}

// Mantel and Haenszel's statistic, and their common odds ratio, of 2×2 tables.
void TwoByTwo(const std::vector<TCountTable>& strata, const TTestOptions& options,
              TTestResult& result) {
    long double delta = 0, variance = 0, diagonal = 0, off = 0;
    long double sd_diag = 0, sd_mixed = 0, sd_off = 0;  // the RBG variance's three sums
    for (const TCountTable& s : strata) {
        const long double a = s.At(0, 0), b = s.At(0, 1), c = s.At(1, 0), d = s.At(1, 1);
        const long double t = a + b + c + d, row = a + b, column = a + c;
        delta += a - row * column / t;
        variance += row * (t - row) * (column / t) * ((t - column) / t) / (t - 1);
        diagonal += a * d / t;
        off += b * c / t;
        const long double tt = t * t;
        sd_diag += (a + d) * a * d / tt;
        sd_mixed += ((a + d) * b * c + (b + c) * a * d) / tt;
        sd_off += (b + c) * b * c / tt;
    }
    CheckFinite(variance, "the variance lies");
    if (!(variance > 0))
        throw ETableError(TTableProblem::Singular, 0, 0,
                          "the variance is 0: every stratum has a row or a column of zeros");
    const long double size = std::fabs(delta);
    result.corrected = options.correction && size >= 0.5L;
    const long double shrunk = result.corrected ? size - 0.5L : size;
    result.statistic = shrunk * shrunk / variance;
    result.df = 1;
    result.alternative = options.alternative;
    result.p =
        options.alternative == TAlternative::TwoSided
            ? ChiSquareUpperTail(result.statistic, 1)
            : NormalTail(result.statistic, delta < 0, options.alternative == TAlternative::Less);

    // The common odds ratio Σ a·d/t / Σ b·c/t; the variance of its log by Robins, Breslow and
    // Greenland.
    TEstimate& ratio = result.common_odds_ratio;
    ratio.estimate = diagonal / off;  // 0 or ∞ where one sum is 0
    if (diagonal > 0 && off > 0) {
        const long double sd =
            std::sqrt(sd_diag / (2 * diagonal * diagonal) + sd_mixed / (2 * diagonal * off) +
                      sd_off / (2 * off * off));
        const long double level = options.conf_level;
        switch (options.alternative) {
        case TAlternative::TwoSided: {
            const long double z = NormalQuantile((1 + level) / 2);
            ratio.lower = ratio.estimate * std::exp(-z * sd);
            ratio.upper = ratio.estimate * std::exp(z * sd);
            break;
        }
        case TAlternative::Less:
            ratio.lower = 0;
            ratio.upper = ratio.estimate * std::exp(NormalQuantile(level) * sd);
            break;
        case TAlternative::Greater:
            ratio.lower = ratio.estimate * std::exp(-NormalQuantile(level) * sd);
            ratio.upper = kInf;
            break;
        }
    } else {
        ratio.lower = 0;
        ratio.upper = kInf;
        result.notes.push_back(std::string("the common odds ratio is ") +
                               (off > 0 ? "0" : "infinite") + ": its interval has no bounds");
    }
}

// The generalized statistic n'V⁻¹n of I×J tables, on the cells of the first I − 1 rows and
// J − 1 columns (index i + (I − 1)·j): n the sum of their deviations from independence, V the
// sum of their covariances, solved by Cholesky's factorization V = L·L', n'V⁻¹n = |L⁻¹n|².
void Generalized(const std::vector<TCountTable>& strata, TTestResult& result) {
    const int rows = strata.front().rows - 1, columns = strata.front().columns - 1;
    const int size = rows * columns;
    // The factorization's size³/3 steps and each stratum's size² (some 2 ns each here), bounded
    // before the matrix is had: a second or so, and some 300 MB at most.
    const long double cells = size;
    if (cells * cells * cells / 3 + static_cast<long double>(strata.size()) * cells * cells >
        kLargestStratifiedWork)
        throw ETableError(TTableProblem::StrataTooLarge, 0, 0,
                          "the generalized test of tables this large would take too long: " +
                              std::to_string(size) + " cells of (rows - 1)(columns - 1)");
    std::vector<long double> n(size, 0), v(static_cast<std::size_t>(size) * size, 0);
    for (const TCountTable& s : strata) {
        std::vector<long double> r(rows, 0), c(columns, 0);
        long double t = 0;
        for (int i = 0; i < s.rows; ++i)
            for (int j = 0; j < s.columns; ++j) {
                t += s.At(i, j);
                if (i < rows) r[i] += s.At(i, j);
                if (j < columns) c[j] += s.At(i, j);
            }
        const long double scale = t * t * (t - 1);
        for (int j = 0; j < columns; ++j)
            for (int i = 0; i < rows; ++i) {
                const int p = i + rows * j;
                n[p] += s.At(i, j) - r[i] * c[j] / t;
                for (int j2 = 0; j2 < columns; ++j2) {
                    const long double a = (j == j2 ? t * c[j] : 0) - c[j] * c[j2];
                    for (int i2 = 0; i2 < rows; ++i2) {
                        const long double b = (i == i2 ? t * r[i] : 0) - r[i] * r[i2];
                        v[static_cast<std::size_t>(p) * size + i2 + rows * j2] += a * b / scale;
                    }
                }
            }
    }
    for (long double x : v) CheckFinite(x, "the covariance lies");
    // Cholesky in place (the lower triangle), a pivot that vanishes beside its diagonal entry
    // being a singular matrix.
    auto at = [&](int i, int j) -> long double& {
        return v[static_cast<std::size_t>(i) * size + j];
    };
    for (int j = 0; j < size; ++j) {
        const long double diagonal = at(j, j);
        long double pivot = diagonal;
        for (int m = 0; m < j; ++m) pivot -= at(j, m) * at(j, m);
        if (!(pivot > kSingularShare * diagonal) || !(diagonal > 0))
            throw ETableError(TTableProblem::Singular, 0, 0,
                              "the covariance matrix of the counts is singular: a row or column "
                              "of the strata taken together is empty, or depends on the others");
        const long double root = std::sqrt(pivot);
        at(j, j) = root;
        for (int i = j + 1; i < size; ++i) {
            long double x = at(i, j);
            for (int m = 0; m < j; ++m) x -= at(i, m) * at(j, m);
            at(i, j) = x / root;
        }
    }
    long double statistic = 0;
    for (int i = 0; i < size; ++i) {
        long double z = n[i];
        for (int m = 0; m < i; ++m) z -= at(i, m) * n[m];
        n[i] = z / at(i, i);  // n now holds L⁻¹n from its start
        statistic += n[i] * n[i];
    }
    CheckFinite(statistic, "the statistic lies");
    result.statistic = statistic;
    result.df = size;
}

}  // namespace

TTestResult RunStratifiedTest(const std::vector<TCountTable>& strata, const TTestOptions& options) {
    if (strata.size() < 2)
        throw ETableError(
            TTableProblem::FewStrata, 0, 0,
            "a stratified test needs at least 2 tables, not " + std::to_string(strata.size()));
    const TCountTable& first = strata.front();
    if (first.rows < 2 || first.columns < 2)
        throw ETableError(TTableProblem::StrataShape, FirstLine(first), 0,
                          "a stratum needs at least 2 rows and 2 columns, not " + Shape(first));
    long double n = 0;
    for (std::size_t k = 0; k < strata.size(); ++k) {
        const TCountTable& s = strata[k];
        if (s.rows != first.rows || s.columns != first.columns)
            throw ETableError(TTableProblem::StrataShape, FirstLine(s), 0,
                              "stratum " + std::to_string(k + 1) + " has " + Shape(s) +
                                  " where the first has " + Shape(first));
        long double t = 0;
        for (long double count : s.counts) t += count;
        CheckFinite(t, "the counts add up");
        if (t < 2)
            throw ETableError(
                TTableProblem::SmallStratum, FirstLine(s), 0,
                "stratum " + std::to_string(k + 1) + " has fewer than 2 observations");
        n += t;
    }
    CheckFinite(n, "the counts add up");
    TTestResult result;
    result.kind = TTestKind::Strata;
    result.method = TTestMethod::Pearson;
    result.rows = first.rows;
    result.columns = first.columns;
    result.strata = static_cast<int>(strata.size());
    result.n = n;
    result.conf_level = options.conf_level;
    if (first.rows == 2 && first.columns == 2) {
        TwoByTwo(strata, options, result);
    } else {
        Generalized(strata, result);
        result.p = ChiSquareUpperTail(result.statistic, result.df);
        if (options.alternative != TAlternative::TwoSided)
            result.notes.push_back("the generalized test has no one-sided alternative");
    }
    return result;
}

}  // namespace chi2
