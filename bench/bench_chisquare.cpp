// ChiSquareProb timings. per_call is the time per integrand call (nine per rule application),
// the figure that the kernels' cost decides.
#include <benchmark/benchmark.h>

#include "chisquare.h"

namespace {

// threads: 1 is the sequential order on the calling thread, 0 every core.
void BM_ChiSquareProb(benchmark::State& state, long double x, int df, unsigned threads = 1) {
    chi2::DegreesOfFreedom = df;
    chi2::TIntegrationStats stats;
    chi2::TIntegrationControl control;
    control.threads = threads;
    long double p = 0;
    for (auto _ : state) {
        p = chi2::ChiSquareProb(x, &stats, &control);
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

// Sequential against every core; wall-clock time, as the user waits for it.
#define CHI2_SPEEDUP_PAIR(name, x, df)                                                      \
    BENCHMARK_CAPTURE(BM_ChiSquareProb, name##_threads1, x, df, 1u)                         \
        ->Unit(benchmark::kMillisecond)->UseRealTime();                                     \
    BENCHMARK_CAPTURE(BM_ChiSquareProb, name##_all_cores, x, df, 0u)                        \
        ->Unit(benchmark::kMillisecond)->UseRealTime()
CHI2_SPEEDUP_PAIR(x1e5_df2, 1e5L, 2);
CHI2_SPEEDUP_PAIR(x1e5_df3, 1e5L, 3);
CHI2_SPEEDUP_PAIR(x1e6_df2, 1e6L, 2);
CHI2_SPEEDUP_PAIR(x1e6_df3, 1e6L, 3);
CHI2_SPEEDUP_PAIR(x1950_df3000, 1950.0L, 3000);

}  // namespace

BENCHMARK_MAIN();
