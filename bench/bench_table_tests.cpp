// The tests from a table of counts (--test, the window's Test page): the whole test on a
// table already read, the reading of a large table, and Fisher's test up to the largest spread
// it takes; Monte Carlo p-values of a 3×3 table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "count_table.h"
#include "chi2/fisher.h"
#include "chi2/fisher_table.h"
#include "contingency.h"
#include "table_simulation.h"

namespace {

std::string RandomTable(int rows, int columns, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> count(20, 500);
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (c) text += '\t';
            text += std::to_string(count(random));
        }
        text += '\n';
    }
    return text;
}

void BM_Test(benchmark::State& state, const std::string& text, chi2::TTestMethod method) {
    const chi2::TCountTable table = chi2::ReadCountTable(text, '.');
    chi2::TTestOptions options;
    options.method = method;
    for (auto _ : state) benchmark::DoNotOptimize(chi2::RunTableTest(table, options).p.value);
}

void BM_Read(benchmark::State& state, int rows, int columns) {
    const std::string text = RandomTable(rows, columns, 7);
    for (auto _ : state) benchmark::DoNotOptimize(chi2::ReadCountTable(text, '.').counts.data());
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) *
                            static_cast<long long>(text.size()));
}

// A table with all four margins 2·count, its corner 2 standard deviations off the most probable
// one: both tails long, the slowest place for its spread.
void BM_Fisher(benchmark::State& state, long double count) {
    const long double shift = std::round(2 * chi2::FisherSpread(count, count, count, count));
    const long double a = count + shift, b = count - shift;
    for (auto _ : state) benchmark::DoNotOptimize(chi2::FisherExactTwoSided(a, b, b, a).value);
    state.counters["spread"] = static_cast<double>(chi2::FisherSpread(a, b, b, a));
}

// `replicates` random tables with the margins of a table, on `threads` threads: 10^5 of a 3×3
// table of n = 180 (R's chisq.test(m, simulate.p.value = TRUE, B = 1e5) takes some 80 ms on
// it); 10^4 of a 10×10 table of n ≈ 26,000, some 2,400 units of kLargestSimulationWork each.
void BM_Simulate(benchmark::State& state, const std::string& text, std::uint64_t replicates,
                 chi2::TTestMethod method, unsigned threads) {
    const chi2::TCountTable table = chi2::ReadCountTable(text, '.');
    chi2::TSimulation simulation;
    simulation.on = true;
    simulation.replicates = replicates;
    for (auto _ : state) {
        chi2::TWorkControl control;
        control.threads = threads;
        benchmark::DoNotOptimize(chi2::SimulateIndependence(table, method, simulation, &control).p);
    }
}

const std::string kThreeByThree = "12 25 18\n30 14 21\n9 27 24\n";

// Fisher's exact test of an r×c table (the tables of bench/peers/fisher.R).
void BM_FisherTable(benchmark::State& state, std::vector<long double> counts, int rows,
                    int columns) {
    for (auto _ : state)
        benchmark::DoNotOptimize(chi2::FisherExactTable(counts, rows, columns).value);
}

// A table far beyond the bound: the time to reach it and refuse.
void BM_FisherTableRefusal(benchmark::State& state) {
    const std::vector<long double> counts = {10, 3, 2, 1, 1, 4,  11, 3, 2, 0, 2, 3, 9,
                                             4,  2, 1, 2, 4, 10, 3,  1, 1, 2, 4, 12};
    for (auto _ : state) {
        try {
            chi2::FisherExactTable(counts, 5, 5);
        } catch (const chi2::EFisherWorkLimit&) {
        }
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Simulate, pearson_10x10, RandomTable(10, 10, 1), 10000,
                  chi2::TTestMethod::Pearson, 1u)
    ->Name("TableTest/simulate_10x10_1e4_pearson_1thread")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Simulate, pearson_1, kThreeByThree, 100000, chi2::TTestMethod::Pearson, 1u)
    ->Name("TableTest/simulate_3x3_1e5_pearson_1thread")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Simulate, pearson_2, kThreeByThree, 100000, chi2::TTestMethod::Pearson, 2u)
    ->Name("TableTest/simulate_3x3_1e5_pearson_2threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Simulate, g_1, kThreeByThree, 100000, chi2::TTestMethod::LikelihoodRatio, 1u)
    ->Name("TableTest/simulate_3x3_1e5_likelihood_ratio_1thread")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Simulate, fisher_1, kThreeByThree, 100000, chi2::TTestMethod::Fisher, 1u)
    ->Name("TableTest/simulate_3x3_1e5_fisher_1thread")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_FisherTable, job, {1, 3, 10, 6, 2, 3, 10, 7, 1, 6, 14, 12, 0, 1, 9, 11}, 4, 4)
    ->Name("TableTest/fisher_rxc_job_4x4")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FisherTable, two_by_nine,
                  {8, 12, 10, 6, 9, 14, 7, 11, 5, 12, 6, 9, 11, 4, 7, 13, 6, 10}, 2, 9)
    ->Name("TableTest/fisher_rxc_2x9_n160")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FisherTable, five_by_five,
                  {1, 2, 5, 8, 4, 0, 3, 6, 9, 5, 2, 1, 4, 10, 6, 1, 0, 3, 7, 8, 0, 1, 2, 6, 6}, 5,
                  5)
    ->Name("TableTest/fisher_rxc_5x5_n100")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FisherTableRefusal)
    ->Name("TableTest/fisher_rxc_refusal")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_Test, pearson_2x2, std::string("45 15\n30 30\n"), chi2::TTestMethod::Pearson)
    ->Name("TableTest/pearson_2x2")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Test, pearson_10x10, RandomTable(10, 10, 1), chi2::TTestMethod::Pearson)
    ->Name("TableTest/pearson_10x10")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Test, g_10x10, RandomTable(10, 10, 1), chi2::TTestMethod::LikelihoodRatio)
    ->Name("TableTest/likelihood_ratio_10x10")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Test, goodness_100, RandomTable(1, 100, 2), chi2::TTestMethod::Pearson)
    ->Name("TableTest/goodness_of_fit_100")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Test, fisher_2x2, std::string("12 5\n7 9\n"), chi2::TTestMethod::Fisher)
    ->Name("TableTest/fisher_2x2_n33")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Fisher, n1e6, 250000.0L)
    ->Name("TableTest/fisher_n1e6")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fisher, n1e9, 250000000.0L)
    ->Name("TableTest/fisher_n1e9")
    ->Unit(benchmark::kMillisecond);
// The largest spread taken: a standard deviation of 250,000.
BENCHMARK_CAPTURE(BM_Fisher, limit, 250000000000.0L)
    ->Name("TableTest/fisher_largest_spread")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, r1000x100, 1000, 100)
    ->Name("TableTest/read_1000x100")
    ->Unit(benchmark::kMillisecond);
