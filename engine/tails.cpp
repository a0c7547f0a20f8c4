#include "tails.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chisquare.h"
#include "errors.h"
#include "fpu.h"
#include "refinement.h"
#include "search.h"

namespace chi2 {

namespace {

// From this k = df/2 − 1 on the exponent is taken around the mode m = 2k, as
// C + k·(ln(1 + u) − u) with u = (t − m)/m and C = ln f(m): written directly, its terms
// (df/2)·ln t and ln Γ(df/2) are so large that their rounding makes f noisy from point to point
// by more than the tolerance (10^-13 relative at df = 3·10^5), and the refinement, unable to
// settle, would split without end.
constexpr long double kAroundModeFrom = 1000;

struct TDensity {
    long double k;         // df/2 − 1
    long double log_norm;  // ln(2^(df/2)·Γ(df/2))
    long double mode = 0;  // m = 2k, where the exponent is taken around the mode
    long double log_at_mode = 0;  // C = ln f(m)
    long double log_scale = 0;  // f is divided by e^log_scale (a quantile's target)
};

// ln(1 + u) − u without the cancellation of its two terms: for |u| ≤ 1/2 from
// ln(1 + u) = 2·atanh(s), s = u/(2 + u), so that ln(1 + u) − u = −u²/(2 + u) + 2·(s³/3 + s⁵/5 + …),
// summed up to the term s^n/n that falls below 10^-19 of the result, about 2s² (|s| ≤ 1/3:
// n = 41 at most); beyond, the cancellation costs at most an ulp of u. Kept out of line: inlined,
// it slows the other densities' x87 code.
[[gnu::noinline]] long double LogOnePlusMinus(long double u) {
    if (!(std::fabs(u) <= 0.5L)) return std::log1p(u) - u;
    const long double s = u / (2 + u), s2 = s * s, a = std::fabs(s);
    const int top = a < 1e-3L ? 9 : a < 1e-2L ? 13 : a < 0.1L ? 21 : 41;
    long double series = 0;
    for (int n = top; n >= 3; n -= 2) series = series * s2 + 1.0L / n;
    return -(u * u) / (2 + u) + 2 * s * s2 * series;
}

TDensity DensityFor(std::int32_t df) {
    const long double half = static_cast<long double>(df) / 2;
    int sign;
    TDensity d;
    d.k = half - 1;
    d.log_norm = half * Ln(2.0L) + lgammal_r(half, &sign);
    if (d.k >= kAroundModeFrom) {
        // ln f(2k) = k·ln 2k − k − (k + 1)·ln 2 − ln Γ(k + 1) = −ln 2 − ln(2πk)/2 − δ(k), with
        // Stirling's remainder δ(k) = 1/(12k) − 1/(360k³) + 1/(1260k⁵) − …: no large terms.
        const long double k = d.k, k2 = k * k;
        const long double delta = (1 / (12 * k)) * (1 - (1 / (30 * k2)) * (1 - 2 / (7 * k2)));
        d.mode = 2 * k;
        d.log_at_mode = -Ln(2.0L) - Ln(2 * Pi * k) / 2 - delta;
    }
    return d;
}

long double Exponent(const TDensity& d, long double t) {
    if (d.k >= kAroundModeFrom)
        return d.log_at_mode + d.k * LogOnePlusMinus((t - d.mode) / d.mode) - d.log_scale;
    return d.k * Ln(t) - t / 2 - d.log_norm - d.log_scale;
}

// e^a for a at most some 11356 (the density never comes near more), in x87 instructions:
// a = n·ln 2 + r with ln 2 split so that n·ln2_hi is exact (Cody and Waite), then
// 2^(r·log2 e) by f2xm1 and scaling by 2^n with fscale. About one unit in the last place,
// several times faster than the C library's expl, which dominates the cost of a tail.
long double DensityExp(long double a) {
    if (a < kExpZeroBelow) return 0.0L;
    constexpr long double kLn2Hi = 195103586505167.0L / 0x1p48L;  // 48 bits
    constexpr long double kLn2Lo = 1.688525005076197806790396056774985255e-15L;
    constexpr long double kLog2E = 1.442695040888963407359924681001892137L;
    const long double n = std::rint(a * kLog2E);
    const long double r = (a - n * kLn2Hi) - n * kLn2Lo;
    long double p;
    asm("f2xm1" : "=t"(p) : "0"(r * kLog2E));
    long double scaled;
    asm("fscale" : "=t"(scaled) : "0"(p + 1), "u"(n));
    return scaled;
}

// From here on f is exactly 0: the first t at or beyond `from` and the mode whose exponent is
// below the cut-off (the exponent falls beyond the mode).
long double ZeroFrom(const TDensity& d, long double from) {
    long double lo = std::max(from, 2 * d.k);  // the mode, for df > 2
    if (!(lo > 0)) lo = 1;
    auto zero = [&d](long double t) { return Exponent(d, t) < kExpZeroBelow; };
    if (zero(lo)) return lo;
    long double hi = 2 * lo + 1;
    while (!zero(hi)) {
        lo = hi;
        hi *= 2;
    }
    return detail::FirstWhere(zero, lo, hi);
}

// Every tail and quantile starts from clean settings and flags, its counts from zero.
void Start(TIntegrationStats* stats) {
    SetExtendedPrecision();
    ClearFaults();
    if (stats) *stats = {};
}

// f rises up to its mode and falls from there on: t = 2k for df > 2; it falls everywhere
// for df ≤ 2.
TIntegrandZeros Shape(const TDensity& d) {
    TIntegrandZeros shape;
    shape.falls_from = std::max(0.0L, 2 * d.k);
    if (d.k > 0) shape.rises_until = 2 * d.k;
    return shape;
}

long double Upper(long double X, const TDensity& d, TIntegrationStats* stats,
                  TIntegrationControl* control) {
    const long double end = ZeroFrom(d, X);
    if (!(end > X)) return 0.0L;  // f is 0 all the way
    const TIntegrandContext context(&d);
    const TIntegrandZeros shape = Shape(d);
    return Integrate(ChiSquareDensity, X, end, stats, control, &shape);
}

long double Lower(long double X, const TDensity& d, TIntegrationStats* stats,
                  TIntegrationControl* control) {
    const TIntegrandContext context(&d);
    TIntegrandZeros shape = Shape(d);
    shape.stretches[0] = {ZeroFrom(d, 0), std::numeric_limits<long double>::max() / 4};
    shape.count = 1;
    return Integrate(ChiSquareDensity, 0.0L, X, stats, control, &shape);
}

// The standard normal quantile, to some 1e-9 (Acklam's rational approximation): a start only.
double NormalQuantile(double p) {
    static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,
                               -2.759285104469687e+02, 1.383577518672690e+02,
                               -3.066479806614716e+01, 2.506628277459239e+00};
    static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02,
                               -1.556989798598866e+02, 6.680131188771972e+01,
                               -1.328068155288572e+01};
    static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01,
                               -2.400758277161838e+00, -2.549671010229111e+00,
                               4.374664141464968e+00,  2.938163982698783e+00};
    static const double e[] = {7.784695709041462e-03, 3.224671290700398e-01,
                               2.445134137142996e+00, 3.754408661907416e+00};
    if (p < 0.02425) {
        const double q = std::sqrt(-2 * std::log(p));
        return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
               ((((e[0] * q + e[1]) * q + e[2]) * q + e[3]) * q + 1);
    }
    if (p > 1 - 0.02425) return -NormalQuantile(1 - p);
    const double q = p - 0.5, r = q * q;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
           (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

}  // namespace

