#include "chi2/noncentral.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "chi2/closed_form_tails.h"
#include "chi2/constants.h"
#include "detail/bracket.h"
#include "detail/extended_pair.h"
#include "detail/gamma_ratio.h"
#include "detail/noncentral_sum.h"
#include "detail/quantile_start.h"
#include "detail/tail_logs.h"

namespace chi2 {

namespace {

using detail::TPair;

TProbability Certain() { return {1, 0, 0}; }
TProbability Impossible() { return {0, -kInf, 0}; }

TPair TailLog(long double x, long double df, long double ncp, bool upper, bool coarse,
              TClosedFormStats* stats, long double* density = nullptr,
              long double* shape = nullptr) {
    return detail::MixtureTailLog(x, df, ncp, upper, coarse, stats, density, shape);
}

// The tail asked for, computed directly where it is the smaller one, else as 1 − the other
// where that is at most 3/4 (so that the complement loses at most two bits): at and above the
// mean the upper tail is below 1/2, the distribution being skewed to the right. The upper
// tail's run starts below its terms' bulk in a continued fraction's reach; the lower one's, far
// above it, in a longer series: the complement is also the faster way.
TPair EitherTailLog(long double x, long double df, long double ncp, bool upper,
                    TClosedFormStats* stats) {
    const bool upper_first = x >= df + ncp;
    const TPair first = TailLog(x, df, ncp, upper_first, false, stats);
    if (upper_first == upper) return first;
    if (first.hi < -0.2876820724517809274L) return detail::LogComplement(first);  // ln(3/4)
    return TailLog(x, df, ncp, upper, false, stats);
}

// ∫ f over [x1, x2] by Gauss–Legendre rules in u = ln x, where x·f(x) is smooth also near a
// pole of f at 0, for an interval holding less than 1/20 of its tail. x·f is a sum of terms
// e^(φ_j(u)) whose slopes φ_j′ = a + j − x/2 lie within ±R over the interval and the terms that
// count (j within 12 widths of the density's largest term): a rule of n points on a half-width
// h integrates them to some (R·h)^(2n)·(n!)^4/((2n + 1)·((2n)!)^3), below 10^-20 for 6 points
// where R·h < 1.3 and for 20 points where R·h < 8; wider intervals are cut into panels of
// 20 points. Each point is a sum of the mixture (at λ = 10^7 some 40 000 terms): the narrow
// intervals of a large λ take six.
TPair IntervalIntegral(long double x1, long double x2, long double df, long double ncp,
                       TClosedFormStats* stats) {
    static constexpr long double kNode6[3] = {0.2386191860831969086305017216807119L,
                                              0.6612093864662645136613995950199053L,
                                              0.9324695142031520278123015544939946L};
    static constexpr long double kWeight6[3] = {0.4679139345726910473898703439895509L,
                                                0.3607615730481386075698335138377161L,
                                                0.1713244923791703450402961421727329L};
    const long double a = df / 2, mu = ncp / 2;
    // The interval's width in u from x2 − x1 itself: a difference of two logarithms would
    // leave it some 10^-18 absolute, which a narrow interval's width magnifies.
    const long double span = std::log1p((x2 - x1) / x1);
    // The slopes' spread: the density's largest term near j·(a − 1 + j) = μz, its width
    // 1/√(1/(j + 1) + 1/(a + j)).
    const long double zm = (x1 + (x2 - x1) / 2) / 2, s = a - 1;
    const long double root = std::sqrt(s * s + 4 * mu * zm);
    const long double jd = s >= 0 ? 2 * mu * zm / (root + s) : (root - s) / 2;
    const long double width = 1 / std::sqrt(1 / (jd + 1) + 1 / (a + jd + 1));
    const long double j_lo = std::fmax(0, jd - 12 * width), j_hi = jd + 12 * width;
    const long double rate =
        std::fmax(std::fabs(a + j_hi - x1 / 2), std::fabs(a + j_lo - x2 / 2)) + 1;
    const long double reach = rate * span / 2;
    std::vector<std::pair<long double, long double>> points;  // (t = u − ln x1, weight)
    if (reach < 1.3L) {
        const long double half = span / 2;
        for (int i = 0; i < 3; ++i)
            for (const long double sign : {-1.0L, 1.0L})
                points.emplace_back(half + sign * half * kNode6[i], kWeight6[i] * half);
    } else {
        const detail::TGaussLegendre20& rule = detail::GaussLegendre20();
        const long panels = static_cast<long>(std::ceil(std::fmin(reach / 8, 4096)));
        const long double step = span / static_cast<long double>(panels);
        for (long p = 0; p < panels; ++p) {
            const long double half = step / 2;
            const long double center = step * static_cast<long double>(p) + half;
            for (int i = 0; i < 20; ++i)
                points.emplace_back(center + half * rule.node[i], rule.weight[i] * half);
        }
    }
    // Each node's x rounded to an extended number lies a residual r = t − ln(x/x1) off its t:
    // the integrand, e^(ln x·f) with its slope in t about the interval's, is moved back by it.
    const std::size_t n = points.size();
    std::vector<long double> logs(n), residuals(n);
    for (std::size_t i = 0; i < n; ++i) {
        const long double t = points[i].first;
        const long double x = x1 + x1 * std::expm1(t);
        residuals[i] = t - std::log1p((x - x1) / x1);
        logs[i] = (detail::MixtureDensityLog(x, df, ncp, stats) + detail::LogPair(x)).hi;
    }
    const long double slope =
        n > 1 ? (logs[n - 1] - logs[0]) / (points[n - 1].first - points[0].first) : 0;
    long double top = -kInf;
    for (std::size_t i = 0; i < n; ++i) {
        logs[i] += slope * residuals[i];
        top = std::max(top, logs[i]);
    }
    long double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += points[i].second * std::exp(logs[i] - top);
    return detail::LogPair(sum) + top;
}

// ln(T1 − T2) for 0 ≤ T2 < T1 given their logarithms.
TPair LogDifference(TPair log1, TPair log2) { return log1 + detail::LogComplement(log2 - log1); }

long double Finish(long double x, TClosedFormStats* stats) {
    if (stats) stats->method = "Halley's method on the Poisson mixture";
    return x;
}

// Where the iteration starts. Within double's range Sankaran's approximation: with
// h = 1 − (2/3)(k + λ)(k + 3λ)/(k + 2λ)², p = (k + 2λ)/(k + λ)², m = (h − 1)(1 − 3h),
// (X2/(k + λ))^h is about normal with mean 1 + h·p·(h − 1 − (1 − h/2)·m·p) and standard
// deviation h·√(2p)·(1 + m·p/2) (Sankaran 1963; Johnson, Kotz and Balakrishnan 29.8). Beyond,
// the tails' leading terms; where those fail, Patnaik's: X2 about c·χ2(ν), c = (k + 2λ)/(k + λ),
// ν = (k + λ)²/(k + 2λ), by Wilson and Hilferty's cube.
long double QuantileStart(TPair target, long double df, long double ncp, bool upper) {
    const long double k = df, l = ncp;
    if (target.hi > -690) {
        const long double h = 1 - 2.0L / 3 * (k + l) * (k + 3 * l) / ((k + 2 * l) * (k + 2 * l));
        const long double p = (k + 2 * l) / ((k + l) * (k + l));
        const long double m = (h - 1) * (1 - 3 * h);
        const double P = static_cast<double>(std::exp(target.hi));
        const long double z = upper ? -detail::NormalQuantile(P) : detail::NormalQuantile(P);
        const long double base =
            1 + h * p * (h - 1 - (1 - h / 2) * m * p) + z * h * std::sqrt(2 * p) * (1 + m * p / 2);
        if (base > 0.1L && std::fabs(h) > 0.05L) {
            const long double x = (k + l) * std::pow(base, 1 / h);
            if (std::isfinite(x) && x > 0) return x;
        }
    }
    // Far out the tails' leading terms: ln Q ≈ −(√x − √λ)²/2, and ln P ≈ −(√λ − √x)²/2 below a
    // large λ, or else ln P ≈ −λ/2 + a·ln(x/2) − ln Γ(a + 1) (the first term, as x → 0).
    const long double reach = std::sqrt(-2 * target.hi), root_ncp = std::sqrt(ncp);
    if (upper) {
        const long double root = root_ncp + reach;
        if (std::isfinite(root * root)) return root * root;
    } else if (root_ncp > 2 * reach) {
        return (root_ncp - reach) * (root_ncp - reach);
    } else {
        const long double a = df / 2;
        const long double x = 2 * std::exp((target.hi + ncp / 2 + std::lgamma(a + 1)) / a);
        if (x > 0 && x < df + ncp) return x;
    }
    const long double c = (df + 2 * ncp) / (df + ncp);
    const long double nu = (df + ncp) * (df + ncp) / (df + 2 * ncp);
    const long double start = c * detail::StartFromLog(target.hi, nu, upper);
    return std::isfinite(start) && start > 0 ? start : df + ncp;
}

long double QuantileOfLog(TPair target, long double df, long double ncp, bool upper,
                          TClosedFormStats* stats) {
    const long double mean = df + ncp;
    // Solve on the side of the answer away from the bulk, as for the central quantiles; below
    // 1/4 and from 1 df on no tail at the mean is that small.
    if (target.hi > -1.3862943611198906188L || df < 1) {
        // The side from a coarse tail at the mean, or a precise one where that is too near.
        TPair at_mean = TailLog(mean, df, ncp, upper, true, stats);
        if (std::fabs((at_mean - target).hi) < 1e-9L)
            at_mean = TailLog(mean, df, ncp, upper, false, stats);
        if (at_mean < target) {
            target = detail::LogComplement(target);
            upper = !upper;
        }
    }
    const long double low = upper ? mean : kSmallestExtended,
                      high = upper ? kLargestExtended : mean;
    // Outside the extended range? Near 0 the lower tail is about e^(−μ)·(x/2)^a/Γ(a + 1);
    // beyond the largest number ln Q is about −5.9E+4931, which its first term bounds below.
    if (!upper && target.hi < -ncp / 2 + df / 2 * -11283 + 1 &&
        target < TailLog(2 * kSmallestExtended, df, ncp, false, false, stats))
        throw EOutOfRange(std::string("the answer lies below the smallest extended number, ") +
                              kSmallestExtendedText,
                          true);
    if (upper && target.hi < -kLargestExtended / 4 &&
        target < detail::TailLogs(kLargestExtended, df, detail::kNeedUpper, stats).upper + -ncp / 2)
        throw EOutOfRange(std::string("the answer lies above the largest extended number, ") +
                              kLargestExtendedText,
                          false);
    long double x = QuantileStart(target, df, ncp, upper);
    if (!(x > low)) x = upper ? low * (1 + 0x1p-20L) : std::max(low, x);
    if (!(x < high)) x = upper ? std::min(high, x) : high * (1 - 0x1p-20L);
    if (!(x > kSmallestExtended)) x = kSmallestExtended;
    bool coarse = true;
    detail::TBracket bracket(low, high);
    for (int i = 0; i < 200; ++i) {
        long double log_density = -kInf, shape = 0;
        const TPair tail = TailLog(x, df, ncp, upper, coarse, stats, &log_density, &shape);
        const long double g = (tail - target).hi;  // ln T(x) − ln P
        const bool was_coarse = coarse;
        // Within a factor e^16 of the target, Halley's next step (of the third order) lands near
        // enough for the next value to be the precise one, and usually the last.
        if (coarse && std::fabs(g) < 16) coarse = false;
        if (g == 0 && !was_coarse) return Finish(x, stats);
        const bool too_small = upper ? g > 0 : g < 0;
        const bool sure = !was_coarse || std::fabs(g) > 1e-8L * std::fmax(1, std::fabs(target.hi));
        if (sure) bracket.Narrow(x, too_small);
        // Halley's method in ln x on the lower side (the tail a power of x there), in x on the
        // upper (ln Q falling as −x/2 + √(λx)), as for the central quantiles, with s = f/T and
        // f′/f from the same terms: g′ = x·s, g″ = g′·(1 + x·f′/f) − g′² in ln x; g′ = −s,
        // g″ = g′·f′/f − g′² in x.
        const long double s = std::exp(log_density - tail.hi);
        const long double g1 = upper ? -s : x * s;
        const long double g2 = upper ? g1 * shape - g1 * g1 : g1 * (1 + x * shape) - g1 * g1;
        const long double newton = -g / g1, bend = 1 - g * g2 / (2 * g1 * g1);
        const long double step = bend > 0.5L && bend < 2 ? newton / bend : newton;
        long double next = upper ? x + step : x * std::exp(step);
        // Halley's error is of the third order in the step: from a precise value a step below
        // 2^-32 of x leaves far less than a unit in the last place.
        const bool settled =
            std::isfinite(next) && std::fabs(next - x) <= x * (was_coarse ? 0x1p-61L : 0x1p-32L);
        if (settled && was_coarse) {
            coarse = false;
            x = next;
            continue;
        }
        if (settled) return Finish(next, stats);
        const bool closed = bracket.Closed();
        next = bracket.Next(next, upper ? std::fabs(next - x) : std::fabs(step));
        if ((bracket.High() - bracket.Low() <= x * 0x1p-66L || closed) && !was_coarse)
            return Finish(closed ? x : next, stats);
        x = next;
    }
    throw ENoConvergence("the quantile's iteration did not converge");
}

long double QuantileOfComplement(TPair log_of_minus_log, bool base10, long double df,
                                 long double ncp, bool upper, TClosedFormStats* stats) {
    const TPair complement =
        base10 ? log_of_minus_log + detail::LogPair(detail::kLn10) : log_of_minus_log;
    return QuantileOfLog(complement, df, ncp, !upper, stats);
}

constexpr long double kUnit = 0x1p-64L;

// One tail in extended arithmetic with its bound: the start's central tail and density from the
// checked fast path, the weight w_j0 from e^(j0·ln μ − μ − ln j0!) (its error from the sizes of
// the exponent's terms), the run from detail/noncentral_sum.h.
TBounded BoundedSide(long double x, long double df, long double ncp, bool upper,
                     TClosedFormStats* stats) {
    const TBounded unknown{0, kInf};
    struct TContext {
        long double x;
        bool upper;
        TBounded tail, density;
    } c{x, upper, {}, {}};
    auto ratio = [](long double b, void* p) -> long double {
        TContext& c = *static_cast<TContext*>(p);
        const TBoundedPoint point = BoundedTailAndPdf(c.x, 2 * b, c.upper);
        c.tail = point.tail;
        c.density = point.density;
        if (!std::isfinite(c.tail.error) || !std::isfinite(c.density.error) ||
            !(c.tail.value > 0) || !(c.density.value > 0))
            return -1;
        return c.density.value * c.x / (b * c.tail.value);  // g(b)/T(b), g = f·x/b
    };
    const detail::TBoundedMixture run = detail::BoundedMixtureSum(x, df, ncp, upper, ratio, &c);
    if (!run.ok) return unknown;
    if (stats) {
        stats->method = "Poisson mixture, checked fast path";
        stats->terms += run.terms;
        ++stats->evaluations;
    }
    const long double mu = ncp / 2, j0 = run.j0;
    long double weight, weight_error;
    if (j0 == 0) {
        weight = std::exp(-mu);
        weight_error = 2 * kUnit;
    } else {
        const long double log_mu = std::log(mu), log_factorial = std::lgamma(j0 + 1);
        weight = std::exp(j0 * log_mu - mu - log_factorial);
        weight_error = 8 * kUnit * (std::fabs(j0 * log_mu) + mu + std::fabs(log_factorial) + 1);
    }
    const long double tail_error = c.tail.error / c.tail.value;
    const long double ratio_error = c.density.error / c.density.value + tail_error + 4 * kUnit;
    const long double value = weight * c.tail.value * run.sum;
    if (!std::isnormal(value)) return unknown;
    const long double relative = weight_error + tail_error + ratio_error +
                                 8 * kUnit * (run.age + 1) + 20 * kUnit + 0x1p-65L + 4 * kUnit;
    if (!(relative < 0x1p-30L)) return unknown;
    return {value, value * relative};
}

// The side asked for as EitherTailLog chooses it, its complement within a unit more.
TBounded BoundedTail(long double x, long double df, long double ncp, bool upper,
                     TClosedFormStats* stats) {
    const bool upper_first = x >= df + ncp;
    const TBounded first = BoundedSide(x, df, ncp, upper_first, stats);
    if (upper_first == upper) return first;
    if (std::isfinite(first.error) && first.value <= 0.75L)
        return {1 - first.value, first.error + kUnit};
    return BoundedSide(x, df, ncp, upper, stats);
}

}  // namespace

TBounded NoncentralBoundedLowerTail(long double x, long double df, long double ncp,
                                    TClosedFormStats* stats) {
    if (ncp == 0) return BoundedLowerTail(x, df, stats);
    if (!(x > 0) || std::isinf(x)) return {0, kInf};
    return BoundedTail(x, df, ncp, false, stats);
}

TBounded NoncentralBoundedUpperTail(long double x, long double df, long double ncp,
                                    TClosedFormStats* stats) {
    if (ncp == 0) return BoundedUpperTail(x, df, stats);
    if (!(x > 0) || std::isinf(x)) return {0, kInf};
    return BoundedTail(x, df, ncp, true, stats);
}

TProbability NoncentralLowerTail(long double x, long double df, long double ncp,
                                 TClosedFormStats* stats) {
    if (ncp == 0) return ChiSquareLowerTail(x, df, stats);
    if (!(x > 0)) return Impossible();
    if (std::isinf(x)) return Certain();
    return detail::FromLog(EitherTailLog(x, df, ncp, false, stats));
}

TProbability NoncentralUpperTail(long double x, long double df, long double ncp,
                                 TClosedFormStats* stats) {
    if (ncp == 0) return ChiSquareUpperTail(x, df, stats);
    if (!(x > 0)) return Certain();
    if (std::isinf(x)) return Impossible();
    return detail::FromLog(EitherTailLog(x, df, ncp, true, stats));
}

TProbability NoncentralBetween(long double x1, long double x2, long double df, long double ncp,
                               TClosedFormStats* stats) {
    if (ncp == 0) return ChiSquareBetween(x1, x2, df, stats);
    if (!(x2 > 0)) return Impossible();
    if (!(x1 > 0)) return NoncentralLowerTail(x2, df, ncp, stats);
    if (std::isinf(x2)) return NoncentralUpperTail(x1, df, ncp, stats);
    const long double mean = df + ncp;
    TPair log1, log2;  // the larger and the smaller tail whose difference is the interval
    if (x1 >= mean) {
        log1 = TailLog(x1, df, ncp, true, false, stats);
        log2 = TailLog(x2, df, ncp, true, false, stats);
    } else if (x2 <= mean) {
        log1 = TailLog(x2, df, ncp, false, false, stats);
        log2 = TailLog(x1, df, ncp, false, false, stats);
    } else {
        // Across the bulk: 1 − P(X2 < x1) − P(X2 ≥ x2), each tail at most some 0.7.
        const TPair l =
            detail::ScaledToPair(detail::ExpPair(TailLog(x1, df, ncp, false, false, stats)));
        const TPair u =
            detail::ScaledToPair(detail::ExpPair(TailLog(x2, df, ncp, true, false, stats)));
        return detail::FromLog(detail::LogPair(detail::TwoSum(1, -l.hi) - l.lo - u));
    }
    if ((log1 - log2).hi < 0.05129329438755058L)  // T1 − T2 < T1/20
        return detail::FromLog(IntervalIntegral(x1, x2, df, ncp, stats));
    return detail::FromLog(LogDifference(log1, log2));
}

TProbability NoncentralPdf(long double x, long double df, long double ncp,
                           TClosedFormStats* stats) {
    if (ncp == 0) return ChiSquarePdf(x, df, stats);
    if (x < 0 || std::isinf(x)) return Impossible();
    if (x == 0) {
        // Only the first term reaches 0: e^(−λ/2) times the central density there.
        const TProbability central = ChiSquarePdf(0, df, stats);
        if (central.value == 0 || std::isinf(central.value)) return central;
        return detail::FromLog(TPair{central.log, central.log_lo} + TPair{-ncp / 2, 0});
    }
    return detail::FromLog(detail::MixtureDensityLog(x, df, ncp, stats));
}

long double NoncentralQuantile(long double P, long double df, long double ncp, bool upper,
                               TClosedFormStats* stats) {
    if (ncp == 0) return ChiSquareQuantile(P, df, upper, stats);
    return QuantileOfLog(detail::LogPair(P), df, ncp, upper, stats);
}

long double NoncentralQuantileOfDecimal(long double mantissa, long exponent, long double df,
                                        long double ncp, bool upper, TClosedFormStats* stats) {
    if (ncp == 0) return ChiSquareQuantileOfDecimal(mantissa, exponent, df, upper, stats);
    return QuantileOfLog(
        detail::LogPair(mantissa) + detail::kLn10 * static_cast<long double>(exponent), df, ncp,
        upper, stats);
}

long double NoncentralQuantileOfLog(long double log_p, bool base10, long double df, long double ncp,
                                    bool upper, TClosedFormStats* stats) {
    if (ncp == 0) return ChiSquareQuantileOfLog(log_p, base10, df, upper, stats);
    if (base10 && log_p > -0x1p-16000L && log_p < 0)
        return QuantileOfComplement(detail::LogPair(-log_p), base10, df, ncp, upper, stats);
    return QuantileOfLog(base10 ? detail::kLn10 * log_p : TPair{log_p, 0}, df, ncp, upper, stats);
}

long double NoncentralQuantileOfTinyLog(long double mantissa, long exponent, bool base10,
                                        long double df, long double ncp, bool upper,
                                        TClosedFormStats* stats) {
    if (ncp == 0) return ChiSquareQuantileOfTinyLog(mantissa, exponent, base10, df, upper, stats);
    return QuantileOfComplement(
        detail::LogPair(mantissa) + detail::kLn10 * static_cast<long double>(exponent), base10, df,
        ncp, upper, stats);
}

}  // namespace chi2
