#include "detail/extended_pair.h"

#include <algorithm>
#include <array>

namespace chi2::detail {

namespace {

// 1/k! as pairs, k = 0 … 11.
const std::array<TPair, 12>& InverseFactorials() {
    static const std::array<TPair, 12> table = [] {
        std::array<TPair, 12> t;
        t[0] = {1, 0};
        for (int k = 1; k < 12; ++k) t[k] = t[k - 1] / static_cast<long double>(k);
        return t;
    }();
    return table;
}

}  // namespace

const TPair& OddReciprocal(int j) {
    static const std::array<TPair, 9> table = [] {
        std::array<TPair, 9> t;
        for (int i = 0; i < 9; ++i) t[i] = TPair{1, 0} / static_cast<long double>(2 * i + 1);
        return t;
    }();
    return table[j];
}

TPair TwoProductOfHuge(long double a, long double b) {
    const long double p = a * b;
    if (!std::isfinite(p)) return {p, 0};
    const bool big_a = std::fabs(a) >= std::fabs(b);
    const long double sa = big_a ? std::ldexp(a, -64) : a, sb = big_a ? b : std::ldexp(b, -64);
    return {p, std::ldexp(ProductError(sa, sb, sa * sb), 64)};
}

TPair LogPair(long double y) {
    // y = m·2^k with m in [1/√2, √2); ln m = 2·atanh(u), u = (m − 1)/(m + 1), |u| < 0.172.
    int k;
    long double m = std::frexp(y, &k);
    if (m < 0.70710678118654752440L) {
        m *= 2;
        --k;
    }
    const TPair u = TPair{m - 1, 0} / TwoSum(m, 1);
    const TPair u2 = u * u;
    // Σ u^(2j)/(2j + 1): from j = 5 on the terms are below 2^-25 of the sum, so extended
    // arithmetic does for them; u^46 is below 2^-116.
    long double tail = 0;
    for (int j = 22; j >= 5; --j) tail = tail * u2.hi + 1.0L / (2 * j + 1);
    TPair sum{tail, 0};
    for (int j = 4; j >= 0; --j) sum = sum * u2 + OddReciprocal(j);
    const TPair log_m = u * sum * 2.0L;
    return kLn2 * static_cast<long double>(k) + log_m;
}

TPair LogPair(TPair y) { return LogPair(y.hi) + y.lo / y.hi; }

TScaledPair ExpPair(TPair x) {
    if (std::isnan(x.hi)) return {{x.hi, 0}, 0};
    if (x.hi < -1e18L) return {{0, 0}, 0};
    if (x.hi > 1e18L) return {{1, 0}, 1LL << 62};
    // x = n·ln 2 + r, |r| ≤ ln 2 / 2; e^r = (e^(r/256))^256, e^(r/256) − 1 by Taylor's series
    // to the 10th power (|r/256| < 0.0014, the rest below 2^-125), squared keeping e − 1.
    const long double n = std::rint(x.hi / kLn2.hi);
    TPair r = x - kLn2 * n;
    r.hi /= 256;
    r.lo /= 256;
    const auto& inverse = InverseFactorials();
    TPair s = inverse[10];
    for (int k = 9; k >= 1; --k) s = s * r + inverse[k];
    TPair e = s * r;  // e^(r/256) − 1
    for (int i = 0; i < 8; ++i) e = e * 2.0L + e * e;
    return {e + 1.0L, static_cast<long long>(n)};
}

long double ScaledToExtended(const TScaledPair& v) {
    if (v.mantissa.hi == 0) return 0;
    if (v.exponent > 20000) return HUGE_VALL;
    if (v.exponent < -20000) return 0;
    return std::ldexp(v.mantissa.hi + v.mantissa.lo, static_cast<int>(v.exponent));
}

TPair ScaledToPair(const TScaledPair& v) {
    const int exponent = static_cast<int>(std::clamp(v.exponent, -40000LL, 40000LL));
    return {std::ldexp(v.mantissa.hi, exponent), std::ldexp(v.mantissa.lo, exponent)};
}

}  // namespace chi2::detail
