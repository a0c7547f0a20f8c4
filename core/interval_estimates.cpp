/*
 * Checks its inputs, then turns chi-square quantiles and tails into interval bounds and test
 * p-values. Each public function validates before computing and throws EIntervalProblem on bad
 * input, so the quantile and tail calls see only arguments in range. The functions share no state;
 * each fills a result struct and returns it.
 */
#include "interval_estimates.h"

#include <cmath>

#include "chi2/closed_form_quantiles.h"
#include "chi2/closed_form_tails.h"
#include "chi2/constants.h"
#include "chi2/probability_arithmetic.h"

namespace chi2 {

namespace {

void CheckLevel(long double level) {
    // Written as a negated conjunction so that NaN, which fails both comparisons, is refused too.
    if (!(level > 0 && level < 1))
        throw EIntervalProblem("the level must be greater than 0 and less than 1");
}

void CheckSize(long double n) {
    // The upper limit keeps n − 1 at no more than 2147483647.
    if (!(n >= 2) || n != std::floor(n) || n > 2147483648.0L)
        throw EIntervalProblem("n must be a whole number from 2 to 2147483648");
}

void CheckPositive(const char* name, long double v) {
    if (!(v > 0) || std::isinf(v))
        throw EIntervalProblem(std::string(name) + " must be greater than 0");
}

// 2·min(lower, upper), at most 1, its logarithm kept.
TProbability TwoSidedP(const TProbability& lower, const TProbability& upper) {
    // Compared by logarithm, so the smaller tail is still found when both values have underflowed
    // to 0.
    TProbability p = lower.log + lower.log_lo < upper.log + upper.log_lo ? lower : upper;
    if (p.value >= 0.5L) return {1, 0, 0};
    p.value *= 2;
    p.value_lo *= 2;
    AddToLog(p, kLn2);
    return p;
}

}  // namespace

TVarianceInterval VarianceInterval(long double n, long double variance, long double level) {
    CheckSize(n);
    CheckPositive("the sample variance", variance);
    CheckLevel(level);
    TVarianceInterval v;
    v.df = n - 1;
    const long double half = (1 - level) / 2;
    const long double sum = v.df * variance;  // (n − 1)·s²
    // The larger quantile gives the lower bound: n = 10, s² = 4, level 0.95 make sum 36, and
    // 36/19.02 to 36/2.70 is about 1.89 to 13.33.
    v.lower = sum / ChiSquareQuantile(half, v.df, true);
    v.upper = sum / ChiSquareQuantile(half, v.df, false);
    v.sd_lower = std::sqrt(v.lower);
    v.sd_upper = std::sqrt(v.upper);
    return v;
}

TVarianceTest VarianceTest(long double n, long double variance, long double sigma0_squared) {
    CheckSize(n);
    CheckPositive("the sample variance", variance);
    CheckPositive("sigma0^2", sigma0_squared);
    TVarianceTest t;
    t.df = n - 1;
    t.statistic = t.df * variance / sigma0_squared;
    // Finite inputs can still overflow in the product or the quotient, so the result is checked
    // before the tails are taken.
    if (!std::isfinite(t.statistic))
        throw EIntervalProblem("the statistic is beyond the largest number");
    t.lower = ChiSquareLowerTail(t.statistic, t.df);
    t.upper = ChiSquareUpperTail(t.statistic, t.df);
    t.two_sided = TwoSidedP(t.lower, t.upper);
    return t;
}

TPoissonInterval PoissonInterval(long double count, long double level) {
    if (!(count >= 0) || count != std::floor(count) || count > 1e15L)
        throw EIntervalProblem("the count must be a whole number from 0 to 1E15");
    CheckLevel(level);
    const long double half = (1 - level) / 2;
    TPoissonInterval p;
    // A count of 0 would ask for a quantile with 0 df, so the bound is set directly; at level 0.95
    // the upper one is then about 3.69.
    p.lower = count == 0 ? 0 : ChiSquareQuantile(half, 2 * count, false) / 2;
    p.upper = ChiSquareQuantile(half, 2 * count + 2, true) / 2;
    return p;
}

}  // namespace chi2
