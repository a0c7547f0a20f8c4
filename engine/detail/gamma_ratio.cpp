#include "detail/gamma_ratio.h"

#include <array>
#include <cmath>

#include "chi2/constants.h"
#include "detail/elementary.h"

namespace chi2::detail {

namespace {

// Stirling's series B_2k/(2k(2k − 1)·b^(2k − 1)), k = 1 … 14, for b ≥ 20 (the terms left out
// are below 2·10^-32; from 10, as once, they reached 5·10^-24, which a tail formed as 1 minus
// a side near 1 turned into 2·10^-16 of itself): its first two terms in pairs, the rest, below
// 3·10^-10, in extended arithmetic. A tail formed as 1 minus the other side needs ln Γ* to far
// better than extended precision.
TPair StirlingRemainder(TPair b) {
    static constexpr long double kB[] = {
        1.0L / 1260,       -1.0L / 1680,
        1.0L / 1188,       -691.0L / 360360,
        1.0L / 156,        -3617.0L / 122400,
        43867.0L / 244188, -174611.0L / 125400,
        77683.0L / 5796,   -236364091.0L / 1506960,
        657931.0L / 300,   -3392780147.0L / 93960,
    };
    const long double w = 1 / (b.hi * b.hi);
    long double s = 0;
    for (int k = 11; k >= 0; --k) s = s * w + kB[k];
    const TPair b2 = b * b;
    // 1/(12b) − 1/(360b³) = (30b² − 1)/(360b³)
    return (b2 * 30.0L - 1.0L) / (b2 * b * 360.0L) + s * w * w / b.hi;
}

// The rule by Newton's method on the Legendre polynomial from the usual cosine starts.
TGaussLegendre20 MakeGaussLegendre20() {
    TGaussLegendre20 rule;
    constexpr int n = 20;
    for (int i = 0; i < n; ++i) {
        long double x = std::cos(kPi * (i + 0.75L) / (n + 0.5L)), derivative = 0;
        for (int iteration = 0; iteration < 100; ++iteration) {
            long double p0 = 1, p1 = 0;
            for (int k = 1; k <= n; ++k) {
                const long double p2 = p1;
                p1 = p0;
                p0 = ((2 * k - 1) * x * p1 - (k - 1) * p2) / k;
            }
            derivative = n * (x * p0 - p1) / (x * x - 1);
            const long double step = p0 / derivative;
            x -= step;
            if (std::fabs(step) <= 1e-21L) break;
        }
        rule.node[i] = x;
        rule.weight[i] = 2 / ((1 - x * x) * derivative * derivative);
    }
    return rule;
}

// e^d − 1 − d (upper) or e^(−d) − 1 + d (lower), d ≥ 0, without cancellation.
long double CurvedPart(long double d, bool upper) {
    const long double s = upper ? d : -d;
    if (d > 0.5L) return std::expm1(s) - s;
    // Σ_{k≥2} s^k/k! = s²/2·(1 + s/3·(1 + s/4·(…))), to 2^-70, by the reciprocals 1/k (each
    // within u): the inner loop of the large-df integral, where a division per term would
    // double its time
    static constexpr long double kInverse[20] = {
        0,         1,         1.0L / 2,  1.0L / 3,  1.0L / 4,  1.0L / 5,  1.0L / 6,
        1.0L / 7,  1.0L / 8,  1.0L / 9,  1.0L / 10, 1.0L / 11, 1.0L / 12, 1.0L / 13,
        1.0L / 14, 1.0L / 15, 1.0L / 16, 1.0L / 17, 1.0L / 18, 1.0L / 19};
    long double sum = 1;
    for (int k = d < 0.01L ? 9 : d < 0.1L ? 13 : 19; k >= 3; --k) sum = 1 + sum * s * kInverse[k];
    return sum * s * s / 2;
}

// Where the integral of e^(−D) ends and how it is cut: D(end) ≥ limit, from the quadratic's
// root, Newton's method on the convex D stepping past the root at once; panels 3/√z or
// 10/|z − a| wide, whichever is narrower.
struct TPanels {
    long double c;  // z − a (upper) or a − z, exact: z and a within a factor 2
    long double h;  // the panels' width
    long panels;
};
TPanels Panels(long double a, long double z, bool upper, long double limit) {
    const long double c = upper ? z - a : a - z;
    auto D = [&](long double d) { return c * d + z * CurvedPart(d, upper); };
    long double end = (-c + std::sqrt(c * c + 2 * z * limit)) / z;
    for (int i = 0; i < 50 && D(end) < limit; ++i) {
        const long double slope = c + z * (upper ? std::expm1(end) : -std::expm1(-end));
        end += (limit - D(end)) / slope;
    }
    const long double width = 1 / std::max(std::sqrt(z) / 3, c / 10);
    const long panels = std::max(1L, static_cast<long>(std::ceil(end / width)));
    return {c, end / panels, panels};
}

}  // namespace

long double SmallShapeUpperTail(long double a, long double x, long* terms) {
    const long double z = x / 2;
    constexpr long double kEuler = 0.577215664901532860606512090082402431L;
    constexpr long double kZeta2 = 1.644934066848226436472415166646025189L;
    constexpr long double kZeta3 = 1.202056903159594285399738161511449991L;
    constexpr long double kZeta4 = 1.082323233711138191516003696541167903L;
    const long double log_gamma =
        a * (-kEuler + a * (kZeta2 / 2 + a * (-kZeta3 / 3 + a * kZeta4 / 4)));
    const long double L = a * (std::log(x) - chi2::kLn2) - log_gamma;
    long double sum = 0, power = 1;  // Σ (−z)^n/(n!·(a + n)), to 2^-70 of its first term
    long n = 0;
    do {
        ++n;
        power *= -z / n;
        sum += power / (a + n);
    } while (std::fabs(power) > 0x1p-70L * z);
    if (terms) *terms += n;
    return -std::expm1(L + std::log1p(a * sum));
}

bool IntegralNearTheMean(long double a, long double z, bool upper) {
    return std::fabs(z - a) <= a / 2 && !(upper && z - a >= 2 * std::sqrt(a));
}

const TGaussLegendre20& GaussLegendre20() {
    static const TGaussLegendre20 rule = MakeGaussLegendre20();
    return rule;
}

long double TailIntegral(long double a, long double z, bool upper, long* points,
                         long double* mean_d) {
    const TGaussLegendre20& rule = GaussLegendre20();
    const TPanels layout = Panels(a, z, upper, 64);  // e^-64 < 2^-92
    const long double c = layout.c, h = layout.h;
    const long panels = layout.panels;
    auto D = [&](long double d) { return c * d + z * CurvedPart(d, upper); };
    long double sum = 0, moment = 0;
    for (long p = panels - 1; p >= 0; --p) {  // the small values first
        const long double mid = (p + 0.5L) * h;
        long double panel = 0, panel_moment = 0;
        for (int i = 0; i < 20; ++i) {
            const long double d = D(mid + h / 2 * rule.node[i]);
            const long double term = rule.weight[i] * ExpX87(-d);
            panel += term;
            if (mean_d) panel_moment += term * d;
        }
        sum += panel;
        moment += panel_moment;
    }
    if (points) *points += 20 * panels;
    if (mean_d) *mean_d = moment / sum;
    return sum * h / 2;
}

const TGaussLegendre20Pairs& GaussLegendre20Pairs() {
    static const TGaussLegendre20Pairs rule = [] {
        TGaussLegendre20Pairs r;
        const TGaussLegendre20& start = GaussLegendre20();
        constexpr int n = 20;
        for (int i = 0; i < n; ++i) {
            // Newton's method on P_20 in pairs from the extended node: each step doubles its
            // bits, three leave more than pairs hold
            TPair x{start.node[i], 0}, derivative;
            for (int iteration = 0; iteration < 3; ++iteration) {
                TPair p0{1, 0}, p1{0, 0};
                for (int k = 1; k <= n; ++k) {
                    const TPair p2 = p1;
                    p1 = p0;
                    p0 = (x * p1 * static_cast<long double>(2 * k - 1) -
                          p2 * static_cast<long double>(k - 1)) /
                         static_cast<long double>(k);
                }
                derivative = (x * p0 - p1) * static_cast<long double>(n) / (x * x - 1.0L);
                x = x - p0 / derivative;
            }
            r.node[i] = x;
            r.weight[i] = TPair{2, 0} / ((TPair{1, 0} - x * x) * derivative * derivative);
        }
        return r;
    }();
    return rule;
}

TPair TailIntegralPair(long double a, long double z, bool upper, long* points) {
    const TGaussLegendre20Pairs& rule = GaussLegendre20Pairs();
    // 1/k as pairs, for e^s − 1 − s by Horner's rule
    static const std::array<TPair, 28> inverse = [] {
        std::array<TPair, 28> t{};
        for (int k = 1; k < 28; ++k) t[k] = TPair{1, 0} / static_cast<long double>(k);
        return t;
    }();
    const TPanels layout = Panels(a, z, upper, 72);              // e^-72 < 2^-103
    const long double c = layout.c, h = layout.h, half = h / 2;  // half exact
    const long panels = layout.panels;
    TPair sum{0, 0};
    for (long p = panels - 1; p >= 0; --p) {  // the small values first
        const TPair mid = TwoProduct(static_cast<long double>(p) + 0.5L, h);
        TPair panel{0, 0};
        for (int i = 0; i < 20; ++i) {
            const TPair delta = mid + rule.node[i] * half;
            const TPair s = upper ? delta : -delta;
            TPair curved;  // e^s − 1 − s
            const long double size = std::fabs(delta.hi);
            if (size > 0.5L) {
                curved = ScaledToPair(ExpPair(s)) - 1.0L - s;
            } else {
                // s²/2·(1 + s/3·(1 + s/4·(…))), to 2^-100 of its first term
                TPair series{1, 0};
                for (int k = size < 0.01L ? 13 : size < 0.1L ? 18 : 27; k >= 3; --k)
                    series = series * s * inverse[k] + 1.0L;
                curved = series * s * s * inverse[2];
            }
            const TPair d = delta * c + curved * z;
            panel = panel + ScaledToPair(ExpPair(-d)) * rule.weight[i];
        }
        sum = sum + panel;
    }
    if (points) *points += 20 * panels;
    return sum * half;
}

TPair APhi(long double a, long double x, const TPair& log_a) {
    const long double z = x / 2;
    const TPair d = TwoSum(z, -a);
    if (std::fabs(d.hi) <= 0.25L * a) {
        // φ = t − ln(1 + t), t = λ − 1; with u = t/(2 + t), ln(1 + t) = 2·atanh(u) and
        // t − 2u = u·t, so φ = u·t − 2u³·Σ u^(2j)/(2j + 3), |u| ≤ 1/7: every term the same sign
        // as the first or smaller.
        const TPair t = d / a;
        const TPair u = t / (t + 2.0L);
        const TPair u2 = u * u;
        long double tail = 0;
        for (int j = 20; j >= 8; --j) tail = tail * u2.hi + 1.0L / (2 * j + 3);
        TPair sum{tail, 0};
        for (int j = 7; j >= 0; --j) sum = sum * u2 + OddReciprocal(j + 1);  // 1/(2j + 3)
        const TPair phi = u * t - u * u2 * sum * 2.0L;
        return phi * a;
    }
    return d - (LogPair(x) - kLn2 - log_a) * a;
}

TPair LogGammaStar(long double a) {
    if (a >= 20) return StirlingRemainder(TPair{a, 0});
    // Γ(a) = Γ(b)/Π, b = a + n ≥ 20, Π = a(a + 1)…(a + n − 1); in Γ*:
    // ln Γ*(a) = ln Γ*(b) + (b − ½)·ln b − (a − ½)·ln a − n − ln Π.
    const int n = static_cast<int>(std::ceil(20 - a));
    TPair product{a, 0};
    for (int j = 1; j < n; ++j) product = product * TwoSum(a, j);
    const TPair b = TwoSum(a, n);
    return StirlingRemainder(b) + (b - 0.5L) * LogPair(b) - TwoSum(a, -0.5L) * LogPair(a) -
           static_cast<long double>(n) - LogPair(product);
}

long double LogGammaStarExtended(long double a) {
    if (a < 0x1p12L) return LogGammaStar(a).hi;
    const long double w = 1 / (a * a);
    return (1.0L / 12 - w * (1.0L / 360 - w / 1260)) / a;
}

const TShapeConstants& ShapeConstants(long double a) {
    thread_local TShapeConstants last{-1, {}, {}};
    if (last.a != a) {
        last.a = a;
        last.log_a = LogPair(a);
        last.log_gamma_star = LogGammaStar(a);
    }
    return last;
}

TPair LogPowerOverGamma(long double a, long double x) {
    const TShapeConstants& shape = ShapeConstants(a);
    const TPair half_log_a{shape.log_a.hi / 2, shape.log_a.lo / 2};
    return -APhi(a, x, shape.log_a) - shape.log_gamma_star + half_log_a - kHalfLn2Pi;
}

TPair LowerSeries(long double a, long double z, long* terms, bool coarse) {
    long n = 0;
    if (coarse) {
        long double term = 1, sum = 1;
        do {
            ++n;
            term *= z / (a + n);
            sum += term;
        } while (!(term < sum * 0x1p-64L && z < a + n));
        if (terms) *terms += n + 1;
        return {sum, 0};
    }
    // In pairs while a term counts in the sum's first 40 bits; the terms after them, below
    // 2^-40 of the sum, lose nothing that matters in extended arithmetic.
    TPair term{1, 0}, sum{1, 0};
    for (;;) {
        ++n;
        const TPair divisor = TwoSum(a, static_cast<long double>(n));
        term = divisor.lo == 0 ? term * z / divisor.hi : term * z / divisor;
        sum = sum + term;
        if (term.hi < sum.hi * 0x1p-40L && z < a + n) break;
    }
    long double rest = 0, small = term.hi;
    do {
        ++n;
        small *= z / (a + n);
        rest += small;
    } while (!(small < sum.hi * 0x1p-100L));
    if (terms) *terms += n + 1;
    return sum + rest;
}

long LentzLevels(long double a, long double z, long double* value) {
    constexpr long double kTiny = 0x1p-8000L;
    long double f = z + 1 - a;
    if (f == 0) f = kTiny;
    long double c = f, d = 0;
    long levels = 0;
    for (;;) {
        ++levels;
        const long double an = levels * (a - levels), bn = z + 2 * levels + 1 - a;
        d = bn + an * d;
        if (d == 0) d = kTiny;
        d = 1 / d;
        c = bn + an / c;
        if (c == 0) c = kTiny;
        const long double delta = c * d;
        f *= delta;
        if (std::fabs(delta - 1) < 0x1p-62L || levels > 1000000) break;
    }
    *value = 1 / f;
    return levels;
}

TPair UpperFraction(long double a, long double z, long* terms, bool coarse) {
    // 1/(b0 + a1/(b1 + a2/(b2 + …))), b_n = z + 2n + 1 − a, a_n = n·(a − n). Far out the first
    // level is the whole fraction to far below a unit in the last place (the next changes it by
    // (1 − a)/z²); there the splitting of the pair products would overflow.
    if (z > 1e30L) {
        if (terms) *terms += 1;
        return {1 / (z + (1 - a)), 0};
    }
    long double value;
    long levels = LentzLevels(a, z, &value);
    if (coarse) {
        if (terms) *terms += levels;
        return {value, 0};
    }
    levels += levels / 2 + 4;
    // Then the fraction from its last level up, in pairs, as p/q so that no level divides:
    // b_k + a_(k+1)/(p/q) = (b_k·p + a_(k+1)·q)/p. p grows with each level; it is scaled down
    // by 2^8000 (exactly) before it could overflow.
    auto b = [&](long n) { return TwoSum(z, 2 * static_cast<long double>(n) + 1) - a; };
    TPair p = b(levels), q{1, 0};
    for (long k = levels - 1; k >= 0; --k) {
        const TPair next = b(k) * p + TwoSum(a, -static_cast<long double>(k + 1)) *
                                          static_cast<long double>(k + 1) * q;
        q = p;
        p = next;
        if (std::fabs(p.hi) > 0x1p8000L) {
            p = {std::ldexp(p.hi, -8000), std::ldexp(p.lo, -8000)};
            q = {std::ldexp(q.hi, -8000), std::ldexp(q.lo, -8000)};
        }
    }
    if (terms) *terms += levels;
    return q / p;
}

}  // namespace chi2::detail
