/*
 * Turns α into a critical value once and then works in λ alone, where power is a single rising
 * curve. SolvePower validates the question, evaluates the curve directly when w and n are given,
 * and otherwise has LambdaForPower invert it and gets n or w from λ = n·w². The inversion works on
 * ln power and its slope, both from PowerLog. The two effect-size functions stand apart from this
 * path and produce a w that can go into a question.
 */
#include "power.h"

#include <cmath>
#include <numeric>

#include "chi2/closed_form_quantiles.h"
#include "chi2/constants.h"
#include "chi2/noncentral.h"
#include "number_field.h"
#include "number_writing.h"

namespace chi2 {

namespace {

// The x with upper tail α. For α = 0.9 it asks for the point with 0.1 below it, so the probability
// handed on is at most 1/2.
long double CriticalValue(long double df, long double alpha) {
    // α above 1/2 as the lower tail's 1 − α
    return alpha <= 0.5L ? ChiSquareQuantile(alpha, df, true)
                         : ChiSquareQuantile(1 - alpha, df, false);
}

// ln power(λ) and its derivative in λ.
struct TPowerLog {
    long double log, slope;
};

// The ratio of the two tails is formed as the exponential of a difference of logarithms, each with
// its low part log_lo added, so the tail values themselves are never divided. A ratio of 1.5 gives
// a slope of 0.25.
TPowerLog PowerLog(long double lambda, long double df, long double c) {
    const TProbability p = NoncentralUpperTail(c, df, lambda);
    const TProbability q = NoncentralUpperTail(c, df + 2, lambda);
    const long double log = p.log + p.log_lo;
    return {log, (std::exp(q.log + q.log_lo - log) - 1) / 2};
}

// The λ whose power is the target: power rises with λ from α at 0.
long double LambdaForPower(long double target, long double df, long double c) {
    const long double goal = std::log(target);
    const long double top = kLargestNoncentrality;
    // Every pass keeps power(low) below the target, and the loop ends with power(high) at or above
    // it. The start at low = 0 relies on target > α, which SolvePower checks first. The upper end
    // grows as 1, 4, 16 and so on.
    long double low = 0, high = 1;
    while (PowerLog(high, df, c).log < goal) {
        low = high;
        if (high >= top)
            throw EPowerProblem(TPowerRefusal::PowerBeyondRange,
                                "the power " + FormatNumber(target, '.') + " needs n*w^2 above " +
                                    FormatNumber(top, '.'),
                                {}, target, top);
        // Clamping to top means the refusal above comes only after the power at top itself has
        // been found too small.
        high = std::fmin(high * 4, top);
    }
    long double lambda = low + (high - low) / 2;
    for (int i = 0; i < 200; ++i) {
        const TPowerLog at = PowerLog(lambda, df, c);
        const long double g = at.log - goal;
        // Past an exact hit, the sign of g picks the end that λ replaces, so the root stays
        // between low and high.
        if (g == 0) return lambda;
        (g < 0 ? low : high) = lambda;
        long double next = lambda - g / at.slope;
        // This test must precede the bracket test: λ has just become an end of the bracket, so a
        // converged step can land on or beside that end and would otherwise be swapped for the
        // midpoint.
        if (std::fabs(next - lambda) <= lambda * 0x1p-60L) return next;
        // Written as a negation so that a NaN step, like an infinite one from a zero slope, also
        // falls back to bisection.
        if (!(next > low && next < high)) next = low + (high - low) / 2;
        // No number lies between low and high any more, so λ, itself one of the two ends, cannot
        // be improved.
        if (!(std::nextafter(low, high) < high)) return lambda;
        lambda = next;
    }
    throw ENoConvergence("the power's equation did not converge");
}

// The negated comparison also refuses NaN; an infinite value gets the same refusal.
void CheckFinitePositive(const char* name, long double v) {
    if (!(v > 0) || std::isinf(v))
        throw EPowerProblem(TPowerRefusal::NotPositive,
                            std::string(name) + " must be greater than 0", name);
}

}  // namespace

long double PowerAt(long double lambda, long double df, long double critical_value) {
    return NoncentralUpperTail(critical_value, df, lambda).value;
}

TPowerAnswer SolvePower(const TPowerQuestion& q) {
    TPowerAnswer a;
    a.df = q.df;
    a.alpha = q.alpha;
    // NaN fails q.df > 0 and is refused here, before any quantile is computed.
    if (!(q.df > 0) || q.df > kLargestDf)
        throw EPowerProblem(
            TPowerRefusal::DfOutOfRange,
            "df must be greater than 0 and at most " + FormatNumber(kLargestDf, '.'), {}, 0,
            kLargestDf);
    if (!(q.alpha > 0 && q.alpha < 1))
        throw EPowerProblem(TPowerRefusal::AlphaOutOfRange,
                            "alpha must be greater than 0 and less than 1");
    const int given = q.w.has_value() + q.n.has_value() + q.power.has_value();
    if (given != 2) throw EPowerProblem(TPowerRefusal::GiveTwo, "give two of w, n and the power");
    if (q.w) CheckFinitePositive("w", *q.w);
    if (q.n) CheckFinitePositive("n", *q.n);
    if (q.power && !(*q.power > 0 && *q.power < 1))
        throw EPowerProblem(TPowerRefusal::PowerOutOfRange,
                            "the power must be greater than 0 and less than 1");
    // Without this no λ above 0 would answer, since the power already equals α at λ = 0 and rises
    // from there. It comes after the checks on α and the power, so both are known to lie in (0,
    // 1).
    if (q.power && !(*q.power > q.alpha))
        throw EPowerProblem(TPowerRefusal::PowerNotAboveAlpha,
                            "the power must be greater than alpha, the power of no effect");
    a.critical_value = CriticalValue(q.df, q.alpha);
    const long double c = a.critical_value;
    // Two values are given and the power is not one of them, so w and n are both present.
    if (!q.power) {
        a.solved = TPowerSolved::Power;
        a.w = *q.w;
        a.n = a.n_exact = *q.n;
        a.lambda = a.n * a.w * a.w;
        // An n·w² that overflows to infinity fails this comparison too.
        if (!(a.lambda <= kLargestNoncentrality))
            throw EPowerProblem(TPowerRefusal::LambdaTooLarge,
                                "n*w^2 must be at most " + FormatNumber(kLargestNoncentrality, '.'),
                                {}, 0, kLargestNoncentrality);
        a.power = PowerAt(a.lambda, q.df, c);
        return a;
    }
    const long double lambda = LambdaForPower(*q.power, q.df, c);
    if (q.w) {
        a.solved = TPowerSolved::N;
        a.w = *q.w;
        a.n_exact = lambda / (a.w * a.w);
        // For example λ = 7.85 with w = 0.3 gives n_exact = 7.85/0.09 = 87.2 and n = 88.
        long double n = std::ceil(a.n_exact);
        // A w so small that w² underflows to 0 makes the quotient infinite and ends here.
        if (!std::isfinite(n) || n > 0x1p63L)
            throw EPowerProblem(TPowerRefusal::SampleTooLarge,
                                "the sample size needed is beyond 2^63");
        // A positive n_exact already rounds up to 1, so this raises only a quotient that came out
        // as 0, as when w² overflows; the next check then refuses that case.
        if (n < 1) n = 1;
        // An effect so large that one observation reaches the power may still put n·w² beyond
        // the range the power is computed in.
        if (!(n * a.w * a.w <= kLargestNoncentrality))
            throw EPowerProblem(TPowerRefusal::WholeNTooLarge,
                                "n*w^2 at the smallest whole n, " + FormatNumber(n, '.') +
                                    ", is beyond " + FormatNumber(kLargestNoncentrality, '.'),
                                {}, n, kLargestNoncentrality);
        // ⌈n_exact⌉ is the answer unless n_exact's rounding put it one too high.
        if (n > 1 && PowerAt((n - 1) * a.w * a.w, q.df, c) >= *q.power) n -= 1;
        // λ and the power are taken again at the whole n, so they usually lie a little above the
        // target's: 88·0.09 = 7.92 against 7.85.
        a.n = n;
        a.lambda = n * a.w * a.w;
        a.power = PowerAt(a.lambda, q.df, c);
        return a;
    }
    a.solved = TPowerSolved::W;
    a.n = a.n_exact = *q.n;
    // With λ = 7.85 and n = 100, w is √0.0785, about 0.28. Here n stays as given, so the target
    // power is returned without being evaluated again.
    a.w = std::sqrt(lambda / a.n);
    a.lambda = lambda;
    a.power = *q.power;
    return a;
}

// Since each list is divided by its own sum, counts serve as well as proportions. Null {1, 1} and
// alternative {3, 1} become 0.5, 0.5 and 0.75, 0.25; the sum is 2·0.0625/0.5 = 0.25 and w = 0.5.
long double EffectSizeOfProportions(const std::vector<long double>& null,
                                    const std::vector<long double>& alternative) {
    if (null.size() != alternative.size())
        throw EPowerProblem("the null and alternative proportions differ in number (" +
                            std::to_string(null.size()) + " and " +
                            std::to_string(alternative.size()) + ")");
    if (null.size() < 2) throw EPowerProblem("the proportions need two categories at least");
    const long double s0 = std::accumulate(null.begin(), null.end(), 0.0L);
    const long double s1 = std::accumulate(alternative.begin(), alternative.end(), 0.0L);
    for (std::size_t i = 0; i < null.size(); ++i) {
        if (!(null[i] > 0)) throw EPowerProblem("a null proportion must be greater than 0");
        if (!(alternative[i] >= 0)) throw EPowerProblem("an alternative proportion is negative");
    }
    // Single alternative proportions may be 0, but not all of them, as s1 is a divisor. s0 needs
    // no such test because each null proportion was required to be above 0.
    if (!(s1 > 0)) throw EPowerProblem("the alternative proportions add up to 0");
    long double sum = 0;
    for (std::size_t i = 0; i < null.size(); ++i) {
        const long double p0 = null[i] / s0, d = alternative[i] / s1 - p0;
        sum += d * d / p0;
    }
    return std::sqrt(sum);
}

// cells is indexed as i·columns + j, so it must hold rows·columns values. For {0.4, 0.1, 0.1, 0.4}
// all margins are 0.5, each expected cell is 0.25 and each difference ±0.15, so w =
// √(4·0.0225/0.25) = 0.6.
long double EffectSizeOfTable(const std::vector<long double>& cells, int rows, int columns) {
    if (rows < 2 || columns < 2)
        throw EPowerProblem("the table of probabilities needs two rows and two columns at least");
    long double total = 0;
    for (long double v : cells) {
        if (!(v >= 0)) throw EPowerProblem("a cell probability is negative");
        total += v;
    }
    std::vector<long double> r(rows, 0), col(columns, 0);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const long double p = cells[static_cast<std::size_t>(i) * columns + j] / total;
            r[i] += p;
            col[j] += p;
        }
    // Positive margins keep the divisor e below from being 0. A table of zeros ends here as well:
    // its total of 0 makes the margins NaN, which fail v > 0.
    for (long double v : r)
        if (!(v > 0)) throw EPowerProblem("a row of the table has probability 0");
    for (long double v : col)
        if (!(v > 0)) throw EPowerProblem("a column of the table has probability 0");
    long double sum = 0;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const long double e = r[i] * col[j];
            const long double d = cells[static_cast<std::size_t>(i) * columns + j] / total - e;
            sum += d * d / e;
        }
    return std::sqrt(sum);
}

}  // namespace chi2
