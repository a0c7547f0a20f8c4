// Numbers as the windows and the command line write them beyond the calculator's own line.
//
// A probability or density as text, to 15 significant digits (or fewer) in the general format, down to
// any depth: below the extended range its digits come from its logarithm. Where it is below
// 10^-300 (which double-precision tools print as 0) its log10 is given beside it.
#pragma once

#include <string>

#include "chi2/probability.h"

namespace chi2 {

struct TProbabilityText {
    std::string value;  // "0.0500435212836546", "3.69519566224946E-44", "inf"
    std::string log10;  // "-2159.70997088097", or empty where the value is not that small
};

// digits: significant digits, 15 unless fewer are wanted (a label on a picture).
TProbabilityText FormatProbability(const TProbability& p, char separator, int digits = 15);

// Any number in the general format, to `digits` significant digits, also among the subnormal
// numbers (which the general format writes as 0): there with the digits the value has, in
// E notation. Infinities are "inf" and "-inf".
std::string FormatNumber(long double value, char separator, int digits = 15);

// The shortest text, 15 to 21 significant digits, that reads back (to the nearest extended
// number) as the value itself: for a value handed from one field to another without a change.
std::string RoundTripNumber(long double value, char separator);

}  // namespace chi2
