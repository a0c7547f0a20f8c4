#include "chi2/bounded_tails.h"

#include <array>
#include <cmath>

#include "chi2/constants.h"
#include "detail/bounded.h"
#include "detail/elementary.h"
#include "detail/extended_pair.h"
#include "detail/gamma_ratio.h"

namespace chi2 {

namespace {

using detail::kU;
using detail::TRelative;

// A relative bound beyond which the fast path gives up: nothing it serves needs less.
constexpr long double kWidest = 0x1p-20L;
// Where e^(−z) and the common factor stay among the normal numbers with room to spare.
constexpr long double kFarthest = 11000;
constexpr long double kTwoOverSqrtPi = 1.128379167095512573896158903121545172L;

// 2/j, j = 1 … 401, each rounded once: 1/k at j = 2k, 1/(k − ½) at j = 2k − 1.
const std::array<long double, 402>& HalfReciprocals() {
    static const std::array<long double, 402> table = [] {
        std::array<long double, 402> t{};
        for (int j = 1; j < 402; ++j) t[j] = 2.0L / j;
        return t;
    }();
    return table;
}

// ½·ln(a/2π) − ln Γ*(a), rounded from the pairs (within u of its size and 2^-100): per thread
// for the 2a whole up to 2048 that a batch's lines mostly share, else through the last a kept.
long double ShapeTerm(long double a) {
    auto compute = [](long double b) {
        const detail::TShapeConstants& s = detail::ShapeConstants(b);
        const detail::TPair half_log{s.log_a.hi / 2, s.log_a.lo / 2};
        return (half_log - s.log_gamma_star - detail::kHalfLn2Pi).hi;
    };
    const long double twice = 2 * a;
    if (twice >= 1 && twice <= 2048 && twice == std::floor(twice)) {
        thread_local std::array<long double, 2049> table;
        thread_local std::array<bool, 2049> known;
        const int i = static_cast<int>(twice);
        if (!known[i]) {
            table[i] = compute(a);
            known[i] = true;
        }
        return table[i];
    }
    return compute(a);
}

// Q for a whole a = n ≤ 100 and z ≤ kFarthest: e^(−z)·Σ_{k<n} z^k/k!. Term k carries 3k
// roundings (z times 1/k rounded, the product), the sum of positive terms n − 1 more; e^(−z)
// 4u (z is exact), the product u. The density is half the last term:
// f = e^(−z)·z^(n−1)/(2·(n − 1)!), within (3n + 2)u.
TRelative WholeUpper(int n, long double z, long* terms, TRelative* density) {
    const std::array<long double, 402>& r = HalfReciprocals();
    long double term = 1, sum = 1;
    for (int k = 1; k < n; ++k) {
        term *= z * r[2 * k];
        sum += term;
    }
    *terms += n;
    const long double e = detail::ExpX87(-z);
    if (density) *density = {e * term / 2, (3 * n + 2) * kU};
    return {e * sum, (4 * n + 6) * kU};
}

// Q for a half-whole a = n + ½ ≤ 100 and a < z ≤ kFarthest:
// erfc(√z) + e^(−z)·(2/√π)·√z·Σ_{k=1}^{n} Π_{i=2}^{k} z/(i − ½), both parts positive.
// erfc: the library's error (glibc's tables of measured errors are capped at 9 units, 18u;
// 40u taken) and √z's rounding, u of t, which moves erfc(t) by at most (2t² + 2)·u of itself.
// The sum as above; e^(−z) 4u, √z and 2/√π u each, three products. The density is half the
// last term, e^(−z)·z^(a−1)/(2·Γ(a)) (for a = ½: e^(−z)/(2·√(π·z))), within (3n + 12)u.
TRelative HalfUpper(int n, long double z, long* terms, TRelative* density) {
    const long double t = std::sqrt(z);
    const long double tail = std::erfc(t);
    const long double tail_error = tail * (40 + 2 * z + 2) * kU;
    const long double e = detail::ExpX87(-z);
    *terms += n + 1;
    if (n == 0) {
        if (density) *density = {e * kTwoOverSqrtPi * t / (4 * z), 12 * kU};
        return {tail, (40 + 2 * z + 2) * kU};
    }
    const std::array<long double, 402>& r = HalfReciprocals();
    long double term = 1, sum = 1;
    for (int k = 2; k <= n; ++k) {
        term *= z * r[2 * k - 1];
        sum += term;
    }
    if (density) *density = {e * kTwoOverSqrtPi * t * term / 2, (3 * n + 12) * kU};
    const long double head = e * kTwoOverSqrtPi * t * sum;
    const long double value = tail + head;
    return {value, (tail_error + head * (4 * n + 10) * kU) / value + kU};
}

// z^a·e^(−z)/Γ(a) = e^E, E = ½·ln(a/2π) − ln Γ*(a) − a·φ(z/a): E's error from the size of its
// terms, then e^E within 4u and e^δ − 1 ≤ δ·(1 + δ).
TRelative Common(long double a, long double z) {
    const long double d = z - a;
    long double aphi, error;
    if (d >= -a / 2 && d <= a) {
        // z within a factor 2 of a, so d is exact: a·φ = −a·(ln(1 + t) − t), t = d/a, with t's
        // rounding error r = (d − t·a)/a taken back to first order (L'(t) = −t/(1 + t)) and the
        // product's error kept: Log1pmx within 4u of its size for |t| ≤ ½ (the roundings of
        // its two terms) and within 12u beyond (log1p within a unit, the difference keeping a
        // fifth of log1p's size); r itself within u of r, whose effect is at most u of a·φ; the
        // sum of the product's parts u. Doubled.
        const long double t = d / a;
        const detail::TPair ta = detail::TwoProduct(t, a);
        const long double r = ((d - ta.hi) - ta.lo) / a;  // d − t·a, exact but for the last step
        const long double l = detail::Log1pmx(t) - t / (1 + t) * r;
        const detail::TPair product = detail::TwoProduct(-a, l);
        aphi = product.hi + product.lo;
        error = (t >= -0.5L && t <= 0.5L ? 12 : 28) * kU * std::fabs(aphi);
    } else if (const long double q = z / a; q >= 0x1p-16000L && q <= 0x1p16000L) {
        // a·φ = d − a·ln(z/a): d within u; q within u, which moves ln q by u; ln q within a
        // unit (2u) of itself; the product and the subtraction u each. Doubled where a unit
        // may be 2u.
        const long double l = std::log(q);
        aphi = d - a * l;
        error = kU * (2 * std::fabs(d) + a * (2 + 6 * std::fabs(l)) + 2 * std::fabs(aphi));
    } else {
        // the same with ln z − ln a, where z/a would leave the range
        const long double lz = std::log(z), la = std::log(a);
        aphi = d - a * (lz - la);
        error = kU * (2 * std::fabs(d) + 4 * a * (std::fabs(lz) + std::fabs(la)) + std::fabs(aphi));
    }
    const long double k = ShapeTerm(a), e = k - aphi;
    const long double e_error = error + kU * (std::fabs(k) + std::fabs(e)) + 0x1p-100L;
    if (!(e > -kFarthest && e < kFarthest && e_error < kWidest)) return {};
    return {detail::ExpX87(e), e_error * (1 + e_error) + 4 * kU};
}

// Σ_{n≥0} z^n/((a + 1)…(a + n)): term n carries 3n roundings (a + n, the quotient, the
// product), the sum n more; stopped once the ratio r = z/(a + n + 1) is below 1 and the rest,
// at most term·r/(1 − r), is below 2^-66 of the sum.
TRelative Series(long double a, long double z, long* terms) {
    long double term = 1, sum = 1;
    long n = 0;
    for (;;) {
        ++n;
        term *= z / (a + n);
        sum += term;
        const long double ratio = z / (a + n + 1);
        if (ratio < 1 && term * ratio <= (1 - ratio) * sum * 0x1p-66L) break;
        if (n > 1000000) return {};
    }
    *terms += n + 1;
    return {sum, (4 * n + 1) * kU};
}

// Legendre's continued fraction of Q without its factor, for z > a:
// 1/s_0, s_k = b_k + a_(k+1)/s_(k+1), b_k = z + 2k + 1 − a, a_k = k·(a − k), taken from level N
// up. The bound r_k on s_k's relative error is carried along to first order: b_k's two
// roundings, a_(k+1)'s two, the quotient's, the sum's, and s_(k+1)'s error as it reaches s_k
// (damped by |q|/|s_k|, q the quotient). At level N the part left out, a_(N+1)/s_(N+1), is
// counted as twice a_(N+1)/b_(N+1) relative to b_N; N is 1.5 times (and 4 more) the levels at
// which the modified Lentz method in extended arithmetic settles to 2^-62.
TRelative Fraction(long double a, long double z, long* terms) {
    long double lentz;
    const long levels = detail::LentzLevels(a, z, &lentz);
    if (levels > 1000000) return {};
    const long top = levels + levels / 2 + 4;
    auto b = [&](long k) { return z + static_cast<long double>(2 * k + 1) - a; };
    auto b_error = [&](long k, long double bk) {
        return kU * (z + static_cast<long double>(2 * k + 1) + std::fabs(bk));
    };
    auto numerator = [&](long k) {
        return static_cast<long double>(k) * (a - static_cast<long double>(k));
    };
    long double s = b(top);
    long double r = b_error(top, s) / std::fabs(s) +
                    2 * std::fabs(numerator(top + 1) / b(top + 1)) / std::fabs(s);
    for (long k = top - 1; k >= 0; --k) {
        const long double q = numerator(k + 1) / s, bk = b(k);
        const long double next = bk + q;
        r = (b_error(k, bk) + std::fabs(q) * (r + 3 * kU)) / std::fabs(next) + kU;
        s = next;
    }
    *terms += top;
    if (!std::isfinite(r) || !(s > 0)) return {};
    return {1 / s, r + kU};
}

struct TDirect {
    TRelative value;
    bool upper = false;  // the side it is
    const char* method = "";
};

// The side computed directly, and the density where asked (density not null).
TDirect DirectSide(long double x, long double df, bool want_upper, long* terms,
                   TRelative* density) {
    const long double a = df / 2, z = x / 2;
    TDirect out;
    const long double twice = 2 * a;
    const bool whole = twice == std::floor(twice) && twice <= 200;
    if (whole && a == std::floor(a) && z <= kFarthest && (want_upper || z > a)) {
        out = {WholeUpper(static_cast<int>(a), z, terms, density), true, "finite sum"};
        return out;
    }
    if (whole && a != std::floor(a) && z > a && z <= kFarthest) {
        out = {HalfUpper(static_cast<int>(a), z, terms, density), true, "finite sum"};
        return out;
    }
    // The side asked for directly wherever its method converges well: the fraction beyond the
    // mean, or from z = ½ on for a small a that is not whole (1 − P would cancel there), the
    // series below.
    const bool small_shape = a < 2.6L && z < a + 4 && a != std::floor(a);
    out.upper = z > a && (!small_shape || (want_upper && z >= 0.5L));
    const TRelative c = Common(a, z);
    if (!(c.rel < kWidest)) return out;
    if (density) *density = {c.value / x, c.rel + kU};  // f = C/x
    if (a >= 50 && detail::IntegralNearTheMean(a, z, out.upper)) {
        // The integrand e^(−D): D's roundings, with the nodes', at most 30u of D, e^(−D) 4u;
        // weights and products some 8u; the sums 20 + panels; the rule and the end of the range
        // below 2^-80 (gamma_ratio.h).
        long points = 0;
        long double mean_d = 0;
        const long double integral = detail::TailIntegral(a, z, out.upper, &points, &mean_d);
        *terms += points;
        const long double rel = (32 * mean_d + 12 + 20 + points / 20.0L) * kU + 0x1p-80L;
        out.value = {c.value * integral, c.rel + rel + kU};
        out.method = "Gauss-Legendre quadrature";
    } else if (!out.upper) {
        const TRelative s = Series(a, z, terms);
        out.value = {c.value * s.value / a, c.rel + s.rel + 2 * kU};
        out.method = "power series";
    } else {
        const TRelative f = Fraction(a, z, terms);
        out.value = {c.value * f.value, c.rel + f.rel + kU};
        out.method = "continued fraction";
    }
    return out;
}

TBounded Unbounded() { return {0, kInf}; }

void Count(TClosedFormStats* stats, const char* method, long terms) {
    if (!stats) return;
    stats->method = method;
    stats->terms += terms;
    ++stats->evaluations;
}

TBounded Absolute(const TRelative& v) {
    // second-order terms of the products of (1 + bounds) are far below 2^-20 of the bound
    if (!(v.rel < kWidest) || !(v.value >= 0x1p-16000L)) return Unbounded();
    return {v.value, v.value * v.rel * (1 + 0x1p-20L)};
}

// The tail asked for, and the density where asked (density not null).
TBounded Tail(long double x, long double df, bool want_upper, TClosedFormStats* stats,
              TBounded* density = nullptr) {
    if (density) *density = Unbounded();
    if (!(x > 0)) return {want_upper ? 1.0L : 0.0L, 0};
    if (std::isinf(x)) return {want_upper ? 0.0L : 1.0L, 0};
    if (df / 2 < 1e-6L || !(x >= 0x1p-16000L)) return Unbounded();
    long terms = 0;
    TRelative f;
    const TDirect direct = DirectSide(x, df, want_upper, &terms, density ? &f : nullptr);
    const TRelative v = direct.value;
    if (!(v.value < 1)) return Unbounded();
    const TBounded side = Absolute(v);
    if (!std::isfinite(side.error)) return side;
    Count(stats, direct.method, terms);
    if (density) *density = Absolute(f);
    if (direct.upper == want_upper) return side;
    const long double other = 1 - v.value;  // rounded within u of itself
    return {other, side.error + kU * other};
}

}  // namespace

TBounded BoundedLowerTail(long double x, long double df, TClosedFormStats* stats) {
    return Tail(x, df, false, stats);
}

TBounded BoundedUpperTail(long double x, long double df, TClosedFormStats* stats) {
    return Tail(x, df, true, stats);
}

TBoundedPoint BoundedTailAndPdf(long double x, long double df, bool upper,
                                TClosedFormStats* stats) {
    TBoundedPoint point;
    point.tail = Tail(x, df, upper, stats, &point.density);
    return point;
}

TBounded BoundedPdf(long double x, long double df, TClosedFormStats* stats) {
    if (!(x >= 0x1p-16000L) || std::isinf(x) || df / 2 < 1e-6L) return Unbounded();
    const TRelative c = Common(df / 2, x / 2);
    if (!(c.rel < kWidest)) return Unbounded();
    const TBounded f = Absolute({c.value / x, c.rel + kU});  // f = z^(a−1)·e^(−z)/(2·Γ(a)) = C/x
    if (std::isfinite(f.error)) Count(stats, "closed form", 0);
    return f;
}

}  // namespace chi2
