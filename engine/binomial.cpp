#include "chi2/binomial.h"

#include <algorithm>
#include <cmath>

#include "detail/extended_pair.h"
#include "detail/gamma_ratio.h"

namespace chi2 {

namespace {

using detail::TPair;

// Every so many terms the term is formed afresh from its logarithm.
constexpr int kAnchor = 256;

// ln v! for whole v ≥ 0, as in fisher.cpp.
TPair LogFactorial(long double v) {
    if (v < 2) return {0, 0};
    const long double w = v + 1;  // exact: v < 2^64
    const TPair log_w = detail::LogPair(w);
    return (log_w * (w - 0.5L) - w) + detail::kHalfLn2Pi + detail::LogGammaStar(w);
}

// ln(C(n, k)·2^-n).
TPair LogTerm(long double n, long double k) {
    return LogFactorial(n) - LogFactorial(k) - LogFactorial(n - k) - detail::kLn2 * n;
}

// The terms a lower tail at k < n/2 takes, by the bound in the header.
long double Steps(long double k, long double n) {
    return std::fmin(25 * n / (n - 2 * k), 5 * std::sqrt(n)) + 1;
}

// ln P(X ≤ k) for 2k < n.
TPair LogLowerTail(long double k, long double n) {
    const TPair log_start = LogTerm(n, k);
    const long double start = log_start.hi + log_start.lo;
    // The terms fall, so each is below the sum: its rounding error is carried in `carry`
    // (Fast2Sum), which keeps a sum of millions of terms to its last bits.
    long double term = 1, sum = 1, carry = 0;
    int steps = 0;
    for (long double j = k; j > 0; --j) {
        term *= j / (n - j + 1);
        if (++steps == kAnchor) {
            steps = 0;
            const TPair log_j = LogTerm(n, j - 1);
            term = std::exp((log_j.hi - start) + (log_j.lo - log_start.lo));
        }
        const long double t = sum + term;
        carry += term - (t - sum);
        sum = t;
        if (term < sum * 0x1p-70L) break;
    }
    return log_start + detail::LogPair(detail::QuickTwoSum(sum, carry));
}

TProbability FromLog(const TPair& log_p) {
    if (log_p.hi + log_p.lo >= 0) return {1, 0, 0};
    return {detail::ScaledToExtended(detail::ExpPair(log_p)), log_p.hi, log_p.lo};
}

// 1 − e^q for a tail q = ln Q ≤ ln(1/2), in pairs: its value and logarithm.
TProbability OneMinus(const TPair& log_q) {
    const TPair q = detail::ScaledToPair(detail::ExpPair(log_q));
    const TPair rest = TPair{1, 0} - q;
    const TPair log_rest = detail::LogPair(rest);
    return {rest.hi, log_rest.hi, log_rest.lo, rest.lo};
}

}  // namespace

bool BinomialWithinReach(long double k, long double n) {
    if (!(n >= 0 && k >= 0 && n <= 0x1p62L && k == std::floor(k) && n == std::floor(n)))
        return false;
    if (k >= n) return true;
    const long double low = 2 * k < n ? k : n - k - 1;  // the tail summed
    return 2 * low >= n || Steps(low, n) <= kBinomialLargestSteps;
}

TProbability BinomialHalfTail(long double k, long double n) {
    if (k >= n) return {1, 0, 0};
    if (2 * k < n) return FromLog(LogLowerTail(k, n));
    // P(X ≤ k) = 1 − P(X ≥ k + 1) = 1 − P(X ≤ n − k − 1), the latter below 1/2.
    return OneMinus(LogLowerTail(n - k - 1, n));
}

TProbability BinomialHalfTwoSided(long double k, long double n) {
    const long double low = std::fmin(k, n - k);
    if (2 * low >= n) return {1, 0, 0};  // k = n/2: P(X ≤ k) > 1/2
    return FromLog(LogLowerTail(low, n) + detail::kLn2);
}

}  // namespace chi2
