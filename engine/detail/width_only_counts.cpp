#include "detail/width_only_counts.h"

#include <cmath>
#include <optional>

#include "detail/rule.h"
#include "chi2/errors.h"

namespace chi2::detail {

namespace {

// The counts within one binade, 0 ≤ e ≤ 62, level by level: level j holds 2^j − r nodes of
// ⌊L/2^j⌋ units and r = L mod 2^j of one unit more, split from T = 2^(63−e) units (width 1)
// on (docs/method.md, "Counting without calling"). From e = 63 on a unit is 1 or more: such
// nodes are CountBySplitting's, unbounded.
std::optional<TIntegrationStats> InOneBinade(long double a, long double b, int level) {
    const long double lo = std::fmin(std::fabs(a), std::fabs(b));
    const long double hi = std::fmax(std::fabs(a), std::fabs(b));
    if (!(lo > 0) || std::signbit(a) != std::signbit(b)) return std::nullopt;
    int e;
    std::frexp(lo, &e);
    --e;  // lo = f·2^e, f in [1, 2)
    // hi ≤ 2^(e+1), asked without forming 2^(e+1), which may lie beyond the extended range.
    if (e < 0 || e > 62 || std::ldexp(hi, -1) > std::ldexp(1.0L, e)) return std::nullopt;
    const auto L = static_cast<std::uint64_t>(std::ldexp(hi - lo, 63 - e));  // exact, ≤ 2^63
    const std::uint64_t T = std::uint64_t{1} << (63 - e);
    TIntegrationStats counts;
    for (int j = 0;; ++j) {
        const std::uint64_t nodes = std::uint64_t{1} << j;
        const std::uint64_t q = L >> j, r = L & (nodes - 1);
        counts.steps += nodes;
        if (q >= T) continue;  // the whole level splits
        // The shorter nodes are pieces; longer ones of exactly T units split once more, into
        // two pieces of T/2 each.
        const bool last_split = r > 0 && q + 1 >= T;
        const std::uint64_t splitting = last_split ? r : 0;
        counts.steps += 2 * TCount{splitting};
        counts.pieces = TCount{nodes} + splitting;
        counts.depth = level + j + (last_split ? 1 : 0);
        counts.rules = 2 * counts.steps;
        return counts;
    }
}

// Splits as the plain order does until each node lies in one binade.
void CountBySplitting(long double a, long double b, int level, TIntegrationStats& counts) {
    const long double width = std::fabs(b - a);
    if (width < kWidthLimit) {
        CountStep(counts, level);
        ++counts.pieces;
        return;
    }
    // Wholly from 2^63 on, and 1 wide or more: it reaches pieces that cannot be halved.
    if (std::fmin(std::fabs(a), std::fabs(b)) >= 0x1p63L && std::signbit(a) == std::signbit(b)) {
        CountEndlessZeros(counts, a, b);
        return;
    }
    if (const std::optional<TIntegrationStats> within = InOneBinade(a, b, level)) {
        counts += *within;
        return;
    }
    const long double mid = Midpoint(a, b);
    if (mid == a || mid == b) {  // only zeros below, without end
        CountStep(counts, level);
        CountEndlessZeros(counts, a, b);
        return;
    }
    CountStep(counts, level);
    CountBySplitting(a, mid, level + 1, counts);
    CountBySplitting(mid, b, level + 1, counts);
}

}  // namespace

TIntegrationStats WidthOnlyCounts(long double a, long double b, int level) {
    TIntegrationStats counts;
    CountBySplitting(a, b, level, counts);
    return counts;
}

}  // namespace chi2::detail
