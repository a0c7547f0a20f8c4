// Monte Carlo p-values: the same p for any number of threads, the drawn tables' margins, the
// mean simulated p against the exact conditional p (every table with the margins, or every
// multinomial sample, enumerated here), the large-count draws against the chi-square
// approximation, the refusals and cancellation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "contingency.h"
#include "count_table.h"
#include "table_simulation.h"

namespace {

using chi2::TTestMethod;
using Grid = std::vector<std::vector<int>>;

// Writes a grid as the text ReadCountTable reads: counts separated by blanks, one line per row. A
// grid of one row gives the single line the goodness-of-fit tests need.
std::string Text(const Grid& grid) {
    std::string text;
    for (const auto& row : grid) {
        for (int count : row) text += std::to_string(count) + ' ';
        text += '\n';
    }
    return text;
}

// Switches simulation on with the two settings the tests vary; whatever else TSimulation holds
// keeps its default.
chi2::TSimulation Simulation(std::uint64_t replicates, std::uint64_t seed) {
    chi2::TSimulation simulation;
    simulation.on = true;
    simulation.replicates = replicates;
    simulation.seed = seed;
    return simulation;
}

// ln k! as lnΓ(k + 1). For k = 0 this is lnΓ(1) = 0, so empty cells add nothing to the sums. The
// cast selects the long double overload.
long double LogFactorial(int k) { return std::lgamma(static_cast<long double>(k) + 1); }

// The statistic of a table against the expected counts of its margins, written plainly: X²,
// G = 2·Σ O·ln(O/E), or for Fisher's test the table's log probability.
long double Measure(const Grid& t, TTestMethod method) {
    // The width is taken from the first row, so the grid must have at least one row and all rows
    // must be equally long.
    const std::size_t r = t.size(), c = t[0].size();
    std::vector<long double> rows(r, 0), columns(c, 0);
    long double n = 0;
    for (std::size_t i = 0; i < r; ++i)
        for (std::size_t j = 0; j < c; ++j) rows[i] += t[i][j], columns[j] += t[i][j], n += t[i][j];
    long double sum = 0;
    for (std::size_t i = 0; i < r; ++i)
        for (std::size_t j = 0; j < c; ++j) {
            // Each margin must be positive, or e is 0 and the Pearson term 0/0. In {{2, 3, 6}, {5,
            // 1, 2}} the first cell has e = 11·7/19 = 4.05 and adds (2 − 4.05)²/4.05 = 1.04 to X².
            const long double o = t[i][j], e = rows[i] * columns[j] / n;
            if (method == TTestMethod::Pearson) sum += (o - e) * (o - e) / e;
            // An empty cell is skipped because its term has the limit 0, while 0·ln 0 would be
            // computed as NaN and spoil the whole sum.
            if (method == TTestMethod::LikelihoodRatio && o > 0) sum += 2 * o * std::log(o / e);
            // Only −Σ ln O! is summed. The factor from the margins is left out, which changes no
            // comparison between tables with the same margins. A larger value means a more
            // probable table, so the extreme tables are the low ones, opposite to X² and G.
            if (method == TTestMethod::Fisher) sum -= LogFactorial(t[i][j]);
        }
    return sum;
}

// The exact conditional p: the probability, given the margins, of a table whose statistic is at
// least the observed one's (for Fisher's: whose probability is at most the observed one's),
// ties taken within 10^-9, by enumerating every table with the margins.
long double ExactIndependenceP(const Grid& observed, TTestMethod method) {
    const std::size_t r = observed.size(), c = observed[0].size();
    std::vector<int> rows(r, 0), columns(c, 0);
    int n = 0;
    for (std::size_t i = 0; i < r; ++i)
        for (std::size_t j = 0; j < c; ++j)
            rows[i] += observed[i][j], columns[j] += observed[i][j], n += observed[i][j];
    // Given the margins, a table has probability Π row!·Π column!/(n!·Π cell!). This is the
    // logarithm of the part that all tables share; the cells' factorials are subtracted once a
    // table is full.
    long double constant = -LogFactorial(n);
    for (int x : rows) constant += LogFactorial(x);
    for (int x : columns) constant += LogFactorial(x);
    const long double t_observed = Measure(observed, method);
    Grid t(r, std::vector<int>(c, 0));
    long double p = 0, total = 0;
    // What each row and column still has to receive. The recursion below changes these and t in
    // place, so each step must restore them before trying the next count.
    std::vector<int> row_left = rows, column_left = columns;
    // Fills the cells row by row, with cell = i·c + j. It is a std::function because the lambda
    // has to call itself by name.
    std::function<void(std::size_t)> fill = [&](std::size_t cell) {
        const std::size_t i = cell / c, j = cell % c;
        // At this point i equals r, one past the last row, so this branch must return before
        // row_left[i] is read below.
        if (cell == r * c) {
            long double log_p = constant;
            for (const auto& row : t)
                for (int x : row) log_p -= LogFactorial(x);
            const long double prob = std::exp(log_p);
            total += prob;
            const long double value = Measure(t, method);
            // Tables that tie with the observed one can differ from it in the last bits, hence the
            // tolerance. Fisher's value is zero or negative, so its margin is added through fabs:
            // multiplying −10 by 1 + 1e-9 would lower the limit instead of raising it.
            if (method == TTestMethod::Fisher ? value <= t_observed + 1e-9L * std::fabs(t_observed)
                                              : value >= t_observed * (1 - 1e-9L))
                p += prob;
            return;
        }
        // The last cell of a row and of a column take what is left.
        const int high = std::min(row_left[i], column_left[j]);
        // With rows 11, 8 and columns 7, 4, 8, two leading zeros would force 11 into the third
        // cell of the first row, but its column takes only 8: low > high, and the branch is
        // dropped. In the corner cell both remainders have to agree.
        const int low = j + 1 == c ? row_left[i] : i + 1 == r ? column_left[j] : 0;
        if (low > high || (j + 1 == c && i + 1 == r && row_left[i] != column_left[j])) return;
        // A cell in the last row or column has one possible value, so its loop runs once, with low
        // as both bounds. Other cells run from 0 to the smaller remainder.
        for (int x = low; x <= (j + 1 == c || i + 1 == r ? low : high); ++x) {
            t[i][j] = x;
            row_left[i] -= x, column_left[j] -= x;
            fill(cell + 1);
            // Undoes the step, so that the next count starts from the same remainders. t[i][j]
            // needs no reset, as it is overwritten before it is read again.
            row_left[i] += x, column_left[j] += x;
        }
    };
    fill(0);
    EXPECT_NEAR(static_cast<double>(total), 1.0, 1e-12);  // the enumeration is complete
    return p;
}

// The same for a multinomial sample of n from the weights.
long double ExactGoodnessP(const std::vector<int>& observed, const std::vector<long double>& w,
                           TTestMethod method) {
    const int n = std::accumulate(observed.begin(), observed.end(), 0);
    // The start value 0.0L makes the sum a long double; a plain 0 would accumulate in int and cut
    // off fractions. The weights need not add up to 1, since they are divided by this sum wherever
    // they are used, but each must be positive for its logarithm below.
    const long double sum = std::accumulate(w.begin(), w.end(), 0.0L);
    // Handles X² and G only. With Fisher the statistic would stay 0 for all samples and the p
    // would come out as 1. For weights {1, 2, 3, 2} and n = 14 the first expected count is 14·1/8
    // = 1.75.
    auto measure = [&](const std::vector<int>& x) {
        long double s = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const long double e = n * w[i] / sum;
            if (method == TTestMethod::Pearson) s += (x[i] - e) * (x[i] - e) / e;
            if (method == TTestMethod::LikelihoodRatio && x[i] > 0)
                s += 2 * x[i] * std::log(x[i] / e);
        }
        return s;
    };
    const long double t_observed = measure(observed);
    std::vector<int> x(observed.size(), 0);
    long double p = 0, total = 0;
    std::function<void(std::size_t, int)> fill = [&](std::size_t i, int left) {
        // The last category takes all that is left, so each sample of size n comes up exactly
        // once: 14 observations in four categories give C(17, 3) = 680 samples.
        if (i + 1 == x.size()) {
            x[i] = left;
            // The multinomial probability n!·Π (w/sum)^x / Π x!, built up in logarithms.
            long double log_p = LogFactorial(n);
            for (std::size_t j = 0; j < x.size(); ++j)
                log_p += x[j] * std::log(w[j] / sum) - LogFactorial(x[j]);
            total += std::exp(log_p);
            if (measure(x) >= t_observed * (1 - 1e-9L)) p += std::exp(log_p);
            return;
        }
        // Nothing has to be undone here: left is passed by value, and x[i] is overwritten before
        // it is next read.
        for (int k = 0; k <= left; ++k) {
            x[i] = k;
            fill(i + 1, left - k);
        }
    };
    fill(0, n);
    EXPECT_NEAR(static_cast<double>(total), 1.0, 1e-12);
    return p;
}

