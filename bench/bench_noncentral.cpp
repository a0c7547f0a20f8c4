// The noncentral chi-square beside Boost.Math's non_central_chi_squared (long double), one core:
//   realistic   df 1 to 100 (whole), λ 0.1 to 100 (even in log λ), x from the mean to the mean
//               plus 6 standard deviations; the upper and lower tails there, and the upper
//               quantiles of those upper tails
//   slowest     single inputs at the ends of the range: λ up to 10^7, tails down to 10^-4900,
//               df from 0.01 to 10^4, each measured alone (Boost where it has an answer)
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <boost/math/distributions/non_central_chi_squared.hpp>

#include "chi2/noncentral.h"
#include "number_writing.h"

namespace {

struct TPoint {
    long double df, ncp, x, p;
};

const std::vector<TPoint>& Realistic() {
    static std::vector<TPoint> v;
    if (v.empty()) {
        std::mt19937_64 random(20261218);
        std::uniform_int_distribution<int> df(1, 100);
        std::uniform_real_distribution<double> unit(0, 1);
        for (int i = 0; i < 5000; ++i) {
            TPoint t;
            t.df = df(random);
            t.ncp = std::pow(10.0L, -1 + 3 * unit(random));
            const long double mean = t.df + t.ncp, sd = std::sqrt(2 * (t.df + 2 * t.ncp));
            t.x = mean + 6 * unit(random) * sd;
            t.p = chi2::NoncentralUpperTail(t.x, t.df, t.ncp).value;
            v.push_back(t);
        }
    }
    return v;
}

using TBoost = boost::math::non_central_chi_squared_distribution<long double>;

template <typename F>
void OverPoints(benchmark::State& state, F f) {
    const std::vector<TPoint>& points = Realistic();
    for (auto _ : state)
        for (const TPoint& t : points) benchmark::DoNotOptimize(f(t));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(points.size()));
}

// The 15 digits the command line prints: the checked fast path, the sum in pairs where its
// bound does not decide them.
std::size_t ModesTail(const TPoint& t, bool upper) {
    const chi2::TBounded b = upper ? chi2::NoncentralBoundedUpperTail(t.x, t.df, t.ncp)
                                   : chi2::NoncentralBoundedLowerTail(t.x, t.df, t.ncp);
    if (const auto d = chi2::DecidedDigits(b.value, 0, b.error, 15)) return d->digits.size();
    const chi2::TProbability p = upper ? chi2::NoncentralUpperTail(t.x, t.df, t.ncp)
                                       : chi2::NoncentralLowerTail(t.x, t.df, t.ncp);
    return chi2::RoundedDigits(p.value, p.value_lo, 15).digits.size();
}

// The slowest inputs: (df, λ, what, x or P).
struct TInput {
    const char* name;
    long double df, ncp;
    int what;  // 0 upper tail at x, 1 lower tail at x, 2 upper quantile of P, 3 lower quantile,
               // 4 P(x < X2 < x + 100)
    long double arg;
};
const TInput kSlowest[] = {
    {"df 3, lambda 1e7, upper at the mean", 3, 1e7L, 0, 1e7L + 3},
    {"df 3, lambda 1e7, lower at the mean", 3, 1e7L, 1, 1e7L + 3},
    {"df 3, lambda 1e7, upper quantile of 0.05", 3, 1e7L, 2, 0.05L},
    {"df 3, lambda 1e7, upper quantile of 1e-4900", 3, 1e7L, 2, 1e-4900L},
    {"df 3, lambda 1e7, lower quantile of 1e-4900", 3, 1e7L, 3, 1e-4900L},
    {"df 0.01, lambda 1e7, upper at 1.1e7", 0.01L, 1e7L, 0, 1.1e7L},
    {"df 1e4, lambda 1e6, upper at 1.02e6", 1e4L, 1e6L, 0, 1.02e6L},
    {"df 1e4, lambda 1e6, upper quantile of 1e-300", 1e4L, 1e6L, 2, 1e-300L},
    {"df 2, lambda 1e5, upper at 1e6 (1e-71000)", 2, 1e5L, 0, 1e6L},
    {"df 3, lambda 1e7, between the mean and 100 above", 3, 1e7L, 4, 1e7L + 3},
    {"df 3, lambda 100, upper at 1e21 (1e-2.2e20)", 3, 100, 0, 1e21L},
    {"df 3, lambda 100, upper at 1e40 (1e-2.2e39)", 3, 100, 0, 1e40L},
    {"df 1, lambda 100, upper quantile of 1e-4900", 1, 100, 2, 1e-4900L},
    {"df 0.01, lambda 0.001, upper quantile of 1e-4900", 0.01L, 1e-3L, 2, 1e-4900L},
    {"df 100, lambda 1e3, lower quantile of 1e-300", 100, 1e3L, 3, 1e-300L},
};

