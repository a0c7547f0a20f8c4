// Adding to a probability's value or to its logarithm with the sum's rounding kept: the exact
// error of the sum (Knuth's two-sum, detail/extended_pair.h) goes to value_lo or log_lo. Far
// below the extended range a probability's digits come from its logarithm, some −10^9 there,
// whose last bits a plain sum would lose; a sum of correctly rounded tails still rounds once to
// its printed digits.
#pragma once

#include "probability.h"

namespace chi2 {

// p.value += x, its rounding added to p.value_lo.
void AddToValue(TProbability& p, long double x);

// p.log += c (a factor e^c of the probability), its rounding added to p.log_lo.
void AddToLog(TProbability& p, long double c);

}  // namespace chi2
