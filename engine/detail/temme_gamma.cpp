#include "detail/temme_gamma.h"

#include <cmath>

#include "chi2/constants.h"
#include "detail/temme_coefficients.h"

namespace chi2::detail {

namespace {

constexpr long double kInvSqrtPi = 0.5641895835477562869480794515607725858L;

// Σ_k c_k(η)·b^−k, each c_k by Horner's rule to the terms that count: the coefficients being at
// most 3^-n, the ones past n sum to below (|η|/3)^n/(1 − |η|/3), which must fall below 2^-72
// (of the tail's own scale) times b^k; a c_k whose whole sum stays below that is left out.
long double TemmeSum(long double eta, long double b, long double log_b) {
    constexpr long double kLogEps = -72 * chi2::kLn2;
    const long double r = std::fabs(eta) * kTemmeDecay;
    const long double log_r = std::log(r), inv_b = 1 / b;
    long double sum = 0;
    for (int k = kTemmeTerms - 1; k >= 0; --k) {
        const long double goal = kLogEps + k * log_b + std::log1p(-r);
        if (goal >= 0) continue;  // below 2^-72·b^k even as a whole
        const long double need = r > 0 ? std::ceil(goal / log_r) : 0;
        const int last = need < kTemmeOrder - 1 ? static_cast<int>(need) : kTemmeOrder - 1;
        long double c = 0;
        for (int n = last; n >= 0; --n) c = c * eta + kTemmeCoefficients[k][n];
        for (int i = 0; i < k; ++i) c *= inv_b;
        sum += c;
    }
    return sum;
}

// erfcx(y) = e^(y²)·erfc(y) for y ≥ 100: (1/(y√π))·Σ_n (−1)^n·(2n − 1)!!/(2y²)^n.
long double ScaledErfcOfLarge(long double y) {
    const long double v = 1 / (2 * y * y);
    long double sum = 1;  // 1 − 1·v·(1 − 3·v·(1 − 5·v·…)), from the innermost term out
    for (int n = 7; n >= 1; --n) sum = 1 - (2 * n - 1) * v * sum;
    return sum * kInvSqrtPi / y;
}

// ln v for 0 < v ≤ 1 in a pair, to some 2^-64 absolute: near 1 by log1p (v − 1 exact), else
// logl's value corrected by one step, ln v = l + ln(v·e^(−l)).
TPair LogOfTail(long double v) {
    if (v >= 0.5L) return {std::log1p(v - 1), 0};
    const long double l = std::log(v);
    return QuickTwoSum(l, v * std::exp(-l) - 1);
}

}  // namespace

bool TemmeTailLog(long double b, long double x, const TPair& y2, bool upper, TPair* out) {
    if (!(b >= kTemmeSmallestShape) || std::isinf(b)) return false;
    const long double z = x / 2;
    const long double eta_abs = std::sqrt(2 * y2.hi / b);
    if (!(eta_abs <= kTemmeLargestEta)) return false;
    const long double sign = z > b ? 1 : (z < b ? -1 : 0);
    const long double eta = sign * eta_abs;
    const long double sum = TemmeSum(eta, b, std::log(b));
    const long double scale = 1 / std::sqrt(2 * kPi * b);  // R = e^(−y²)·scale·sum
    const long double yh = std::sqrt(y2.hi);
    if (yh <= 100) {
        // y = yh + yl: the part of y its rounding left out, by y² = y2 to first order.
        long double yl = 0;
        if (yh > 0) {
            const TPair sq = TwoProduct(yh, yh);
            yl = ((y2.hi - sq.hi) - sq.lo + y2.lo) / (2 * yh);
        }
        const long double e = std::exp(-y2.hi) * (1 - y2.lo);  // e^(−y²)
        const long double s = sign * yh, ds = sign * yl;
        // ½·erfc(s + ds) = ½·erfc(s) − ds·e^(−s²)/√π
        const long double value = upper ? std::erfc(s) / 2 - ds * e * kInvSqrtPi + e * scale * sum
                                        : std::erfc(-s) / 2 + ds * e * kInvSqrtPi - e * scale * sum;
        if (!(value > 0)) return false;
        *out = value > 0x1p-16000L ? LogOfTail(value) : LogPair(value);
        return true;
    }
    // Far out: the small tail is e^(−y²)·(½·erfcx(|y|) ± scale·sum), the other 1 less that.
    const long double bracket = ScaledErfcOfLarge(yh) / 2 + (sign > 0 ? 1 : -1) * scale * sum;
    if (!(bracket > 0)) return false;
    const TPair small = -y2 + LogPair(bracket);
    const bool small_side = upper ? sign > 0 : sign < 0;
    if (small_side) {
        *out = small;
    } else {
        *out = TPair{-std::exp(small.hi), 0};  // ln(1 − e^small), e^small below e^(−10000)
    }
    return true;
}

}  // namespace chi2::detail
