#include "chi2/fisher.h"

#include <cmath>

#include "detail/extended_pair.h"
#include "detail/gamma_ratio.h"

namespace chi2 {

namespace {

using detail::TPair;

// Every so many neighbours a tail's term is formed afresh from its logarithm, so that the
// rounding of the ratios does not pile up along a long tail.
constexpr int kAnchor = 256;

// ln Γ(v + 1) = ln v! for whole v ≥ 0.
TPair LogFactorial(long double v) {
    if (v < 2) return {0, 0};
    const long double w = v + 1;  // exact: v < 2^64
    const TPair log_w = detail::LogPair(w);
    return (log_w * (w - 0.5L) - w) + detail::kHalfLn2Pi + detail::LogGammaStar(w);
}

TPair LogChoose(long double n, long double k) {
    return LogFactorial(n) - LogFactorial(k) - LogFactorial(n - k);
}

// ln(e^a + e^b) for a ≥ b; the correction ln(1 + e^(b − a)) is small beside a's low part's
// reach only where it is itself tiny, so it is added as one extended number.
TPair LogSum(const TPair& a, const TPair& b) {
    return a + std::log1p(std::exp((b.hi - a.hi) + (b.lo - a.lo)));
}

}  // namespace

long double FisherSpread(long double a, long double b, long double c, long double d) {
    const long double m = a + b, n = c + d, k = a + c, total = m + n;
    if (total < 2) return 0;
    return std::sqrt(k / total * (m / total) * (n / total) * ((total - k) / (total - 1)) * total);
}

bool FisherWithinReach(long double a, long double b, long double c, long double d) {
    return a + b + c + d <= 0x1p62L && FisherSpread(a, b, c, d) <= kFisherLargestSpread;
}

TProbability FisherExactTwoSided(long double a, long double b, long double c, long double d) {
    const long double m = a + b, n = c + d, k = a + c, total = m + n;
    const long double lo = std::fmax(0, k - n), hi = std::fmin(k, m);
    const TPair base = LogChoose(total, k);
    auto log_d_pair = [&](long double x) { return LogChoose(m, x) + LogChoose(n, k - x) - base; };
    auto log_d = [&](long double x) {
        const TPair v = log_d_pair(x);
        return v.hi + v.lo;
    };
    const long double mode =
        std::fmin(hi, std::fmax(lo, std::floor((k + 1) * (m + 1) / (total + 2))));
    const long double limit = log_d(a) + std::log1p(1e-7L);

    // A tail's inner end: from its outer end, where d(x) ≤ the limit, towards inner, the last
    // x with d(x) ≤ the limit (d rises from outer to inner), by bisection.
    auto inner_end = [&](long double outer, long double inner) {
        const long double step = inner > outer ? 1 : -1;
        while (outer != inner) {
            const long double mid = outer + step * std::ceil(std::fabs(inner - outer) / 2);
            if (log_d(mid) <= limit)
                outer = mid;
            else
                inner = mid - step;
        }
        return outer;
    };
    // The tails are [lo, left_end] and [right_start, hi], either possibly empty.
    const long double left_end = log_d(lo) <= limit ? inner_end(lo, mode) : lo - 1;
    const long double right_start =
        mode < hi && log_d(hi) <= limit ? inner_end(hi, mode + 1) : hi + 1;
    if (right_start == left_end + 1) return {1, 0, 0};  // every table: exactly 1

    // A tail's ln Σ d from its inner end outwards; step −1 or +1.
    auto log_tail = [&](long double start, int step) {
        const TPair log_start_pair = log_d_pair(start);
        const long double log_start = log_start_pair.hi + log_start_pair.lo;
        long double term = 1, sum = 1;
        int steps = 0;
        for (long double x = start; step < 0 ? x > lo : x < hi; x += step) {
            term *= step < 0 ? x * (n - k + x) / ((m - x + 1) * (k - x + 1))
                             : (m - x) * (k - x) / ((x + 1) * (n - k + x + 1));
            if (++steps == kAnchor) {
                steps = 0;
                term = std::exp(log_d(x + step) - log_start);
            }
            sum += term;
            if (term < std::ldexp(sum, -70)) break;
        }
        return log_start_pair + detail::LogPair(sum);
    };
    TPair tails[2];
    int count = 0;
    if (left_end >= lo) tails[count++] = log_tail(left_end, -1);
    if (right_start <= hi) tails[count++] = log_tail(right_start, +1);
    // The observed table is in one of the tails: there is at least one.
    TPair log_p = tails[0];
    if (count == 2)
        log_p = tails[1] < tails[0] ? LogSum(tails[0], tails[1]) : LogSum(tails[1], tails[0]);
    if (log_p.hi + log_p.lo >= 0) return {1, 0, 0};  // all the tables, rounding aside
    return {detail::ScaledToExtended(detail::ExpPair(log_p)), log_p.hi, log_p.lo};
}

}  // namespace chi2
