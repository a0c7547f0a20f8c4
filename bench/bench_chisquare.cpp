// ChiSquareProb timings. per_call is the time per integrand call (nine per rule application),
// the figure that the kernels' cost decides: measured in the plain order, where every counted
// call is made. AnyInput times what a user waits for, skipping what changes nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include <cmath>
#include <cstdio>

#include "chi2/chisquare.h"
#include "chi2/integration_check_quantiles.h"
#include "chi2/integration_check_tails.h"

namespace {

// threads: 1 is the sequential order on the calling thread, 0 every core.
void BM_ChiSquareProb(benchmark::State& state, long double x, int df, unsigned threads = 1) {
    chi2::DegreesOfFreedom = df;
    chi2::TIntegrationStats stats;
    chi2::TIntegrationControl control;
    control.threads = threads;
    control.plain_order = true;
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
#define CHI2_SPEEDUP_PAIR(name, x, df)                               \
    BENCHMARK_CAPTURE(BM_ChiSquareProb, name##_threads1, x, df, 1u)  \
        ->Unit(benchmark::kMillisecond)                              \
        ->UseRealTime();                                             \
    BENCHMARK_CAPTURE(BM_ChiSquareProb, name##_all_cores, x, df, 0u) \
        ->Unit(benchmark::kMillisecond)                              \
        ->UseRealTime()
CHI2_SPEEDUP_PAIR(x1e5_df2, 1e5L, 2);
CHI2_SPEEDUP_PAIR(x1e5_df3, 1e5L, 3);
CHI2_SPEEDUP_PAIR(x1e6_df2, 1e6L, 2);
CHI2_SPEEDUP_PAIR(x1e6_df3, 1e6L, 3);
CHI2_SPEEDUP_PAIR(x1950_df3000, 1950.0L, 3000);

// Every input answered at once: x across the whole extended range, on one thread and on every
// core. Errors (the power's overflow for df = 2000) are outcomes too, timed the same.
void BM_AnyInput(benchmark::State& state, long double x, int df, unsigned threads) {
    chi2::DegreesOfFreedom = df;
    chi2::TIntegrationControl control;
    control.threads = threads;
    std::string outcome = "result";
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(chi2::ChiSquareProb(x, nullptr, &control));
        } catch (const chi2::Exception& e) {
            outcome = e.Message();
        }
    }
    state.SetLabel(outcome);
}

const int kRegistered = [] {
    const std::pair<const char*, long double> xs[] = {
        {"1e3", 1e3L},
        {"1e5", 1e5L},
        {"1e7", 1e7L},
        {"1e9", 1e9L},
        {"1e12", 1e12L},
        {"1e15", 1e15L},
        {"1e18", 1e18L},
        {"1e20", 1e20L},
        {"1e300", 1e300L},
        {"1e4932", 1e4932L},
        {"2p22_minus_ulp", std::nextafter(0x1p22L, 0.0L)}};
    for (int df : {1, 2, 3, 7, 100, 2000})
        for (const auto& [name, x] : xs)
            for (unsigned threads : {1u, 0u}) {
                const std::string label = std::string("AnyInput/x") + name + "_df" +
                                          std::to_string(df) +
                                          (threads == 1 ? "_threads1" : "_all_cores");
                benchmark::RegisterBenchmark(label.c_str(), BM_AnyInput, x, df, threads)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
    return 0;
}();

// The command line's upper tails and quantiles (all cores, as chi2calc-cli runs them).
void BM_UpperTail(benchmark::State& state, long double sds, int df) {
    const long double x = std::fmax(df + sds * std::sqrt(2.0L * df), 0.01L);
    for (auto _ : state) benchmark::DoNotOptimize(chi2::IntegratedUpperTail(x, df));
}
void BM_Quantile(benchmark::State& state, long double p, int df, bool upper) {
    for (auto _ : state) benchmark::DoNotOptimize(chi2::IntegratedQuantile(p, df, upper));
}

const int kTailsRegistered = [] {
    for (int df : {1, 2, 3, 10, 100, 1000, 3212, 100000}) {
        for (long double s : {-3.0L, 0.0L, 3.0L, 40.0L}) {
            const std::string label = "UpperTail/df" + std::to_string(df) + "_mean" +
                                      (s < 0 ? "" : "+") + std::to_string(static_cast<int>(s)) +
                                      "sd";
            benchmark::RegisterBenchmark(label.c_str(), BM_UpperTail, s, df)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        for (long double p : {1e-300L, 1e-10L, 0.05L, 0.5L, 0.95L})
            for (bool upper : {false, true}) {
                char label[96];
                std::snprintf(label, sizeof label, "Quantile/df%d_P%Lg%s", df, p,
                              upper ? "_upper" : "");
                benchmark::RegisterBenchmark(label, BM_Quantile, p, df, upper)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
    }
    return 0;
}();

// Beyond df = 10^5 the work grows with the width of the distribution (pieces narrower than 1):
// the upper tail at the mean and the 5 % critical value, up to the largest df. Slow: few runs.
const int kLargeDfRegistered = [] {
    for (int df : {1000000, 100000000, 2147483647}) {
        const std::string suffix = "df" + std::to_string(df);
        benchmark::RegisterBenchmark(("LargeDf/UpperTail_mean_" + suffix).c_str(), BM_UpperTail,
                                     0.0L, df)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(2);
        benchmark::RegisterBenchmark(("LargeDf/Quantile_P0.05_upper_" + suffix).c_str(),
                                     BM_Quantile, 0.05L, df, true)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(2);
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
