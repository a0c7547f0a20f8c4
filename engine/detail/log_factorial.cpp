#include "detail/log_factorial.h"

#include <cmath>

#include "detail/gamma_ratio.h"

namespace chi2::detail {

TPair LogFactorial(long double v) {
    if (v < 2) return {0, 0};
    const long double w = v + 1;  // exact: v < 2^64
    const TPair log_w = LogPair(w);
    return (log_w * (w - 0.5L) - w) + kHalfLn2Pi + LogGammaStar(w);
}

TPair LogChoose(long double n, long double k) {
    return LogFactorial(n) - LogFactorial(k) - LogFactorial(n - k);
}

// The correction ln(1 + e^(b − a)) is small beside a's low part's reach only where it is
// itself tiny, so it is added as one extended number.
TPair LogSum(const TPair& a, const TPair& b) {
    return a + std::log1p(std::exp((b.hi - a.hi) + (b.lo - a.lo)));
}

}  // namespace chi2::detail