// Labels for the failure messages, where the loops over methods would otherwise not show which one
// failed.
const char* Name(TTestMethod method) {
    return method == TTestMethod::Pearson  ? "Pearson"
           : method == TTestMethod::Fisher ? "Fisher"
                                           : "G";
}

// Runs the same seed on 1, 2 and 8 threads and demands identical counts, not merely close
// p-values. It also checks the progress counters and the fields of the result.
TEST(TableSimulation, SameSeedSameDrawsWithAnyThreads) {
    // 3·1024 + 17 replicates: three whole blocks and a part of one.
    const std::uint64_t replicates = 3 * 1024 + 17;
    const chi2::TCountTable table = chi2::ReadCountTable("3 1 4 0\n2 5 1 3\n1 2 2 6\n", '.');
    const chi2::TCountTable row = chi2::ReadCountTable("9 3 5 7 1\n", '.');
    for (TTestMethod method :
         {TTestMethod::Pearson, TTestMethod::LikelihoodRatio, TTestMethod::Fisher}) {
        // Holds the results in the order of the runs: table, row, table, row and so on, or tables
        // alone for Fisher, which has no goodness-of-fit run here.
        std::vector<std::uint64_t> counts;
        for (unsigned threads : {1u, 2u, 8u}) {
            chi2::TWorkControl control;
            control.threads = threads;
            const chi2::TSimulated s =
                chi2::SimulateIndependence(table, method, Simulation(replicates, 42), &control);
            counts.push_back(s.at_least);
            EXPECT_EQ(control.done.load(), replicates);
            EXPECT_EQ(control.expected.load(), replicates);
            // The observed table counts as one of the B + 1, so p cannot be 0: with 3089
            // replicates the least value is 1/3090. The comparison is exact, without a tolerance.
            EXPECT_EQ(s.p, (1 + static_cast<long double>(s.at_least)) / (replicates + 1));
            EXPECT_EQ(s.replicates, replicates);
            EXPECT_EQ(s.seed, 42u);
            if (method != TTestMethod::Fisher) {
                // The second simulation uses the same control, so the 3089 replicates counted by
                // the first are cleared before it starts.
                control.done = 0;
                counts.push_back(chi2::SimulateGoodnessOfFit(row, {1, 2, 3, 2, 1}, method,
                                                             Simulation(replicates, 42), &control)
                                     .at_least);
            }
        }
        // The stride between results of the same kind. The first per entries come from one thread
        // and serve as the reference: with per = 2, entries 2 and 4 are compared with entry 0, and
        // entries 3 and 5 with entry 1.
        const std::size_t per = method == TTestMethod::Fisher ? 1 : 2;
        for (std::size_t i = per; i < counts.size(); ++i)
            EXPECT_EQ(counts[i], counts[i % per]) << Name(method) << " run " << i;
    }
}

