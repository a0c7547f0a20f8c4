// Fisher's exact test of a 2×2 table against direct summation over every table of up to 20
// observations, and exactly 1 where both tails hold every table; of r×c tables, the one-sided
// 2×2 tails and the odds ratio against tests/data/fisher_reference.tsv (exact sums, mpmath and
// R, made by scripts/make_fisher_reference.py); the work bound and cancellation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chi2/fisher.h"
#include "chi2/fisher_odds_ratio.h"
#include "chi2/fisher_table.h"

namespace {

// d(x) for every table with the margins, by lgamma in extended precision: exact enough at
// these sizes (some 10^-18) to check the search for the tails, ties and the mode.
long double DirectFisher(int a, int b, int c, int d) {
    const int m = a + b, n = c + d, k = a + c;
    auto log_choose = [](int top, int bottom) {
        return std::lgamma(top + 1.0L) - std::lgamma(bottom + 1.0L) -
               std::lgamma(top - bottom + 1.0L);
    };
    auto prob = [&](int x) {
        return std::exp(log_choose(m, x) + log_choose(n, k - x) - log_choose(m + n, k));
    };
    const long double observed = prob(a) * (1 + 1e-7L);
    long double p = 0;
    for (int x = std::max(0, k - n); x <= std::min(k, m); ++x)
        if (prob(x) <= observed) p += prob(x);
    return std::min(p, 1.0L);
}

TEST(Fisher, EveryTableUpTo20AgreesWithDirectSummation) {
    int tables = 0;
    for (int total = 1; total <= 20; ++total)
        for (int a = 0; a <= total; ++a)
            for (int b = 0; a + b <= total; ++b)
                for (int c = 0; a + b + c <= total; ++c) {
                    const int d = total - a - b - c;
                    const long double p = chi2::FisherExactTwoSided(a, b, c, d).value;
                    const long double want = DirectFisher(a, b, c, d);
                    ASSERT_LE(std::fabs(p - want), 1e-16L * want)
                        << a << ' ' << b << ' ' << c << ' ' << d;
                    // the same tables, rows or columns swapped or transposed
                    ASSERT_LE(std::fabs(chi2::FisherExactTwoSided(c, d, a, b).value - p),
                              1e-17L * p);
                    ASSERT_LE(std::fabs(chi2::FisherExactTwoSided(a, c, b, d).value - p),
                              1e-17L * p);
                    ++tables;
                }
    EXPECT_GT(tables, 10000);
}

TEST(Fisher, ExactlyOneWhereEveryTableCounts) {
    // The observed table is the most probable: both tails hold every table.
    for (long double count : {2.0L, 2500.0L, 250000000000.0L})
        EXPECT_EQ(chi2::FisherExactTwoSided(count, count, count, count).value, 1.0L) << count;
}

// The lines of the reference file of one kind, split at tabs.
std::vector<std::vector<std::string>> ReferenceLines(const std::string& kind) {
    std::ifstream in(CHI2_FISHER_REFERENCE_FILE);
    std::vector<std::vector<std::string>> lines;
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream line(text);
        for (std::string field; std::getline(line, field, '\t');) fields.push_back(field);
        if (fields[0] == kind) lines.push_back(fields);
    }
    return lines;
}

std::vector<long double> Counts(const std::string& text) {
    std::vector<long double> counts;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, ',');) counts.push_back(std::stold(field));
    return counts;
}

long double Number(const std::string& text) {
    if (text == "Inf") return INFINITY;
    return std::stold(text);
}

chi2::TAlternative Alternative(const std::string& text) {
    if (text == "less") return chi2::TAlternative::Less;
    if (text == "greater") return chi2::TAlternative::Greater;
    return chi2::TAlternative::TwoSided;
}

long double Relative(long double got, long double want) {
    if (got == want) return 0;  // also both infinite or 0
    return std::fabs(got - want) / std::fabs(want);
}

TEST(FisherTable, AgreesWithExactSumsAndWithR) {
    const auto lines = ReferenceLines("table");
    ASSERT_GE(lines.size(), 8u);
    for (const auto& f : lines) {
        const chi2::TProbability p =
            chi2::FisherExactTable(Counts(f[4]), std::stoi(f[2]), std::stoi(f[3]));
        const long double exact = Number(f[6]), r = Number(f[5]);
        EXPECT_LE(Relative(p.value, exact), 1e-14L) << f[1];
        // The logarithm also where the value would leave the double range.
        EXPECT_LE(std::fabs(p.log / std::log(10.0L) - Number(f[7])),
                  1e-14L * std::max(1.0L, std::fabs(Number(f[7]))))
            << f[1];
        // R's p-value where doubles hold it.
        if (r > 1e-300L) {
            EXPECT_LE(Relative(p.value, r), 1e-6L) << f[1];
        }
    }
}

