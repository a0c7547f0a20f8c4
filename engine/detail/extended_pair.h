// Arithmetic on pairs of extended numbers: a value hi + lo held unevaluated, |lo| at most half
// a unit in the last place of hi, so some 128 significant bits.
//
// Method: Dekker's and Knuth's error-free transformations (the exact rounding error of a sum,
// and of a product by splitting each factor into two 32-bit halves), then the usual
// double-word formulas on top of them: a sum or product of pairs is good to a few units of
// 2^-126, a quotient to some more. They need round to nearest in the x87's 64-bit precision,
// which the engine keeps (fpu.h), and no operation contracted or reordered.
//
// The logarithm and the exponential of a pair: after reduction by powers of 2, the series of
// atanh, and Taylor's series with repeated squaring (docs/method.md, "Closed-form tails").
//
// References: T. J. Dekker (1971), "A floating-point technique for extending the available
// precision", Numer. Math. 18, 224–242 (TwoProduct by splitting, Mul12); D. E. Knuth, The Art
// of Computer Programming, vol. 2, 3rd ed., §4.2.2, Theorem B (TwoSum); Joldes, Muller and
// Popescu (2017), "Tight and rigorous error bounds for basic building blocks of double-word
// arithmetic", ACM TOMS 44(2) (the pair formulas and their bounds).
#pragma once

#include <cmath>

#include "chi2/constants.h"

namespace chi2::detail {

struct TPair {
    long double hi = 0, lo = 0;
};

// s + e = a + b exactly.
inline TPair TwoSum(long double a, long double b) {
    const long double s = a + b;
    const long double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The same where |a| ≥ |b| (or a = 0).
inline TPair QuickTwoSum(long double a, long double b) {
    const long double s = a + b;
    return {s, b - (s - a)};
}

// The error term of a·b ≈ p by splitting each factor into 32-bit halves (which overflows for
// a factor beyond 2^16351).
inline long double ProductError(long double a, long double b, long double p) {
    constexpr long double kSplit = 4294967297.0L;  // 2^32 + 1
    const long double ta = kSplit * a, ah = ta - (ta - a), al = a - ah;
    const long double tb = kSplit * b, bh = tb - (tb - b), bl = b - bh;
    return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// The same for a factor beyond 2^16351, whose split overflows: the error term from the factor
// scaled down by 2^64, then scaled back; a product that overflows (or a NaN) is {p, 0}.
TPair TwoProductOfHuge(long double a, long double b);

// p + e = a·b exactly (barring underflow). A split that overflowed leaves a NaN error term,
// which one comparison tells: the rare huge factor (a logarithm near the top of the range)
// then takes the slow way.
inline TPair TwoProduct(long double a, long double b) {
    const long double p = a * b;
    const long double e = ProductError(a, b, p);
    if (e != e) [[unlikely]]
        return TwoProductOfHuge(a, b);
    return {p, e};
}

inline TPair operator-(TPair a) { return {-a.hi, -a.lo}; }

inline TPair operator+(TPair a, TPair b) {
    TPair s = TwoSum(a.hi, b.hi);
    const TPair t = TwoSum(a.lo, b.lo);
    s = QuickTwoSum(s.hi, s.lo + t.hi);
    return QuickTwoSum(s.hi, s.lo + t.lo);
}
inline TPair operator+(TPair a, long double b) {
    const TPair s = TwoSum(a.hi, b);
    return QuickTwoSum(s.hi, s.lo + a.lo);
}
inline TPair operator-(TPair a, TPair b) { return a + (-b); }
inline TPair operator-(TPair a, long double b) { return a + (-b); }

inline TPair operator*(TPair a, TPair b) {
    const TPair p = TwoProduct(a.hi, b.hi);
    return QuickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}
inline TPair operator*(TPair a, long double b) {
    const TPair p = TwoProduct(a.hi, b);
    return QuickTwoSum(p.hi, p.lo + a.lo * b);
}

inline TPair operator/(TPair a, TPair b) {
    const long double q1 = a.hi / b.hi;
    TPair r = a - b * q1;
    const long double q2 = r.hi / b.hi;
    r = r - b * q2;
    const long double q3 = r.hi / b.hi;
    return QuickTwoSum(q1, q2) + q3;
}
inline TPair operator/(TPair a, long double b) { return a / TPair{b, 0}; }

inline bool operator<(TPair a, TPair b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }

// ln 2, ln 10 and ½·ln(2π) as pairs.
inline constexpr TPair kLn2{0x2C5C85FDF473DE6Bp-62L, -0xD871319FF0342543p-130L};
inline constexpr TPair kLn10{0x935D8DDDAAA8AC17p-62L, -0xAD494EA3E967AEB9p-129L};
inline constexpr TPair kHalfLn2Pi{0xEB3F8E4325F5A535p-64L, -0x1AD0DBFFAEF9B7F7p-126L};
// The pairs' leading parts are the extended constants themselves.
static_assert(kLn2.hi == chi2::kLn2 && kLn10.hi == chi2::kLn10);

// 1/(2j + 1) as a pair, j = 0 … 8: the coefficients of the series of atanh.
const TPair& OddReciprocal(int j);

// ln y for finite y > 0, to some 2^-110 of its size.
TPair LogPair(long double y);
// ln(hi + lo) for a pair with hi > 0.
TPair LogPair(TPair y);

// e^x as mantissa·2^exponent (mantissa in [1/√2, √2)), for any finite x, to some 2^-120.
struct TScaledPair {
    TPair mantissa;
    long long exponent = 0;
};
TScaledPair ExpPair(TPair x);

// The extended number nearest to mantissa·2^exponent: 0 or a subnormal far down, infinity far
// up.
long double ScaledToExtended(const TScaledPair& v);

// mantissa·2^exponent as a pair, each part rounded on its own: 0 far down, infinity far up.
TPair ScaledToPair(const TScaledPair& v);

}  // namespace chi2::detail
