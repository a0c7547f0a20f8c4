// Writing numbers: the calculator's formats (general and fixed, rounded as its result line
// rounds them) and, beyond its line, any number to its digits, probabilities far below the
// extended range from their logarithms, and texts that read back to the same value.
//
// A probability or density is written to 15 significant digits (or fewer) in the general
// format, down to any depth: below the extended range its digits come from its logarithm. Where
// it is below 10^-300 (which double-precision tools print as 0) its log10 is given beside it.
#pragma once

#include <optional>
#include <string>

#include "chi2/probability.h"

namespace chi2 {

// The significant digits both formats start from: |value| rounded to 18 digits (ties to even),
// then cut to n digits rounding half up; value = 0.d1d2… × 10^exponent. Subnormal values, and
// cuts that keep no digit, are zero (empty digits).
struct TDecimalDigits {
    std::string digits;  // no trailing zeros; empty for zero
    int exponent = 0;
    bool negative = false;
};
TDecimalDigits SignificantDigits(long double value, int n);

// value + lo (|lo| at most half a unit in the last place of value) rounded once to n ≤ 25
// significant digits, an exact tie half up: the digits the modes print. Subnormal values are
// zero here too.
TDecimalDigits RoundedDigits(long double value, long double lo, int n);

// The n ≤ 19 significant digits to which every number within `error` of value + lo rounds
// (|lo| at most half a unit in the last place of value), found by scaling in extended
// arithmetic with a bound on the scaling's own error: the same digits RoundedDigits gives, or
// nothing where a rounding boundary lies too near to tell (or the value is not a normal
// number, or 10^k leaves the range).
std::optional<TDecimalDigits> DecidedDigits(long double value, long double lo, long double error,
                                            int n);

// General format: positional for 10^-4 ≤ |value| < 10^n after rounding to n digits
// (3.84, 1000, 0.0001), otherwise scientific (1E-5, 1.5E-7, 1E15).
std::string FormatGeneral(long double value, int digits, char separator);

// Fixed format: rounded to `decimals` places, or to `digits` significant digits where that is
// coarser, always with exactly `decimals` decimals (0.94996, 0.02650, 1.00000, 0.00000).
// Values of 10^digits and more fall back to the general format.
std::string FormatFixed(long double value, int digits, int decimals, char separator);

struct TProbabilityText {
    std::string value;  // "0.0500435212836546", "3.69519566224946E-44", "inf"
    std::string log10;  // "-2159.70997088097", or empty where the value is not that small
};

// digits: significant digits, 15 unless fewer are wanted (a label on a picture).
TProbabilityText FormatProbability(const TProbability& p, char separator, int digits = 15);

// Any number in the general format, to `digits` significant digits rounded once from the
// value (value + lo where the value's next bits are known, as a closed form's are), ties half
// up; also among the subnormal numbers (which the general format writes as 0): there with the
// digits the value has, in E notation. Infinities are "inf" and "-inf". The calculator's own
// line keeps FormatGeneral and FormatFixed, which round to 18 digits first.
std::string FormatNumber(long double value, char separator, int digits = 15, long double lo = 0);

// The general format of FormatNumber for a value known within `error` (bounded_tails.h), where
// that decides its `digits` ≤ 19 digits; nothing where it does not.
std::optional<std::string> FormatDecided(long double value, long double error, char separator,
                                         int digits = 15);

// An operand as read, echoed in a line: to 15 digits by the calculator's rule (18 digits, then
// half up), so that a decimal typed with 16 to 18 digits comes back as its reader would round
// the text; subnormal values with their digits, as FormatNumber.
std::string FormatOperand(long double value, char separator);

// The shortest text, 15 to 21 significant digits, that reads back (to the nearest extended
// number) as the value itself: for a value handed from one field to another without a change.
std::string RoundTripNumber(long double value, char separator);

}  // namespace chi2
