// The tests from a table of counts (--test, the window's Test page): the whole test on a
// table already read, the reading of a large table, and Fisher's test up to the largest spread
// it takes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

#include "count_table.h"
#include "chi2/fisher.h"
#include "contingency.h"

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

}  // namespace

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