TEST(TableSimulation, AnotherSeedAnotherDraw) {
    const chi2::TCountTable table = chi2::ReadCountTable("3 1 4\n2 5 1\n1 2 2\n", '.');
    const std::uint64_t first =
        chi2::SimulateIndependence(table, TTestMethod::Pearson, Simulation(5000, 0)).at_least;
    // Counts the seeds whose result is not that of seed 0; != binds tighter than +=, so each seed
    // adds 0 or 1.
    int differ = 0;
    for (std::uint64_t seed : {1u, 2u, 3u})
        differ += chi2::SimulateIndependence(table, TTestMethod::Pearson, Simulation(5000, seed))
                      .at_least != first;
    // Different draws can still give the same number of tables out of 5000, so one coincidence
    // among the three seeds is allowed.
    EXPECT_GE(differ, 2);
    EXPECT_NE(chi2::RandomTable({30, 40, 50}, {60, 60}, 0),
              chi2::RandomTable({30, 40, 50}, {60, 60}, 1));
    // With the seed held fixed, the fourth argument alone must change the table drawn.
    EXPECT_NE(chi2::RandomTable({30, 40, 50}, {60, 60}, 0, 0),
              chi2::RandomTable({30, 40, 50}, {60, 60}, 0, 1));
}

TEST(TableSimulation, DrawnTablesKeepTheMargins) {
    struct TMargins {
        std::vector<std::uint64_t> rows, columns;
    };
    // In each case the rows and the columns must add up to the same total, or RandomTable throws
    // as in the last check of this test.
    const TMargins cases[] = {
        {{5, 0, 7}, {3, 9}},                                // a row of zeros
        {{12}, {2, 4, 6}},                                  // one row: the observed table alone
        {{4, 4, 4}, {12}},                                  // one column
        {{1, 1, 1, 1}, {1, 1, 1, 1}},                       // permutations
        {{100, 250, 30, 620}, {400, 1, 599}},               // from the table of ln k!
        {{3000000, 1000000, 1}, {2000000, 2000001}},        // Loader's form
        {{1ULL << 52, 1ULL << 52}, {(1ULL << 53) - 5, 5}},  // 2^53 observations
    };
    for (const TMargins& m : cases)
        for (std::uint64_t seed = 0; seed < 20; ++seed) {
            const std::vector<std::uint64_t> t = chi2::RandomTable(m.rows, m.columns, seed);
            // The table comes back flat, row after row, with cell (i, j) at i·columns + j. This
            // check is an ASSERT because the sums below index by that layout.
            ASSERT_EQ(t.size(), m.rows.size() * m.columns.size());
            for (std::size_t i = 0; i < m.rows.size(); ++i) {
                std::uint64_t sum = 0;
                for (std::size_t j = 0; j < m.columns.size(); ++j)
                    sum += t[i * m.columns.size() + j];
                EXPECT_EQ(sum, m.rows[i]) << "row " << i << " seed " << seed;
            }
            for (std::size_t j = 0; j < m.columns.size(); ++j) {
                std::uint64_t sum = 0;
                for (std::size_t i = 0; i < m.rows.size(); ++i) sum += t[i * m.columns.size() + j];
                EXPECT_EQ(sum, m.columns[j]) << "column " << j << " seed " << seed;
            }
        }
    // The rows add up to 7 and the columns to 8, so no table can have both margins.
    EXPECT_THROW(chi2::RandomTable({3, 4}, {8}, 0), std::invalid_argument);
}

