// A number field of the questions beyond the calculator's own: one text (an operand of the
// command line, a field of the distribution window, a cell of a table), read to the nearest
// extended number, and what is wrong with it, in one place; with the df range and the texts
// that say what is wrong, in English, built from the range's own constants. The calculator's
// own x and df keep their readers (calculate.h).
#pragma once

#include <string>
#include <string_view>

#include "number_reading.h"

namespace chi2 {

// The df taken beyond the calculator's own question: from 1E-4900 (below it half the smallest
// numbers round to 0, no distribution has its shape there) to the calculator's largest df.
inline constexpr long double kSmallestDf = 1e-4900L;
inline constexpr long double kLargestDf = 2147483647;

// What is wrong with a field.
enum class TFieldProblem {
    None,
    Empty,            // nothing but blanks
    NotANumber,
    TooLarge,         // a number beyond the extended range
    DfNotPositive,
    DfTooSmall,       // below kSmallestDf
    DfTooLarge,       // above kLargestDf
    NotAProbability,  // p or α outside (0, 1)
    NotNegative,      // a probability's logarithm that is not below 0
    NotAboveA,        // b ≤ a
};

// The text a reader has taken: a number within the extended range (its value), no number, or
// one beyond the range (1e99999 is a number, too large).
TFieldProblem CheckNumber(const TDecimalReader& reader, long double* value);

// A whole field's text, read into reader (for the callers that want its digits): Empty for a
// field of blanks, else as CheckNumber.
TFieldProblem ReadNumberField(std::string_view text, TDecimalReader& reader, long double* value);

// What is wrong with a df read to its nearest extended number, if anything. A positive df below
// the range reads as 0 but is too small, not 0: the reader's digits tell.
TFieldProblem CheckDf(const TDecimalReader& reader, long double df);

// The problem in English, for the field of that name: "x is not a number", "df must be at
// least 1E-4900", "b must be greater than a". Empty for None.
std::string FieldProblemText(TFieldProblem problem, std::string_view name);

}  // namespace chi2
