/*
 * Turns a tail probability into a rough chi-square quantile for an iteration to refine. Both entry
 * points map the probability to a normal quantile and cube a linear function of it, falling back
 * where that cube gets too small. QuantileStart takes the probability itself, StartFromLog its
 * logarithm, so the latter also reaches tails below double's range. Nothing is kept between calls.
 */
#include "detail/quantile_start.h"

#include <algorithm>
#include <cmath>

namespace chi2::detail {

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
    static const double e[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                               3.754408661907416e+00};
    if (p < 0.02425) {
        const double q = std::sqrt(-2 * std::log(p));
        return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
               ((((e[0] * q + e[1]) * q + e[2]) * q + e[3]) * q + 1);
    }
    // By symmetry; 1 − p is then below 0.02425, so the recursion goes one level deep.
    if (p > 1 - 0.02425) return -NormalQuantile(1 - p);
    const double q = p - 0.5, r = q * q;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
           (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

double WilsonHilfertyCube(double lower_p, long double df) {
    const double v = 2 / (9 * static_cast<double>(df));
    return 1 - v + NormalQuantile(lower_p) * std::sqrt(v);
}

long double QuantileStart(long double P, std::int32_t df, bool upper) {
    const double lower_p = static_cast<double>(upper ? 1 - P : P);
    // The clamp keeps p off 0 and 1, where the logarithm in NormalQuantile would be infinite. For
    // P = 0.5, df = 9: v = 2/81, cube ≈ 0.975, start ≈ 8.35.
    const double cube = WilsonHilfertyCube(std::clamp(lower_p, 1e-300, 1 - 1e-16), df);
    return cube > 0.05 ? df * std::pow(cube, 3.0) : std::max(1e-30, df * 1e-3);
}

// Where Newton starts: Wilson–Hilferty where the probability is within double's range and the
// cube stays well above 0, else the tail's leading term: P ≈ z^a/Γ(a + 1) near 0,
// Q ≈ z^(a−1)·e^(−z)/Γ(a) far out; on the lower side at most the mean, on the upper at least.
long double StartFromLog(long double log_p, long double df, bool upper) {
    const long double a = df / 2;
    if (log_p > -700) {
        // The upper tail's normal quantile as −Φ^-1(p): 1 − p would round small p away.
        const double p = std::exp(static_cast<double>(log_p));
        const double v = 2 / (9 * static_cast<double>(df));
        const double normal = upper ? -NormalQuantile(p) : NormalQuantile(p);
        const double cube = 1 - v + normal * std::sqrt(v);
        if (cube > 0.3) {
            const long double x = df * static_cast<long double>(cube * cube * cube);
            return upper ? std::max(x, df) : std::min(x, df);
        }
    }
    if (!upper) {
        // The leading term solved for z, then doubled. The cap at 11000 keeps the exponential
        // finite in extended range, which ends near e^11356.
        const long double x =
            2 * std::exp(std::min<long double>((log_p + std::lgamma(a + 1)) / a, 11000));
        return std::min(x, df);
    }
    long double z = std::max(-log_p, a);
    // Fixed-point steps on the leading term's logarithm; the floor at a keeps x at least df. With
    // df = 2 the correction vanishes: log_p = −800 gives z = 800, x = 1600.
    for (int i = 0; i < 3; ++i) z = std::max(-log_p + (a - 1) * std::log(z) - std::lgamma(a), a);
    return 2 * z;
}

}  // namespace chi2::detail