// Over 20 seeds the mean simulated p lies within 4 standard errors (of that mean) of the mean
// (1 + B·p)/(B + 1) the exact p gives.
void ExpectNearExact(long double exact, const std::function<chi2::TSimulated(std::uint64_t)>& run,
                     std::uint64_t replicates, const std::string& what) {
    // The seeds are fixed at 1000 to 1019, so the outcome is the same on each run and does not
    // fail now and then by chance.
    const int seeds = 20;
    long double mean = 0;
    for (int seed = 0; seed < seeds; ++seed) mean += run(static_cast<std::uint64_t>(seed) + 1000).p;
    mean /= seeds;
    const long double b = static_cast<long double>(replicates);
    const long double want = (1 + b * exact) / (b + 1);
    // One simulated p has variance of about p(1 − p)/B, and averaging over the seeds divides it by
    // 20. For p = 0.5 and B = 10000 that gives 0.0011, so a deviation of up to 0.0045 passes. An
    // exact p of 0 or 1 would leave no tolerance at all.
    const long double se = std::sqrt(exact * (1 - exact) / b / seeds);
    EXPECT_NEAR(static_cast<double>(mean), static_cast<double>(want), static_cast<double>(4 * se))
        << what << ": exact p " << static_cast<double>(exact);
}

// The tables are kept small because ExactIndependenceP visits each table with the margins; many
// more observations or cells would make that enumeration too slow.
TEST(TableSimulation, MeanPMatchesTheExactConditionalP) {
    const Grid tables[] = {
        {{2, 3, 6}, {5, 1, 2}},             // 2×3, n = 19: three different p
        {{2, 0, 3}, {1, 4, 1}, {3, 2, 6}},  // 3×3, n = 22
    };
    const std::uint64_t replicates = 10000;
    for (const Grid& grid : tables) {
        const chi2::TCountTable table = chi2::ReadCountTable(Text(grid), '.');
        for (TTestMethod method :
             {TTestMethod::Pearson, TTestMethod::LikelihoodRatio, TTestMethod::Fisher}) {
            const long double exact = ExactIndependenceP(grid, method);
            EXPECT_GT(exact, 0.02L);  // a p the test can tell apart from its neighbours
            EXPECT_LT(exact, 0.98L);
            ExpectNearExact(
                exact,
                [&](std::uint64_t seed) {
                    return chi2::SimulateIndependence(table, method, Simulation(replicates, seed));
                },
                replicates,
                std::string(Name(method)) + " " + std::to_string(grid.size()) + " rows");
        }
    }
}

