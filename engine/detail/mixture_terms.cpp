/*
 * Locates the peak and width of the mixture's terms in closed form, and supplies the weight's
 * logarithm and the ψ that corrects a rounded shape.
 */
#include "detail/mixture_terms.h"

#include <algorithm>
#include <cmath>

#include "chi2/constants.h"
#include "detail/gamma_ratio.h"

namespace chi2::detail {

TPair LogPoissonWeight(long double j, long double ncp) {
    // ln j has no value at 0, where the weight is just e^(−μ).
    if (j == 0) return {-ncp / 2, 0};
    return LogPowerOverGamma(j, ncp) - LogPair(j);
}

TPeak TailPeak(long double a, long double z, long double mu, bool upper) {
    const long double root = std::sqrt(a * a + 4 * mu * z);
    // Equals (root − a)/2 without cancellation: a = 3, μz = 4 give root 5 and 8/8 = 1.
    const long double jq = std::isinf(root) ? kInf : 2 * mu * z / (root + a);
    const long double j = upper ? std::max(mu, jq) : std::min(mu, jq);
    const bool far = upper ? z > a + j : z < a + j;
    return {j, 1 / std::sqrt(1 / (j + 1) + (far ? 1 / (a + j) : 0))};
}

long double DensityPeak(long double a, long double z, long double mu) {
    const long double s = a - 1, root = std::sqrt(s * s + 4 * mu * z);
    // For s < 0, root + s could cancel to 0, while root − s adds two magnitudes.
    return s >= 0 ? 2 * mu * z / (root + s) : (root - s) / 2;
}

long double DensityWidth(long double a, long double peak) {
    return 1 / std::sqrt(1 / (peak + 1) + 1 / (a + peak + 1));
}

long double Digamma(long double b) {
    long double shift = 0;
    // ψ(b) = ψ(b + 1) − 1/b: 8.5 sheds 1/8.5 and 1/9.5, reaching 10.5.
    for (; b < 10; b += 1) shift -= 1 / b;
    const long double i2 = 1 / (b * b);
    return shift + std::log(b) - 0.5L / b -
           i2 * (1.0L / 12 - i2 * (1.0L / 120 - i2 * (1.0L / 252 - i2 / 240)));
}

}  // namespace chi2::detail
