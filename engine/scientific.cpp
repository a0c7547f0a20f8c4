#include "chi2/scientific.h"

#include <cmath>

#include "chi2/constants.h"
#include "detail/extended_pair.h"

namespace chi2 {

using detail::TPair;

TScientific ScientificOf(const TProbability& p) {
    TScientific s;
    if (std::isinf(p.log) && p.log < 0) {
        s.log10 = -kInf;
        return s;
    }
    // Beyond a long's exponents only log10 is wanted, to 15 digits: a plain division, which
    // also holds where the pairs' splitting would overflow (|ln P| above some 10^4922).
    if (std::fabs(p.log) > 0x1p62L * kLn10) {
        s.log10 = (p.log + p.log_lo) / kLn10;
        return s;
    }
    const TPair ln = detail::TwoSum(p.log, p.log_lo);
    const TPair log10 = ln / detail::kLn10;
    s.log10 = log10.hi + log10.lo;
    if (!(std::fabs(s.log10) < 0x1p62L)) return s;  // beyond a long's exponents: log10 only
    long double e = std::floor(log10.hi);
    if (log10.hi == e && log10.lo < 0) e -= 1;
    const TPair rest = ln - detail::kLn10 * e;
    long double m = std::exp(rest.hi + rest.lo);
    // The pair's rounding may leave m a hair outside [1, 10).
    if (m >= 10) {
        m /= 10;
        e += 1;
    }
    if (m < 1) {
        m *= 10;
        e -= 1;
    }
    s.mantissa = m;
    s.exponent = static_cast<long>(e);
    return s;
}

}  // namespace chi2
