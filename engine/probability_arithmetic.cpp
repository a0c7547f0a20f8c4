/*
 * Adds a number to a probability's value or logarithm, folding the sum's rounding error into the
 * low part.
 */
#include "chi2/probability_arithmetic.h"

#include "detail/extended_pair.h"

namespace chi2 {

void AddToValue(TProbability& p, long double x) {
    const detail::TPair sum = detail::TwoSum(p.value, x);
    p.value = sum.hi;
    p.value_lo += sum.lo;
}

// Leaves value and value_lo as they were, so a caller needing both forms must update them too.
void AddToLog(TProbability& p, long double c) {
    const detail::TPair sum = detail::TwoSum(p.log, c);
    p.log = sum.hi;
    p.log_lo += sum.lo;
}

}  // namespace chi2