long double Ours(const TInput& in) {
    switch (in.what) {
    case 0: return chi2::NoncentralUpperTail(in.arg, in.df, in.ncp).value;
    case 1: return chi2::NoncentralLowerTail(in.arg, in.df, in.ncp).value;
    case 2: return chi2::NoncentralQuantile(in.arg, in.df, in.ncp, true);
    case 3: return chi2::NoncentralQuantile(in.arg, in.df, in.ncp, false);
    default: return chi2::NoncentralBetween(in.arg, in.arg + 100, in.df, in.ncp).value;
    }
}

long double Boost(const TInput& in) {
    const TBoost d(in.df, in.ncp);
    switch (in.what) {
    case 0: return boost::math::cdf(boost::math::complement(d, in.arg));
    case 1: return boost::math::cdf(d, in.arg);
    case 2: return boost::math::quantile(boost::math::complement(d, in.arg));
    case 3: return boost::math::quantile(d, in.arg);
    default: return boost::math::cdf(d, in.arg + 100) - boost::math::cdf(d, in.arg);
    }
}

void Register() {
    auto add = [](const std::string& name, auto f) {
        benchmark::RegisterBenchmark(("Noncentral/" + name).c_str(), [f](benchmark::State& s) {
            OverPoints(s, f);
        })->Unit(benchmark::kMillisecond);
    };
    add("upper_tail/modes", [](const TPoint& t) { return ModesTail(t, true); });
    add("lower_tail/modes", [](const TPoint& t) { return ModesTail(t, false); });
    add("upper_tail/ours",
        [](const TPoint& t) { return chi2::NoncentralUpperTail(t.x, t.df, t.ncp).value; });
    add("upper_tail/boost", [](const TPoint& t) {
        return boost::math::cdf(boost::math::complement(TBoost(t.df, t.ncp), t.x));
    });
    add("lower_tail/ours",
        [](const TPoint& t) { return chi2::NoncentralLowerTail(t.x, t.df, t.ncp).value; });
    add("lower_tail/boost",
        [](const TPoint& t) { return boost::math::cdf(TBoost(t.df, t.ncp), t.x); });
    add("upper_quantile/ours",
        [](const TPoint& t) { return chi2::NoncentralQuantile(t.p, t.df, t.ncp, true); });
    add("upper_quantile/boost", [](const TPoint& t) {
        return boost::math::quantile(boost::math::complement(TBoost(t.df, t.ncp), t.p));
    });
    for (const TInput& in : kSlowest) {
        benchmark::RegisterBenchmark(
            (std::string("NoncentralSlowest/") + in.name + "/ours").c_str(),
            [&in](benchmark::State& s) {
                for (auto _ : s) benchmark::DoNotOptimize(Ours(in));
            })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(
            (std::string("NoncentralSlowest/") + in.name + "/boost").c_str(),
            [&in](benchmark::State& s) {
                for (auto _ : s) {
                    try {
                        const long double v = Boost(in);
                        benchmark::DoNotOptimize(v);
                        // a tail below its range comes back as 0, which is no answer either
                        if (!(v > 0) && in.what != 2 && in.what != 3) {
                            s.SkipWithError("Boost gives 0");
                            break;
                        }
                    } catch (const std::exception&) {
                        s.SkipWithError("Boost has no answer");
                        break;
                    }
                }
            })
            ->Unit(benchmark::kMicrosecond);
    }
}

const bool registered = (Register(), true);

}  // namespace
