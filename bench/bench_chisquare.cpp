// ChiSquareProb timings. per_call is the time per integrand call (nine per rule application),
// the figure that the kernels' cost decides.
#include <benchmark/benchmark.h>

#include "chisquare.h"

namespace {

void BM_ChiSquareProb(benchmark::State& state, long double x, int df) {
    chi2::DegreesOfFreedom = df;
    chi2::TIntegrationStats stats;
    long double p = 0;
    for (auto _ : state) {
        p = chi2::ChiSquareProb(x, &stats);
        benchmark::DoNotOptimize(p);
    }
    const double calls = 9.0 * static_cast<double>(stats.rules);
    state.counters["calls"] = calls;
    state.counters["per_call"] = benchmark::Counter(
        calls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(BM_ChiSquareProb, x3_84_df1, 3.84L, 1);
BENCHMARK_CAPTURE(BM_ChiSquareProb, x100_df100, 100.0L, 100);
BENCHMARK_CAPTURE(BM_ChiSquareProb, x1e5_df2, 1e5L, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChiSquareProb, x1e5_df3, 1e5L, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChiSquareProb, x1950_df3000, 1950.0L, 3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
