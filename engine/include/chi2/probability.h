// What the closed forms return: a probability with its logarithm, and how it was computed.
#pragma once

namespace chi2 {

// A probability (or density) and its natural logarithm, log + log_lo to twice the extended
// precision: the logarithm holds the answer also where the value is below the extended range
// (value 0) or rounds to 1.
struct TProbability {
    long double value = 0;
    long double log = 0, log_lo = 0;
    // The bits the value leaves: value + value_lo is the closed form's result to some 2^-110
    // (0 where the value is not a normal number, or is exact), for rounding its decimal digits
    // once.
    long double value_lo = 0;
};

// How a closed form was computed, for --stats: the method's name and its terms or levels
// (summed over every evaluation a quantile made, with the evaluations counted).
struct TClosedFormStats {
    const char* method = "";
    long terms = 0;
    long evaluations = 0;
};

}  // namespace chi2