long double ChiSquareDensity(long double T) {
    const auto& d = *static_cast<const TDensity*>(CurrentIntegrandContext());
    return DensityExp(Exponent(d, T));
}

long double ChiSquareUpperTail(long double X, std::int32_t df, TIntegrationStats* stats,
                               TIntegrationControl* control) {
    Start(stats);
    return Upper(X, DensityFor(df), stats, control);
}

long double ChiSquareLowerTail(long double X, std::int32_t df, TIntegrationStats* stats,
                               TIntegrationControl* control) {
    Start(stats);
    return Lower(X, DensityFor(df), stats, control);
}

long double ChiSquareQuantile(long double P, std::int32_t df, bool upper, TIntegrationStats* stats,
                              TIntegrationControl* control) {
    Start(stats);
    // Work on the side whose probability is at most 1/2: there it is exact and small.
    const bool flip = P > 0.5L;
    const long double target = flip ? 1 - P : P;
    const bool target_upper = upper != flip;
    // The density divided by the target, so that the tail sought is 1: the integrator's
    // absolute tolerance then means relative precision however small the target.
    TDensity d = DensityFor(df);
    d.log_scale = std::log(target);
    constexpr long double kInf = std::numeric_limits<long double>::infinity();

    auto counted = [&](auto integrate) {
        TIntegrationStats counts;
        const long double value = integrate(&counts);
        if (stats) detail::Accumulate(*stats, counts);
        return value;
    };
    // The target side's tail at x, integrated in full.
    auto full = [&](long double x) {
        return counted([&](TIntegrationStats* c) {
            return target_upper ? Upper(x, d, c, control) : Lower(x, d, c, control);
        });
    };
    // ∫ f over [a, b]: how the tail changes between two nearby points, at a fraction of the
    // cost of the whole tail.
    auto between = [&](long double a, long double b) {
        return counted([&](TIntegrationStats* c) {
            const TIntegrandContext context(&d);
            const TIntegrandZeros shape = Shape(d);
            return Integrate(ChiSquareDensity, a, b, c, control, &shape);
        });
    };

    // Wilson–Hilferty: x ≈ df·(1 − 2/(9df) + z·√(2/(9df)))³, z for the lower-tail probability.
    const double lower_p = static_cast<double>(upper ? 1 - P : P);  // a start: double will do
    const double z = NormalQuantile(std::clamp(lower_p, 1e-300, 1 - 1e-16));
    const double v = 2.0 / (9.0 * df);
    const double cube = 1 - v + z * std::sqrt(v);
    long double x = cube > 0.05 ? df * std::pow(cube, 3.0) : std::max(1e-30, df * 1e-3);

    long double tail = full(x);
    bool direct = true;  // tail integrated in full at x, not carried over by differences
    long double lo = 0, hi = kInf;  // the root lies between
    long double previous = kInf;
    for (int iteration = 0; iteration < 200; ++iteration) {
        const long double residual = tail > 0 ? std::log(tail) : -kInf;  // the target is 1
        // A tail above the target: an upper one wants x larger, a lower one smaller.
        ((residual > 0) == target_upper ? lo : hi) = x;
        const bool at_noise = std::fabs(residual) <= 1e-17L ||
                              (std::fabs(residual) <= 1e-14L && std::fabs(residual) > previous / 2);

        // Newton on ln T: in x for an upper tail (nearly linear there), in ln x for a lower one
        // (nearly linear for a power-like start).
        long double next = NAN;
        if (std::isfinite(residual) && !at_noise) {
            const long double slope = DensityExp(Exponent(d, x)) / tail;  // |d ln T / dx|
            next = target_upper ? x + residual / slope : x * std::exp(-residual / (x * slope));
        }
        // A Newton step below the resolution of x: this is the root.
        const bool tiny_step = std::isfinite(next) && std::fabs(next - x) <= x * 0x1p-60L;
        const bool newton = next > lo && next < hi && !(std::fabs(residual) > previous / 2);
        if (!at_noise && !tiny_step && !newton) {
            if (!std::isfinite(hi)) next = 2 * x + 1;
            else if (lo == 0) next = hi / 16;
            else if (hi / lo > 4) next = std::sqrt(lo * hi);
            else next = lo + (hi - lo) / 2;
        }
        const bool settled = at_noise || tiny_step || std::fabs(next - x) <= x * 0x1p-62L ||
                             (std::isfinite(hi) && hi - lo <= hi * 0x1p-62L);
        if (settled) {
            if (direct) return x;
            tail = full(x);  // the root of what the tail itself gives, not of the differences
            direct = true;
            previous = kInf;
            continue;
        }
        previous = std::fabs(residual);
        if (std::fabs(residual) < 0.5L && tail > 0) {
            const long double change = between(std::fmin(x, next), std::fmax(x, next));
            const bool rises = (next > x) != target_upper;
            const long double moved = rises ? tail + change : tail - change;
            if (moved > tail / 4) {  // no cancellation to speak of
                tail = moved;
                direct = false;
                x = next;
                continue;
            }
        }
        x = next;
        tail = full(x);
        direct = true;
    }
    return x;
}

}  // namespace chi2