TEST(TableSimulation, GoodnessOfFitMatchesTheExactMultinomialP) {
    struct TCase {
        std::vector<int> counts;
        std::vector<long double> weights;  // empty: equal
    };
    const TCase cases[] = {
        {{4, 2, 3, 5}, {1, 2, 3, 2}},
        {{2, 6, 1, 4, 3}, {}},
    };
    const std::uint64_t replicates = 10000;
    for (const TCase& c : cases) {
        const chi2::TCountTable table = chi2::ReadCountTable(Text({c.counts}), '.');
        // The enumeration needs explicit weights, so an empty list becomes ones here. The
        // simulation below still gets the empty list, which tests that it takes that to mean equal
        // weights.
        const std::vector<long double> w =
            c.weights.empty() ? std::vector<long double>(c.counts.size(), 1) : c.weights;
        for (TTestMethod method : {TTestMethod::Pearson, TTestMethod::LikelihoodRatio}) {
            const long double exact = ExactGoodnessP(c.counts, w, method);
            EXPECT_GT(exact, 0.02L);
            EXPECT_LT(exact, 0.98L);
            ExpectNearExact(
                exact,
                [&](std::uint64_t seed) {
                    return chi2::SimulateGoodnessOfFit(table, c.weights, method,
                                                       Simulation(replicates, seed));
                },
                replicates, std::string(Name(method)) + " goodness of fit");
        }
    }
}

TEST(TableSimulation, LargeCountsFollowTheChiSquareApproximation) {
    // Millions of observations: the draws' probabilities in Loader's form, and the simulated p
    // within 4 standard errors of the chi-square p, whose own error is some 10^-3 of it here.
    const int d = 400;
    // The margins are nearly equal, so each expected count is about 222222 and X² is about
    // 4·400²/222222 = 2.88. With 4 df that is a p near 0.58, well away from both ends.
    const Grid grid = {{222222 + d, 222222 - d, 222222},
                       {222222 - d, 222222 + d, 222222},
                       {222222, 222222, 222222 + 1}};
    const chi2::TCountTable table = chi2::ReadCountTable(Text(grid), '.');
    const chi2::TCountTable row = chi2::ReadCountTable("2501500 2499000 5001300 1998200\n", '.');
    // The weights add up to 4.8 and the row to 12000000, so the expected counts are 2.5, 2.5, 5
    // and 2 million. X² is 0.9 + 0.4 + 0.338 + 1.62 = 3.258, a p of about 0.35 for 3 df.
    const std::vector<long double> weights = {1, 1, 2, 0.8L};
    const std::uint64_t replicates = 4000;
    for (TTestMethod method : {TTestMethod::Pearson, TTestMethod::LikelihoodRatio}) {
        chi2::TTestOptions options;
        options.method = method;
        const long double asymptotic = chi2::RunTableTest(table, options).p.value;
        const chi2::TSimulated s =
            chi2::SimulateIndependence(table, method, Simulation(replicates, 7));
        EXPECT_NEAR(static_cast<double>(s.p), static_cast<double>(asymptotic),
                    static_cast<double>(4 * std::sqrt(asymptotic * (1 - asymptotic) / replicates)))
            << Name(method);
        // Set only after the independence test has run, since the weights belong to the single
        // row. The options are made anew for each method, so they do not carry over.
        options.expected = weights;
        const long double fit = chi2::RunTableTest(row, options).p.value;
        const chi2::TSimulated g =
            chi2::SimulateGoodnessOfFit(row, weights, method, Simulation(replicates, 7));
        EXPECT_NEAR(static_cast<double>(g.p), static_cast<double>(fit),
                    static_cast<double>(4 * std::sqrt(fit * (1 - fit) / replicates)))
            << Name(method) << " goodness of fit";
        // Guards the choice of data: the tolerances above shrink with p, and near 0 the
        // approximation's own error would no longer be small beside them.
        EXPECT_GT(fit, 0.05L);
        EXPECT_GT(asymptotic, 0.05L);
    }
}

