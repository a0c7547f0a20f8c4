#include "chi2/fisher.h"

#include <cmath>

#include "detail/extended_pair.h"
#include "detail/log_factorial.h"

namespace chi2 {

namespace {

using detail::LogChoose;
using detail::LogSum;
using detail::TPair;

// Every so many neighbours a tail's term is formed afresh from its logarithm, so that the
// rounding of the ratios does not pile up along a long tail.
constexpr int kAnchor = 256;

// The tables with the margins of (a b / c d), by their corner x.
struct THypergeometric {
    long double m, n, k, lo, hi, mode;
    TPair base;

    THypergeometric(long double a, long double b, long double c, long double d)
        : m(a + b), n(c + d), k(a + c) {
        const long double total = m + n;
        lo = std::fmax(0, k - n);
        hi = std::fmin(k, m);
        mode = std::fmin(hi, std::fmax(lo, std::floor((k + 1) * (m + 1) / (total + 2))));
        base = LogChoose(total, k);
    }
    TPair LogDPair(long double x) const { return LogChoose(m, x) + LogChoose(n, k - x) - base; }
    long double LogD(long double x) const {
        const TPair v = LogDPair(x);
        return v.hi + v.lo;
    }
    // ln Σ d(x) from start outwards to end (step −1 or +1, d falling that way), by the ratios
    // of neighbours, to terms below 2^-70 of the sum.
    TPair LogRun(long double start, int step, long double end) const {
        const TPair log_start_pair = LogDPair(start);
        const long double log_start = log_start_pair.hi + log_start_pair.lo;
        long double term = 1, sum = 1;
        int steps = 0;
        for (long double x = start; step < 0 ? x > end : x < end; x += step) {
            term *= step < 0 ? x * (n - k + x) / ((m - x + 1) * (k - x + 1))
                             : (m - x) * (k - x) / ((x + 1) * (n - k + x + 1));
            if (++steps == kAnchor) {
                steps = 0;
                term = std::exp(LogD(x + step) - log_start);
            }
            sum += term;
            if (term < std::ldexp(sum, -70)) break;
        }
        return log_start_pair + detail::LogPair(sum);
    }
};

TProbability FromLog(const TPair& log_p) {
    if (log_p.hi + log_p.lo >= 0) return {1, 0, 0};  // all the tables, rounding aside
    return {detail::ScaledToExtended(detail::ExpPair(log_p)), log_p.hi, log_p.lo};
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
    const THypergeometric h(a, b, c, d);
    const long double lo = h.lo, hi = h.hi, mode = h.mode;
    const long double limit = h.LogD(a) + std::log1p(1e-7L);

    // A tail's inner end: from its outer end, where d(x) ≤ the limit, towards inner, the last
    // x with d(x) ≤ the limit (d rises from outer to inner), by bisection.
    auto inner_end = [&](long double outer, long double inner) {
        const long double step = inner > outer ? 1 : -1;
        while (outer != inner) {
            const long double mid = outer + step * std::ceil(std::fabs(inner - outer) / 2);
            if (h.LogD(mid) <= limit)
                outer = mid;
            else
                inner = mid - step;
        }
        return outer;
    };
    // The tails are [lo, left_end] and [right_start, hi], either possibly empty.
    const long double left_end = h.LogD(lo) <= limit ? inner_end(lo, mode) : lo - 1;
    const long double right_start =
        mode < hi && h.LogD(hi) <= limit ? inner_end(hi, mode + 1) : hi + 1;
    if (right_start == left_end + 1) return {1, 0, 0};  // every table: exactly 1

    TPair tails[2];
    int count = 0;
    if (left_end >= lo) tails[count++] = h.LogRun(left_end, -1, lo);
    if (right_start <= hi) tails[count++] = h.LogRun(right_start, +1, hi);
    // The observed table is in one of the tails: there is at least one.
    TPair log_p = tails[0];
    if (count == 2)
        log_p = tails[1] < tails[0] ? LogSum(tails[0], tails[1]) : LogSum(tails[1], tails[0]);
    return FromLog(log_p);
}

TProbability FisherExact(long double a, long double b, long double c, long double d,
                         TAlternative alternative) {
    if (alternative == TAlternative::TwoSided) return FisherExactTwoSided(a, b, c, d);
    const THypergeometric h(a, b, c, d);
    // The tail [from, to] summed outwards from its most probable table, the one nearest the
    // mode; each side falls away from it.
    const bool less = alternative == TAlternative::Less;
    const long double from = less ? h.lo : a, to = less ? a : h.hi;
    if (from == h.lo && to == h.hi) return {1, 0, 0};  // every table: exactly 1
    const long double peak = std::fmin(to, std::fmax(from, h.mode));
    TPair log_p = h.LogDPair(peak);
    bool first = true;
    auto add = [&](const TPair& run) {
        if (first) {
            log_p = run;
            first = false;
        } else {
            log_p = run < log_p ? LogSum(log_p, run) : LogSum(run, log_p);
        }
    };
    add(h.LogRun(peak, -1, from));
    if (peak < to) add(h.LogRun(peak + 1, +1, to));
    return FromLog(log_p);
}

}  // namespace chi2