TEST(FisherTable, TransposedAndPermutedTheSame) {
    // Job satisfaction (R's ?fisher.test): rows and columns swapped, or reordered.
    const std::vector<long double> job = {1, 3, 10, 6, 2, 3, 10, 7, 1, 6, 14, 12, 0, 1, 9, 11};
    std::vector<long double> transposed(16), reordered(16);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            transposed[j * 4 + i] = job[i * 4 + j];
            reordered[(3 - i) * 4 + (j + 1) % 4] = job[i * 4 + j];
        }
    const long double p = chi2::FisherExactTable(job, 4, 4).value;
    EXPECT_LE(Relative(chi2::FisherExactTable(transposed, 4, 4).value, p), 1e-15L);
    EXPECT_LE(Relative(chi2::FisherExactTable(reordered, 4, 4).value, p), 1e-15L);
    // A 2×2 table goes to the 2×2 test.
    EXPECT_EQ(chi2::FisherExactTable({12, 5, 7, 9}, 2, 2).value,
              chi2::FisherExactTwoSided(12, 5, 7, 9).value);
}

TEST(FisherTable, RefusesBeyondItsWorkAndReportsProgress) {
    // 5×5 of 97 with a strong diagonal: far more open paths than the bound lets it follow.
    const std::vector<long double> beyond = {10, 3, 2, 1, 1, 4,  11, 3, 2, 0, 2, 3, 9,
                                             4,  2, 1, 2, 4, 10, 3,  1, 1, 2, 4, 12};
    chi2::TWorkControl control;
    EXPECT_THROW(chi2::FisherExactTable(beyond, 5, 5, &control), chi2::EFisherWorkLimit);
    EXPECT_GT(control.done.load(), 0u);
    EXPECT_LE(control.done.load(), chi2::kFisherTableWorkLimit);
    EXPECT_EQ(control.expected.load(), chi2::kFisherTableWorkLimit);

    chi2::TWorkControl finished;
    chi2::FisherExactTable({1, 3, 10, 6, 2, 3, 10, 7, 1, 6, 14, 12, 0, 1, 9, 11}, 4, 4, &finished);
    EXPECT_GT(finished.done.load(), 0u);
}

TEST(FisherTable, CancelledBeforeTheCall) {
    chi2::TWorkControl control;
    control.Cancel();
    EXPECT_THROW(chi2::FisherExactTable({1, 2, 3, 4, 5, 6}, 2, 3, &control), chi2::ECancelled);
}

TEST(FisherTable, RejectsWhatIsNoTable) {
    EXPECT_THROW(chi2::FisherExactTable({1, 2, 3}, 1, 3), chi2::Exception);
    EXPECT_THROW(chi2::FisherExactTable({1, 2, 3, 0, 0, 0}, 2, 3), chi2::Exception);
    EXPECT_THROW(chi2::FisherExactTable({1, 2.5L, 3, 4, 5, 6}, 2, 3), chi2::Exception);
    EXPECT_THROW(chi2::FisherExactTable({1, -2, 3, 4, 5, 6}, 2, 3), chi2::Exception);
}

TEST(Fisher, OneSidedTailsAgreeWithExactFractionsAndR) {
    const auto lines = ReferenceLines("tail");
    ASSERT_GE(lines.size(), 10u);
    for (const auto& f : lines) {
        const auto c = Counts(f[2]);
        const long double p = chi2::FisherExact(c[0], c[1], c[2], c[3], Alternative(f[3])).value;
        EXPECT_LE(Relative(p, Number(f[5])), 1e-16L) << f[1] << ' ' << f[3];
        EXPECT_LE(Relative(p, Number(f[4])), 1e-12L) << f[1] << ' ' << f[3];
    }
}

// R's uniroot stops within some 1.2·10^-4 in θ where θ < 1, in 1/θ where θ > 1: R's bounds
// agree that far in that scale.
long double RootScaleGap(long double ours, long double r) {
    if (ours == r) return 0;
    if (ours <= 1) return std::fabs(ours - r);
    return std::fabs(1 / ours - 1 / r);
}

TEST(FisherOddsRatio, AgreesWithMpmathAndR) {
    const auto lines = ReferenceLines("oddsratio");
    ASSERT_GE(lines.size(), 30u);
    for (const auto& f : lines) {
        const auto c = Counts(f[2]);
        const chi2::TEstimate e = chi2::FisherConditionalOddsRatio(
            c[0], c[1], c[2], c[3], std::stold(f[4]), Alternative(f[3]));
        const std::string where = f[1] + ' ' + f[3] + ' ' + f[4];
        const long double got[3] = {e.estimate, e.lower, e.upper};
        for (int i = 0; i < 3; ++i) {
            EXPECT_LE(Relative(got[i], Number(f[8 + i])), 1e-12L) << where << " #" << i;
            EXPECT_LE(RootScaleGap(got[i], Number(f[5 + i])), 2e-4L) << where << " #" << i;
        }
    }
}

}  // namespace
