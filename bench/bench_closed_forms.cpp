// The closed forms (tails.h, quantile.h) on one core, beside Boost.Math's gamma_q and
// gamma_q_inv in long double on the same points, and the slowest of a set of extreme inputs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <boost/math/special_functions/gamma.hpp>

#include "chi2/closed_form_quantiles.h"
#include "chi2/closed_form_tails.h"

namespace {

// 20,000 realistic p-values: df 1 to 100, upper tails log-uniform from 1/2 down to 10^-20, and
// the x where the upper tail takes them.
struct TPoint {
    long double df, p, x;
};
// The set is built once, at the first call, and shared by the four Realistic benchmarks.
// OverPoints fetches it before its timed loop, so computing 20,000 quantiles stays out of the
// measurements.
const std::vector<TPoint>& RealisticPoints() {
    static const std::vector<TPoint> points = [] {
        // A fixed seed repeats the same points from run to run, which keeps timings comparable.
        std::mt19937_64 random(20261215);
        std::uniform_int_distribution<int> df(1, 100);
        std::uniform_real_distribution<double> exponent(std::log10(0.5), -20);
        std::vector<TPoint> v;
        for (int i = 0; i < 20000; ++i) {
            TPoint t;
            t.df = df(random);
            t.p = std::pow(10.0L, static_cast<long double>(exponent(random)));
            // With x derived from p, the tail benchmarks (from x) and the quantile benchmarks
            // (from p) work at the same places of each distribution.
            t.x = chi2::ChiSquareQuantile(t.p, t.df, true);
            v.push_back(t);
        }
        return v;
    }();
    return points;
}

// One iteration is a pass over the whole set, so a reported time of 1 ms means 50 ns per value.
// DoNotOptimize keeps the otherwise unused results from being compiled away.
template <typename F>
void OverPoints(benchmark::State& state, F f) {
    const std::vector<TPoint>& points = RealisticPoints();
    for (auto _ : state)
        for (const TPoint& t : points) benchmark::DoNotOptimize(f(t));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(points.size()));
}

void BM_UpperTail(benchmark::State& state) {
    OverPoints(state, [](const TPoint& t) { return chi2::ChiSquareUpperTail(t.x, t.df).value; });
}
// The upper tail of chi-square is Q(df/2, x/2): df = 2 and x = 6 give Q(1, 3) = e^-3, about
// 0.0498.
void BM_BoostGammaQ(benchmark::State& state) {
    OverPoints(state, [](const TPoint& t) { return boost::math::gamma_q(t.df / 2, t.x / 2); });
}
void BM_UpperQuantile(benchmark::State& state) {
    OverPoints(state, [](const TPoint& t) { return chi2::ChiSquareQuantile(t.p, t.df, true); });
}
// gamma_q_inv returns x/2, hence the factor 2: df = 2 and p = 0.05 give 2 · 2.9957 = 5.991.
void BM_BoostGammaQInv(benchmark::State& state) {
    OverPoints(state, [](const TPoint& t) { return 2 * boost::math::gamma_q_inv(t.df / 2, t.p); });
}
BENCHMARK(BM_UpperTail)->Name("ClosedForm/Realistic/upper_tail")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostGammaQ)
    ->Name("ClosedForm/Realistic/boost_gamma_q")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpperQuantile)
    ->Name("ClosedForm/Realistic/upper_quantile")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostGammaQInv)
    ->Name("ClosedForm/Realistic/boost_gamma_q_inv")
    ->Unit(benchmark::kMillisecond);

// One value at a time, across df: the upper tail at the mean plus 3 standard deviations and
// the 5 % critical value.
void BM_UpperTailAt(benchmark::State& state, long double df) {
    // The mean is df and the variance 2·df, so df = 100 gives x = 142.4.
    const long double x = df + 3 * std::sqrt(2 * df);
    for (auto _ : state) benchmark::DoNotOptimize(chi2::ChiSquareUpperTail(x, df).value);
}
void BM_CriticalValue(benchmark::State& state, long double df) {
    for (auto _ : state) benchmark::DoNotOptimize(chi2::ChiSquareQuantile(0.05L, df, true));
}
// The initializer runs for its side effect, registering the benchmarks during static
// initialization; the 0 only gives the constant a value.
const int kSpotsRegistered = [] {
    for (long double df : {0.5L, 1.0L, 10.0L, 100.0L, 10000.0L, 1e6L, 2147483647.0L}) {
        char name[64];
        // Seven significant digits keep 10^6 written out as 1000000, while the largest df becomes
        // 2.147484e+09.
        std::snprintf(name, sizeof name, "ClosedForm/df%.7Lg/upper_tail_mean+3sd", df);
        benchmark::RegisterBenchmark(name, BM_UpperTailAt, df)->Unit(benchmark::kMicrosecond);
        std::snprintf(name, sizeof name, "ClosedForm/df%.7Lg/critical_value_0.05", df);
        benchmark::RegisterBenchmark(name, BM_CriticalValue, df)->Unit(benchmark::kMicrosecond);
    }
    return 0;
}();

