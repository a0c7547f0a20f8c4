// The four sets measured beside the peers (scripts/performance-report.sh): the upper tail and the
// upper quantile for realistic df (1 to 100) and for large df (10^4 to 10^7), x from the mean to
// the mean plus 12 standard deviations, the quantiles at the upper tails there. On each, one
// core:
//   modes        the 15 digits the command line prints: the checked fast path, and the closed
//                form where its bound does not decide them
//   closed_form  the closed form's value, correctly rounded to 64 bits
//   boost        Boost.Math's gamma_q (2·gamma_q_inv) in long double on the same points
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include <boost/math/special_functions/gamma.hpp>

#include "chi2/bounded_quantiles.h"
#include "chi2/bounded_tails.h"
#include "chi2/closed_form_quantiles.h"
#include "chi2/closed_form_tails.h"
#include "number_writing.h"

namespace {

struct TPoint {
    long double df, x, p;
};

const std::vector<TPoint>& Points(bool large) {
    static std::vector<TPoint> sets[2];
    std::vector<TPoint>& v = sets[large];
    if (v.empty()) {
        std::mt19937_64 random(large ? 20261217 : 20261216);
        std::uniform_int_distribution<int> small_df(1, 100);
        std::uniform_real_distribution<double> unit(0, 1);
        for (int i = 0; i < 20000; ++i) {
            TPoint t;
            t.df = large ? std::round(std::pow(10.0L, 4 + 3 * unit(random))) : small_df(random);
            t.x = t.df + 12 * unit(random) * std::sqrt(2 * t.df);
            t.p = chi2::ChiSquareUpperTail(t.x, t.df).value;
            v.push_back(t);
        }
    }
    return v;
}

template <typename F>
void OverPoints(benchmark::State& state, bool large, F f) {
    const std::vector<TPoint>& points = Points(large);
    for (auto _ : state)
        for (const TPoint& t : points) benchmark::DoNotOptimize(f(t));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(points.size()));
}

std::size_t ModesUpperTail(const TPoint& t) {
    const chi2::TBounded b = chi2::BoundedUpperTail(t.x, t.df);
    if (const auto d = chi2::DecidedDigits(b.value, 0, b.error, 15)) return d->digits.size();
    const chi2::TProbability p = chi2::ChiSquareUpperTail(t.x, t.df);
    return chi2::RoundedDigits(p.value, p.value_lo, 15).digits.size();
}

std::size_t ModesUpperQuantile(const TPoint& t) {
    const chi2::TBounded b = chi2::BoundedQuantile(t.p, t.df, true);
    if (const auto d = chi2::DecidedDigits(b.value, 0, b.error, 15)) return d->digits.size();
    return chi2::RoundedDigits(chi2::ChiSquareQuantile(t.p, t.df, true), 0, 15).digits.size();
}

void Register() {
    for (bool large : {false, true}) {
        const std::string set = large ? "large" : "realistic";
        auto add = [&](const std::string& name, auto f) {
            benchmark::RegisterBenchmark(("Peers/" + name).c_str(), [large,
                                                                     f](benchmark::State& s) {
                OverPoints(s, large, f);
            })->Unit(benchmark::kMillisecond);
        };
        add("upper_tail_" + set + "/modes", ModesUpperTail);
        add("upper_tail_" + set + "/closed_form",
            [](const TPoint& t) { return chi2::ChiSquareUpperTail(t.x, t.df).value; });
        add("upper_tail_" + set + "/boost",
            [](const TPoint& t) { return boost::math::gamma_q(t.df / 2, t.x / 2); });
        add("upper_quantile_" + set + "/modes", ModesUpperQuantile);
        add("upper_quantile_" + set + "/closed_form",
            [](const TPoint& t) { return chi2::ChiSquareQuantile(t.p, t.df, true); });
        add("upper_quantile_" + set + "/boost",
            [](const TPoint& t) { return 2 * boost::math::gamma_q_inv(t.df / 2, t.p); });
    }
}
const int kRegistered = (Register(), 0);

}  // namespace
