#include "detail/noncentral_sum.h"

#include <algorithm>
#include <cmath>

#include "chi2/constants.h"
#include "chi2/errors.h"
#include "detail/gamma_ratio.h"
#include "detail/mixture_terms.h"
#include "detail/noncentral_integral.h"
#include "detail/tail_logs.h"

namespace chi2::detail {

namespace {

// Beyond this many terms a sum would take over some 20 ms; only far tails of a huge x ask for
// more (their largest term at j* ≈ √(μz)), and those are taken as an integral over j instead.
constexpr long double kMostTerms = 0x1p21L;

// num/(a + n), a + n taken exactly: divided by its rounded value, less the first-order part of
// the rounding. Rounding a + n the same way at every n would shift every ratio alike and the
// terms would drift by some 2^-64 a step.
template <bool kExact>
inline long double Over(long double num, long double a, long double n) {
    if constexpr (kExact) {
        return num / (a + n);
    } else {
        const TPair b = TwoSum(a, n);
        const long double q = num / b.hi;
        return q - q * (b.lo / b.hi);
    }
}

// (a + n)/den, a + n likewise exact.
template <bool kExact>
inline long double Ratio(long double a, long double n, long double den) {
    if constexpr (kExact) {
        return (a + n) / den;
    } else {
        const TPair b = TwoSum(a, n);
        return b.hi / den + b.lo / den;
    }
}

// Neumaier's compensated sum: the sum of tens of thousands of terms to a unit in the last
// place.
struct TSum {
    long double hi = 0, lo = 0;
    void Add(long double t) {
        const TPair s = TwoSum(hi, t);
        hi = s.hi;
        lo += s.lo;
    }
    TPair Pair() const { return QuickTwoSum(hi, lo); }
};

long double Ln(long double v) { return std::log(v); }

// The first term of a tail's run: ln(w_j0·T(a + j0)) and g(a + j0)/T(a + j0).
struct TStart {
    TPair log_term;
    long double ratio;
};

TStart StartAt(long double j0, long double a, long double x, long double ncp, bool upper,
               bool coarse, TClosedFormStats* stats) {
    const long double z = x / 2;
    const TPair b = TwoSum(a, j0);
    const long double B = b.hi, delta = b.lo;
    // The first term scales every other: the precise sum takes it in pairs.
    const unsigned need =
        (upper ? kNeedUpper : kNeedLower) | kNeedDensity | (coarse ? kCoarse : 0u);
    const TTailLogs logs = TailLogs(x, 2 * B, need, stats);
    TPair log_tail = upper ? logs.upper : logs.lower;
    // g(B) = z^B·e^(−z)/Γ(B + 1) = f(x)·x/B, f the central density the closed form gives.
    long double log_ratio = (logs.density - log_tail).hi + Ln(x / B);
    long double ratio = std::exp(log_ratio);
    if (delta != 0) {
        // The shape the closed form took is a + j0 rounded: move its logarithms to the exact
        // shape to first order, by the central difference of ln T over b ± 1 (its error some
        // δ/b, δ itself some 2^-64·b) and ln g's derivative ln z − ψ(b + 1).
        const long double down = ratio * B / z;  // g(B − 1)/T(B)
        long double slope;
        if (upper) {
            slope = std::log1p(ratio);
            if (B > 1) slope = (slope - std::log1p(-down)) / 2;
        } else {
            slope = ratio < 1 ? std::log1p(-ratio) : Ln(z / (B + 1 + z));
            if (B > 1) slope = (slope - std::log1p(down)) / 2;
        }
        log_tail = log_tail + delta * slope;
        log_ratio += delta * (Ln(z) - Digamma(B + 1) - slope);
        ratio = std::exp(log_ratio);
    }
    return {LogPoissonWeight(j0, ncp) + log_tail, ratio};
}

struct TRun {
    long shift = 0;      // the sums are over 2^shift times the first term
    TSum sum;            // the terms over the first one
    TSum density;        // Σ w_j·g(a + j − 1) over the first term
    TSum moment;         // Σ w_j·g(a + j − 1)·(a + j − 1), for f′/f
    bool start_settled;  // the terms before the start below the stopping rule
    long terms = 0;
    long double age = 0;  // Σ t_j·(steps from the start to j) over the sum, where counted
};

// Terms that far outgrow the first one (a tiny z makes each step down some 1/z larger) are
// carried 2^-8000 times smaller, the shift counted, before they overflow.
constexpr long double kRescaleAbove = 0x1p8000L, kRescale = 0x1p-8000L;

// Steps between the checks for the end of a run: in a tight loop the x87's eight registers
// hold its values, and a check at every term would spill them; the terms summed beyond the
// stopping point are below it and only add precision.
constexpr int kChunk = 16;

// The ratios of one step: upwards c = μ/(j + 1) and c·z/(a + j + 1), downwards c = j/μ and
// c·(a + j − 1)/z. Every rounding must fall afresh at each step, or the terms drift by it step
// after step (at λ = 10^7, 34 000 steps of a bias of 2^-68 are 2·10^-16): no product by a
// rounded constant (μz, 1/μ, even as pairs, were measured to drift), only by μ and z
// themselves, which are exact. Upwards one quotient d = 1/((j + 1)(a + j + 1)), c = μ·(a + j +
// 1)·d, c·z/(a + j + 1) = μ·d·z; downwards quotients by μ and z. Shapes a + j that extended
// numbers do not hold are pairs (Over, Ratio).
struct TStepUp {
    long double a, z, mu;
    template <bool kExact>
    void At(long double j, long double& c, long double& cq) const {
        if constexpr (kExact) {
            const long double j1 = j + 1, b1 = a + j1;
            const long double d = 1 / (j1 * b1);
            c = mu * b1 * d;
            cq = mu * d * z;
        } else {
            c = mu / (j + 1);
            cq = c * Over<false>(z, a, j + 1);
        }
    }
};

struct TStepDown {
    long double a, z, mu;
    template <bool kExact>
    void At(long double j, long double& c, long double& cq) const {
        c = j / mu;
        if constexpr (kExact)
            cq = c * ((a + (j - 1)) / z);
        else
            cq = c * Ratio<false>(a, j - 1, z);
    }
};

// One run of a tail: from j0 in steps of +1 (upper) or −1 (lower),
//   t_next = c·(t + s),  s_next = cq·s,
// t the term and s = w_j·g(a + j) upwards (w_j·g(a + j − 1) downwards), both over the first
// term; the density's terms are s·(a + j)/z upwards and s downwards. Stops past the largest
// term once the rest, below next·t/(t − next) (the ratios falling), is below eps of the sum, or
// at j = 0 downwards. The first ratio t_j0/t_(j0±1) bounds the terms before the start.
template <bool kUp, bool kExact, bool kDensity, class TStep, bool kAge = false>
TRun Run(const TStep& step, long double j0, long double s0, long double a, long double z,
         long double peak, long double eps) {
    TRun run;
    long double t = 1, s = s0, prev = 0, first_ratio = 0, steps = 0, age = 0;
    const long double inv_z = 1 / z;
    long double j = j0;
    bool first = true;
    for (;;) {
        long double block = 0, density_block = 0, moment_block = 0;
        int k = 0;
        for (; k < kChunk; ++k) {
            block += t;
            if constexpr (kAge) {
                age += t * steps;
                steps += 1;
            }
            if constexpr (kDensity) {
                const long double term = kUp ? s * (a + j) * inv_z : s;
                density_block += term;
                moment_block += term * (a + j - 1);
            }
            if (!kUp && j == 0) break;
            long double c, cq;
            step.template At<kExact>(j, c, cq);
            const long double next = c * (t + s);
            s = cq * s;
            prev = t;
            t = next;
            j += kUp ? 1 : -1;
            if (first) {
                first_ratio = prev / t;
                first = false;
            }
        }
        run.terms += k + (k < kChunk ? 1 : 0);
        run.sum.Add(block);
        if constexpr (kDensity) {
            run.density.Add(density_block);
            run.moment.Add(moment_block);
        }
        if (k < kChunk) break;  // j = 0 reached downwards, its term added
        if (run.terms > 4 * kMostTerms)
            throw ENoConvergence("the noncentral tail's terms did not settle");
        // t is the next term, prev the last one summed
        const bool past = kUp ? j > peak : j < peak;
        if (past && t < prev && t * prev < eps * run.sum.hi * (prev - t)) break;
        if (t == 0) break;
        if (t > kRescaleAbove || s > kRescaleAbove) {
            t *= kRescale;
            s *= kRescale;
            prev *= kRescale;
            run.sum.hi *= kRescale;
            run.sum.lo *= kRescale;
            run.density.hi *= kRescale;
            run.density.lo *= kRescale;
            run.moment.hi *= kRescale;
            run.moment.lo *= kRescale;
            run.shift += 8000;
        }
    }
    if constexpr (kAge) run.age = age / (run.sum.hi + run.sum.lo);
    run.start_settled = (kUp && j0 == 0) || (first_ratio > 0 && first_ratio < 1 &&
                                             first_ratio / (1 - first_ratio) < eps * run.sum.hi);
    return run;
}

template <bool kExact, bool kDensity, bool kAge = false>
TRun RunUp(long double j0, long double ratio, long double a, long double z, long double mu,
           long double peak, long double eps) {
    const TStepUp step{a, z, mu};
    return Run<true, kExact, kDensity, TStepUp, kAge>(step, j0, ratio, a, z, peak, eps);
}

template <bool kExact, bool kDensity, bool kAge = false>
TRun RunDown(long double j0, long double ratio, long double a, long double z, long double mu,
             long double peak, long double eps) {
    const TStepDown step{a, z, mu};
    return Run<false, kExact, kDensity, TStepDown, kAge>(step, j0, ratio * Ratio<kExact>(a, j0, z),
                                                         a, z, peak, eps);
}

// Whether a + j is an extended number for every j from 0 to `last`: a's lowest bit at or
// above the last place of a + last.
bool ExactShapes(long double a, long double last) { return TwoSum(a, last).lo == 0; }

// Where the terms peak beyond 2^62 (x·λ beyond some 10^38) x lies so far out that the
// logarithms' leading terms are all that count:
//
//   ln Q = −(√x − √λ)²/2 + ((df − 1)/2)·ln(√x/√λ) − ln(√(2π)·(√x − √λ)),
//   ln f = −(√x − √λ)²/2 + ((df − 2)/4)·ln(x/λ) − ln 2 − ½·ln(2π·√(λx)),
//
// Q = Q_(df/2)(√λ, √x), Marcum's function, by its asymptotic form for a large second argument
// and ½·erfc's (Temme (1993), "Asymptotic and numerical aspects of the noncentral chi-square
// distribution", Comput. Math. Appl. 25, 55–63), f by I_ν(s) ~ e^s/√(2πs) (DLMF 10.40.1). What
// they leave out is of the order of df²/√(λx) against x/2: below 10^-30 of the logarithm.
TPair FarExponent(long double x, long double ncp) {
    // −(√x − √λ)²/2 = −x/2 + √(λx) − λ/2, the first part by far the largest
    return TwoSum(-x / 2, std::sqrt(ncp) * std::sqrt(x)) + -ncp / 2;
}

TPair FarDensityLog(long double x, long double df, long double ncp, TClosedFormStats* stats) {
    if (stats) stats->method = "Poisson mixture, its asymptotic form far out";
    return FarExponent(x, ncp) + ((df - 2) / 4 * (std::log(x) - std::log(ncp)) - Ln(2) -
                                  0.5L * std::log(2 * kPi * std::sqrt(ncp) * std::sqrt(x)));
}

TPair FarUpperTailLog(long double x, long double df, long double ncp, TClosedFormStats* stats,
                      long double* density, long double* shape) {
    const long double root_x = std::sqrt(x), root_ncp = std::sqrt(ncp), gap = root_x - root_ncp;
    if (density) *density = FarDensityLog(x, df, ncp, stats).hi;
    if (shape) *shape = -0.5L + 0.5L * root_ncp / root_x + (df - 3) / (4 * x);
    if (stats) stats->method = "Poisson mixture, its asymptotic form far out";
    return FarExponent(x, ncp) + ((df - 1) / 2 * (std::log(root_x) - std::log(root_ncp)) -
                                  std::log(std::sqrt(2 * kPi) * gap));
}

}  // namespace

TBoundedMixture BoundedMixtureSum(long double x, long double df, long double ncp, bool upper,
                                  long double (*start_ratio)(long double b, void*), void* context) {
    TBoundedMixture out;
    const long double a = df / 2, z = x / 2, mu = ncp / 2;
    if (!upper && mu * z < 0x1p-90L * (a + 1)) return out;
    const TPeak peak = TailPeak(a, z, mu, upper);
    const long double span = 11.5L * peak.width;
    if (!(span < 4096) || !(peak.j < 1e6L)) return out;
    const long double j0 =
        upper ? std::max(0.0L, std::floor(peak.j - span)) : std::ceil(peak.j + span);
    const long double last = upper ? j0 + std::ceil(4 * span) + 64 : j0;
    // Exact shapes only: the start's closed form then has a + j0 itself.
    if (!ExactShapes(a, last) || !ExactShapes(a, j0)) return out;
    const long double ratio = start_ratio(a + j0, context);
    if (!(ratio >= 0) || std::isinf(ratio)) return out;
    constexpr long double eps = 0x1p-66L;
    const TRun run = upper ? RunUp<true, false, true>(j0, ratio, a, z, mu, peak.j, eps)
                           : RunDown<true, false, true>(j0, ratio, a, z, mu, peak.j, eps);
    if (!run.start_settled || run.shift != 0) return out;
    out.j0 = j0;
    out.sum = run.sum.hi + run.sum.lo;
    out.terms = run.terms;
    out.age = run.age;
    out.ok = true;
    return out;
}

TPair MixtureTailLog(long double x, long double df, long double ncp, bool upper, bool coarse,
                     TClosedFormStats* stats, long double* density, long double* shape) {
    const long double a = df / 2, z = x / 2, mu = ncp / 2;
    // Near 0 the lower tail's terms fall by some μz/(a + 1) a step: where that is below the
    // precision kept, the first term is all of it (and a run from further up would overflow).
    if (!upper && mu * z < 0x1p-90L * (a + 1)) {
        const TTailLogs logs = TailLogs(x, df, kNeedLower | kNeedDensity, stats);
        if (stats) {
            stats->method = "Poisson mixture";
            ++stats->terms;
        }
        if (density) *density = logs.density.hi - mu;
        if (shape) *shape = (a - 1) / x - 0.5L;
        return logs.lower + -mu;
    }
    const TPeak peak = TailPeak(a, z, mu, upper);
    // Many terms: the integral over j, where Temme's expansion reaches its nodes, and wherever
    // the sum would be beyond reach.
    const bool beyond = !(10.5L * peak.width < kMostTerms) || !(peak.j < 0x1p62L);
    if (peak.width >= kIntegralWidth || beyond) {
        TPair out;
        if (MixtureIntegralTailLog(x, df, ncp, upper, peak, coarse, beyond, stats, &out, density,
                                   shape))
            return out;
        if (upper && !(peak.j < 0x1p62L)) return FarUpperTailLog(x, df, ncp, stats, density, shape);
    }
    const long double eps = coarse ? 0x1p-40L : 0x1p-68L;
    long double reach = coarse ? 8 : 10.5L;
    for (int attempt = 0; attempt < 6; ++attempt, reach *= 1.5L) {
        const long double span = reach * peak.width;
        if (!(span < kMostTerms) || !(peak.j < 0x1p62L))
            throw EWorkLimit::Terms(2 * span);  // never for x within the range's tails in reach
        const long double j0 =
            upper ? std::max(0.0L, std::floor(peak.j - span)) : std::ceil(peak.j + span);
        const TStart start = StartAt(j0, a, x, ncp, upper, coarse, stats);
        const long double last = upper ? j0 + std::ceil(4 * span) + 64 : j0;
        const bool exact = ExactShapes(a, last) && ExactShapes(a, j0);
        TRun run;
        const long double r = start.ratio, j = peak.j;
        if (upper && density)
            run = exact ? RunUp<true, true>(j0, r, a, z, mu, j, eps)
                        : RunUp<false, true>(j0, r, a, z, mu, j, eps);
        else if (upper)
            run = exact ? RunUp<true, false>(j0, r, a, z, mu, j, eps)
                        : RunUp<false, false>(j0, r, a, z, mu, j, eps);
        else if (density)
            run = exact ? RunDown<true, true>(j0, r, a, z, mu, j, eps)
                        : RunDown<false, true>(j0, r, a, z, mu, j, eps);
        else
            run = exact ? RunDown<true, false>(j0, r, a, z, mu, j, eps)
                        : RunDown<false, false>(j0, r, a, z, mu, j, eps);
        if (stats) {
            stats->method = "Poisson mixture";
            stats->terms += run.terms;
        }
        if (!run.start_settled) continue;
        const TPair log_shift = kLn2 * static_cast<long double>(run.shift);
        const TPair log_sum = LogPair(run.sum.Pair()) + log_shift;
        if (density)
            *density = (start.log_term + LogPair(run.density.Pair()) + log_shift - kLn2).hi;
        // f′ = Σ w_j·f_j·((a + j − 1)/x − ½)
        if (shape) *shape = run.moment.hi / run.density.hi / x - 0.5L;
        return start.log_term + log_sum;
    }
    throw ENoConvergence("the noncentral tail's terms did not settle");
}

TPair MixtureDensityLog(long double x, long double df, long double ncp, TClosedFormStats* stats) {
    const long double a = df / 2, z = x / 2, mu = ncp / 2;
    // The largest term of Σ w_j·g(a + j − 1): j·(a − 1 + j) = μz.
    long double jd = DensityPeak(a, z, mu);
    if (!(jd < 0x1p62L) && x > ncp) return FarDensityLog(x, df, ncp, stats);
    if (std::sqrt(jd + 1) >= kIntegralWidth) {
        TPair out;
        if (MixtureIntegralDensityLog(x, df, ncp, jd, stats, &out)) {
            if (stats) ++stats->evaluations;
            return out;
        }
    }
    if (!(jd < 0x1p62L) || !(std::sqrt(jd + 1) * 23 < kMostTerms))
        throw EWorkLimit::Terms(23 * std::sqrt(jd + 1));
    jd = std::floor(jd);
    // The start: w_jd times the central density with df + 2·jd, at the exact shape.
    const TPair b = TwoSum(a, jd);
    TPair log_start = LogPoissonWeight(jd, ncp) + LogPowerOverGamma(b.hi, x) - LogPair(x);
    if (b.lo != 0) log_start = log_start + b.lo * (Ln(z) - Digamma(b.hi));
    const bool exact = ExactShapes(a, jd + std::ceil(64 * std::sqrt(jd + 1)) + 64);
    const long double eps = 0x1p-72L;
    TSum sum;
    long terms = 0;
    // Upwards: ratio (μ/(j + 1))·(z/(a + j)); downwards: (j/μ)·((a + j − 1)/z).
    long double t = 1;
    for (long double j = jd;; j += 1) {
        sum.Add(t);
        ++terms;
        const long double r = mu / (j + 1) * (exact ? Over<true>(z, a, j) : Over<false>(z, a, j));
        const long double next = t * r;
        if (next == 0 || (r < 1 && next / (1 - r) < eps * sum.hi)) break;
        t = next;
    }
    t = 1;
    for (long double j = jd; j > 0; j -= 1) {
        const long double r =
            j / mu * (exact ? Ratio<true>(a, j - 1, z) : Ratio<false>(a, j - 1, z));
        const long double next = t * r;
        sum.Add(next);
        ++terms;
        if (next == 0 || (r < 1 && next / (1 - r) < eps * sum.hi)) break;
        t = next;
    }
    if (stats) {
        stats->method = "Poisson mixture";
        stats->terms += terms;
        ++stats->evaluations;
    }
    return log_start + LogPair(sum.Pair());
}

}  // namespace chi2::detail