// The slowest single answer over extreme inputs: df from 10^-3 to 2^31 − 1, x from the
// smallest subnormal to the largest number, probabilities down to 10^-4940 and logarithms
// down to −10^9. Counter max_ms: the longest call of the last pass.
void BM_Slowest(benchmark::State& state, int kind) {
    const long double dfs[] = {0.001L, 0.1L,  0.5L, 1,     1.5L, 3,
                               7.5L,   49.9L, 50,   99.5L, 1000, 12345.6L,
                               1e5L,   1e6L,  1e7L, 1e8L,  1e9L, 2147483647.0L};
    double slowest = 0;
    for (auto _ : state) {
        // Starting each pass from 0 keeps a slow call of an earlier pass, such as a cold first
        // one, out of the counter.
        slowest = 0;
        auto timed = [&](auto f) {
            const auto start = std::chrono::steady_clock::now();
            try {
                f();
            } catch (const chi2::Exception&) {
                // an answer outside the extended range is an outcome too
            }
            // Read after the catch, so a call that throws is timed as well, including its
            // unwinding.
            slowest = std::max(slowest, std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - start)
                                            .count());
        };
        for (long double df : dfs) {
            const long double sd = std::sqrt(2 * df);
            // Most points follow df, to reach comparable parts of each distribution: df = 50 has
            // sd = 10, giving 40, 50, 60, 170 and 2050 for the multiples of sd.
            const long double xs[] = {
                1e-4950L, 1e-300L,      1e-10L,        1,       df / 4, df - sd, df,
                df + sd,  df + 12 * sd, df + 200 * sd, df * 10, 1e100L, 1e4930L};
            if (kind == 0)
                for (long double x : xs) {
                    timed([&] { chi2::ChiSquareUpperTail(x, df); });
                    timed([&] { chi2::ChiSquareLowerTail(x, df); });
                    timed([&] { chi2::ChiSquarePdf(x, df); });
                }
            // Three widths: ends 0.1 % apart, where a difference of two tails would lose leading
            // digits, a factor of 3, and 30 decades. At x = 1e-4950 the last lower end underflows
            // to 0.
            if (kind == 1)
                for (long double x : xs) {
                    timed([&] { chi2::ChiSquareBetween(x, x * 1.001L, df); });
                    timed([&] { chi2::ChiSquareBetween(x / 3, x, df); });
                    timed([&] { chi2::ChiSquareBetween(x * 1e-30L, x, df); });
                }
            if (kind == 2) {
                for (long double p : {1e-4940L, 1e-1000L, 1e-20L, 0.05L, 0.5L, 0.999999L})
                    for (bool upper : {false, true})
                        timed([&] { chi2::ChiSquareQuantile(p, df, upper); });
                // Even as a natural logarithm, −20000 means about 10^-8686, below the smallest
                // long double, so such a probability can be given only by its logarithm.
                for (long double l : {-1e9L, -20000.0L, -0.001L})
                    for (bool upper : {false, true})
                        timed([&] { chi2::ChiSquareQuantileOfLog(l, true, df, upper); });
            }
        }
    }
    // The benchmark's own time covers a whole pass; this counter singles out its worst call.
    state.counters["max_ms"] = slowest;
}
// The captured number is kind, which selects the calls: here 18 df by 13 x by 3 functions, 702 a
// pass. The iteration count is fixed, so max_ms comes from the third pass.
BENCHMARK_CAPTURE(BM_Slowest, tails, 0)
    ->Name("ClosedForm/Slowest/tails_and_density")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Slowest, intervals, 1)
    ->Name("ClosedForm/Slowest/intervals")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// 18 df by 6 probabilities and 3 logarithms, for both tails: 324 calls a pass.
BENCHMARK_CAPTURE(BM_Slowest, quantiles, 2)
    ->Name("ClosedForm/Slowest/quantiles")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
