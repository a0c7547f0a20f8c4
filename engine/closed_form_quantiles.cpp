#include "chi2/closed_form_quantiles.h"

#include <cmath>

#include "chi2/constants.h"
#include "detail/bracket.h"
#include "detail/extended_pair.h"
#include "detail/quantile_start.h"
#include "detail/tail_logs.h"

namespace chi2 {

namespace {

using detail::TPair;

long double Finish(long double x, TClosedFormStats* stats) {
    if (stats) stats->method = "Newton's method";
    return x;
}

long double QuantileOfLog(TPair target, long double df, bool upper, TClosedFormStats* stats) {
    // Solve on the side of the answer that is away from the bulk: the lower tail for x up to
    // the mean, the upper one beyond (the other side's target is 1 − P, in pairs).
    // Below 1/4 and from 1 df on no tail at the mean is that small: then the answer lies on the
    // target's own side without asking.
    if (target.hi > -1.3862943611198906188L || df < 1) {
        const detail::TTailLogs at_mean =
            detail::TailLogs(df, df, detail::kNeedLower | detail::kNeedUpper, stats);
        if (upper ? at_mean.upper < target : at_mean.lower < target) {
            target = detail::LogComplement(target);
            upper = !upper;
        }
    }
    // The bracket: lower tail rising, upper falling in x; the mean between the two sides, the
    // ends of the extended range beyond them (the checks below put the answer within).
    const long double low = upper ? df : kSmallestExtended, high = upper ? kLargestExtended : df;
    // Outside the extended range? Near 0 the lower tail is known at the smallest numbers; far
    // out ln Q is about −x/2, which at the largest number is some −5.9E+4931.
    // (P(x) ≈ (x/2)^a/Γ(a + 1) there, and ln Γ is above −0.13: a target above a·ln 10^-4900 + 1
    // has its answer in range without asking.)
    if (!upper && target.hi < df / 2 * -11283 + 1 &&
        target < detail::TailLogs(2 * kSmallestExtended, df, detail::kNeedLower, stats).lower)
        throw EOutOfRange(std::string("the answer lies below the smallest extended number, ") +
                              kSmallestExtendedText,
                          true);
    // (ln Q at the largest number is about −5.9E+4931 + (a − 1)·ln 5.9E+4931: a target above
    // −kLargestExtended/4 has its answer in range without asking.)
    if (upper && target.hi < -kLargestExtended / 4 &&
        (target.hi < -kLargestExtended / 2 ||
         target < detail::TailLogs(kLargestExtended, df, detail::kNeedUpper, stats).upper))
        throw EOutOfRange(std::string("the answer lies above the largest extended number, ") +
                              kLargestExtendedText,
                          false);
    long double x = detail::StartFromLog(target.hi, df, upper);
    if (!(x > kSmallestExtended)) x = kSmallestExtended;
    if (!(x < kLargestExtended)) x = kLargestExtended;
    // The first steps on the tail to extended precision only; from 10^-8 of the root on, to the
    // pairs' full precision.
    bool coarse = true;
    detail::TBracket bracket(low, high);
    for (int i = 0; i < 200; ++i) {
        const unsigned need =
            (upper ? detail::kNeedUpper : detail::kNeedLower) | detail::kNeedDensity;
        const detail::TTailLogs t =
            detail::TailLogs(x, df, need | (coarse ? detail::kCoarse : 0u), stats);
        const TPair tail = upper ? t.upper : t.lower;
        const long double g = (tail - target).hi;  // ln T(x) − ln P
        // Near the root the coarse value still gives a good step; the next values are precise.
        const bool was_coarse = coarse;
        if (coarse && std::fabs(g) < 1e-8L) coarse = false;
        if (g == 0 && !was_coarse) return Finish(x, stats);
        // Which side of the root x lies on: T too large means x too small for the lower tail.
        // A coarse value (good to some 10^-12 of ln T) tells the side only well away from the
        // root: near it, it could close the bracket on the wrong side.
        const bool too_small = upper ? g > 0 : g < 0;
        const bool sure = !was_coarse || std::fabs(g) > 1e-8L * std::fmax(1, std::fabs(target.hi));
        if (sure) bracket.Narrow(x, too_small);
        // Halley's method in ln x on the lower side (there the tail changes as a power of x),
        // in x on the upper (there ln Q falls as −x/2). With s = f/T and f'/f = (a − 1)/x − 1/2:
        //   lower, in u = ln x:  g' = x·s,  g'' = g'·(1 + x·f'/f) − g'²
        //   upper, in x:         g' = −s,   g'' = g'·f'/f − g'²
        const long double s = std::exp((t.density - tail).hi);
        const long double shape = (df / 2 - 1) / x - 0.5L;  // f'/f
        const long double g1 = upper ? -s : x * s;
        const long double g2 = upper ? g1 * shape - g1 * g1 : g1 * (1 + x * shape) - g1 * g1;
        const long double newton = -g / g1, bend = 1 - g * g2 / (2 * g1 * g1);
        const long double step = bend > 0.5L && bend < 2 ? newton / bend : newton;
        long double next;
        if (!upper) {
            next = x * std::exp(step);
        } else {
            next = x + step;
        }
        // Halley's error is of the third order in the step: from a precise value, a step below
        // 2^-40 of x leaves far less than a unit in the last place. From a coarse one, steps
        // within a few units of x's last place are all the coarse values can tell (far out,
        // where a unit of ln P is some 10^17, they alternate between neighbours): the precise
        // values take over.
        const bool settled = std::fabs(next - x) <= x * (was_coarse ? 0x1p-61L : 0x1p-40L);
        if (settled && was_coarse) {
            coarse = false;
            x = next;
            continue;
        }
        if (settled) return Finish(next, stats);
        const bool closed = bracket.Closed();
        next = bracket.Next(next, upper ? std::fabs(next - x) : std::fabs(step));
        if ((bracket.High() - bracket.Low() <= x * 0x1p-66L || closed) && !was_coarse)
            return Finish(closed ? x : next, stats);
        x = next;
    }
    // The bracket halves (in ln x where it is wide) at least every fourth step, so that this is
    // reached only through a fault: no answer rather than a wrong one.
    throw ENoConvergence("the quantile's iteration did not converge");
}

// The quantile of a logarithm L below 2^-16000 in size, given as ln|L|: the answer lies on the
// other side, at ln(1 − P) = ln(−ln P) + ln P/2 + …, the rest far below the first term's digits
// (ln P = L·ln 10 for a base-10 L).
long double QuantileOfComplement(TPair log_of_minus_log, bool base10, long double df, bool upper,
                                 TClosedFormStats* stats) {
    const TPair complement =
        base10 ? log_of_minus_log + detail::LogPair(detail::kLn10) : log_of_minus_log;
    return QuantileOfLog(complement, df, !upper, stats);
}

}  // namespace

long double ChiSquareQuantile(long double P, long double df, bool upper, TClosedFormStats* stats) {
    return QuantileOfLog(detail::LogPair(P), df, upper, stats);
}

long double ChiSquareQuantileOfDecimal(long double mantissa, long exponent, long double df,
                                       bool upper, TClosedFormStats* stats) {
    return QuantileOfLog(
        detail::LogPair(mantissa) + detail::kLn10 * static_cast<long double>(exponent), df, upper,
        stats);
}

long double ChiSquareQuantileOfLog(long double log_p, bool base10, long double df, bool upper,
                                   TClosedFormStats* stats) {
    // log10 P so near 0 that ln P would be subnormal and keep few digits: then P's complement
    // is the precise target.
    if (base10 && log_p > -0x1p-16000L && log_p < 0)
        return QuantileOfComplement(detail::LogPair(-log_p), base10, df, upper, stats);
    return QuantileOfLog(base10 ? detail::kLn10 * log_p : TPair{log_p, 0}, df, upper, stats);
}

long double ChiSquareQuantileOfTinyLog(long double mantissa, long exponent, bool base10,
                                       long double df, bool upper, TClosedFormStats* stats) {
    return QuantileOfComplement(
        detail::LogPair(mantissa) + detail::kLn10 * static_cast<long double>(exponent), base10, df,
        upper, stats);
}

}  // namespace chi2