TEST(TableSimulation, Refusals) {
    struct TCase {
        const char* text;
        std::uint64_t replicates;
        chi2::TTableProblem problem;
        // Where the error must point, counted from 1; 0 stands for a part that does not apply. A
        // row of zeros has a line but no column, and a refusal of the whole simulation has
        // neither.
        int line, column;
    };
    const TCase cases[] = {
        {"3 1\n2 2.5\n", 100, chi2::TTableProblem::NotWhole, 2, 2},
        {"a,3,1\nb,2,1.5\n", 100, chi2::TTableProblem::NotWhole, 2, 3},  // after a label column
        {"3 1\n2 2\n", 0, chi2::TTableProblem::SimulateTooLarge, 0, 0},
        {"3 1\n2 2\n", chi2::kLargestReplicates + 1, chi2::TTableProblem::SimulateTooLarge, 0, 0},
        // 10^9 replicates of 400 cells: far beyond a minute
        {"", chi2::kLargestReplicates, chi2::TTableProblem::SimulateTooLarge, 0, 0},
        {"9007199254740992 1\n1 1\n", 100, chi2::TTableProblem::SimulateTooLarge, 0, 0},  // > 2^53
        {"3 1\n0 0\n", 100, chi2::TTableProblem::ZeroRow, 2, 0},
        {"0 0\n0 0\n", 100, chi2::TTableProblem::NoObservations, 0, 0},
    };
    // The 20×20 table of 50s, used for the case whose text is empty.
    std::string big;
    for (int r = 0; r < 20; ++r) {
        for (int c = 0; c < 20; ++c) big += "50 ";
        big += '\n';
    }
    for (const TCase& c : cases) {
        // Reading happens outside the try, so the reader has to accept even 2.5 and the rows of
        // zeros. The refusal must come from the simulation.
        const chi2::TCountTable table = chi2::ReadCountTable(*c.text ? c.text : big.c_str(), '.');
        try {
            chi2::SimulateIndependence(table, TTestMethod::Pearson, Simulation(c.replicates, 1));
            ADD_FAILURE() << "no refusal: " << c.text;
        } catch (const chi2::ETableError& e) {
            EXPECT_EQ(e.Problem(), c.problem) << c.text << ": " << e.what();
            EXPECT_EQ(e.Line(), c.line) << c.text;
            EXPECT_EQ(e.Column(), c.column) << c.text;
        }
    }
    const chi2::TCountTable row = chi2::ReadCountTable("4 2 1.25\n", '.');
    EXPECT_THROW(chi2::SimulateGoodnessOfFit(row, {}, TTestMethod::Pearson, Simulation(100, 1)),
                 chi2::ETableError);
    const chi2::TCountTable whole = chi2::ReadCountTable("4 2 1\n", '.');
    // Two weights for three counts, then a weight of zero: both must be refused although the
    // counts themselves are whole.
    for (const std::vector<long double>& weights :
         {std::vector<long double>{1, 2}, std::vector<long double>{1, 0, 1}}) {
        EXPECT_THROW(
            chi2::SimulateGoodnessOfFit(whole, weights, TTestMethod::Pearson, Simulation(100, 1)),
            chi2::ETableError);
    }
}

// Cancels before the start, so both simulations must notice it without finishing any work, on the
// calling pattern of one thread as well as of two.
TEST(TableSimulation, CancelledBeforehandThrows) {
    const chi2::TCountTable table = chi2::ReadCountTable("3 1 4\n2 5 1\n", '.');
    const chi2::TCountTable row = chi2::ReadCountTable("3 1 4\n", '.');
    for (unsigned threads : {1u, 2u}) {
        chi2::TWorkControl control;
        control.threads = threads;
        control.Cancel();
        EXPECT_THROW(
            chi2::SimulateIndependence(table, TTestMethod::Fisher, Simulation(100000, 1), &control),
            chi2::ECancelled);
        EXPECT_THROW(chi2::SimulateGoodnessOfFit(row, {}, TTestMethod::Pearson,
                                                 Simulation(100000, 1), &control),
                     chi2::ECancelled);
        // Both runs share the control, so this also shows that neither counted a replicate as done
        // before throwing.
        EXPECT_EQ(control.done.load(), 0u);
    }
}

}  // namespace
