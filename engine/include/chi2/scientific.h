// A probability in decimal scientific notation, m·10^e, from its logarithm: also where it lies
// far below the extended range (tails of 10^-5,000,000 keep their 15 digits).
//
// Method: log10 P = ln P / ln 10 in pairs of extended numbers, e = ⌊log10 P⌋, and
// m = exp(ln P − e·ln 10) with the subtraction in pairs, so that e·ln 10 (up to some 10^7)
// leaves m its full precision: a few units in the last place of the extended mantissa.
#pragma once

#include "probability.h"

namespace chi2 {

struct TScientific {
    long double mantissa = 0;  // in [1, 10); 0 for a probability of 0
    long exponent = 0;
    long double log10 = 0;  // log10 P, −∞ for 0
};

// The mantissa is good to 15 digits for |log10 P| below 10^15; from 2^62 on, where the
// exponent would leave a long, only log10 is given (mantissa 0).
TScientific ScientificOf(const TProbability& p);

}  // namespace chi2
