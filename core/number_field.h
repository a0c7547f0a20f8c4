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
    Empty,  // nothing but blanks
    NotANumber,
    TooLarge,  // a number beyond the extended range
    DfNotPositive,
    DfTooSmall,       // below kSmallestDf
    DfTooLarge,       // above kLargestDf
    NotAProbability,  // p or α outside (0, 1)
    NotNegative,      // a probability's logarithm that is not below 0
    NotAboveA,        // b ≤ a
    NcpNegative,      // a noncentrality below 0
    NcpTooLarge,      // above kLargestNoncentrality
};

// One field, read a character at a time (or whole): its value, or what is wrong with it.
// Nothing but blanks is Empty; a text that is no number is NotANumber; a number beyond the
// extended range (1e99999 is a number) is TooLarge.
class TNumberField {
public:
    explicit TNumberField(char separator) : reader_(separator) {}
    void Take(char c) {
        if (c != ' ') blank_ = false;
        reader_.Take(c);
    }
    TNumberField& TakeAll(std::string_view text);
    TFieldProblem Read(long double* value) const;
    // The digits read, for the callers that want more than the value (Mantissa).
    const TDecimalReader& Digits() const { return reader_; }

private:
    TDecimalReader reader_;
    bool blank_ = true;
};

// A whole operand's text read; a blank one is no number, as the command line has always
// refused "".
TFieldProblem ReadOperandText(std::string_view text, char separator, long double* value);

// What is wrong with a df read to its nearest extended number, if anything. A positive df below
// the range reads as 0 but is too small, not 0: the reader's digits tell.
TFieldProblem CheckDf(const TNumberField& field, long double df);

// What is wrong with a noncentrality λ, if anything: from 0 to kLargestNoncentrality.
TFieldProblem CheckNcp(long double ncp);

// The problem in English, for the field of that name: "x is not a number", "df must be at
// least 1E-4900", "b must be greater than a". Empty for None.
std::string FieldProblemText(TFieldProblem problem, std::string_view name);

}  // namespace chi2
