/*
 * Turns a field's text into a number or a TFieldProblem, and a problem into its English message. A
 * field is first read for syntax and extended range; the df and noncentrality checks then apply
 * their own limits to the value. Problems travel as return values, so callers need not catch the
 * reader's exceptions on this path.
 */
#include "number_field.h"

#include "chi2/constants.h"
#include "chi2/errors.h"
#include "chi2/noncentral.h"
#include "number_writing.h"

namespace chi2 {

TNumberField& TNumberField::TakeAll(std::string_view text) {
    for (char c : text) Take(c);
    return *this;
}

TFieldProblem TNumberField::Read(long double* value) const {
    // Tested before validity, since a blank text is also invalid to the reader and would otherwise
    // be reported as NotANumber.
    if (blank_) return TFieldProblem::Empty;
    if (!reader_.Valid()) return TFieldProblem::NotANumber;
    try {
        *value = reader_.Value();
    } catch (const EConvertError&) {
        // Validity is already established, so a conversion error here can only mean overflow. The
        // caller's value is left unwritten for every problem.
        return TFieldProblem::TooLarge;
    }
    return TFieldProblem::None;
}

// Call only after Read has returned None, because Mantissa throws on an invalid text. For 1e-5000
// df is 0 but the mantissa is 0.1, so the answer is DfTooSmall; a typed 0 has mantissa 0 and gives
// DfNotPositive.
TFieldProblem CheckDf(const TNumberField& field, long double df) {
    long exponent = 0;
    if (!(field.Digits().Mantissa(&exponent) > 0)) return TFieldProblem::DfNotPositive;
    if (df < kSmallestDf) return TFieldProblem::DfTooSmall;
    if (df > kLargestDf) return TFieldProblem::DfTooLarge;
    return TFieldProblem::None;
}

TFieldProblem ReadOperandText(std::string_view text, char separator, long double* value) {
    const TFieldProblem problem = TNumberField(separator).TakeAll(text).Read(value);
    return problem == TFieldProblem::Empty ? TFieldProblem::NotANumber : problem;
}

TFieldProblem CheckNcp(long double ncp) {
    if (ncp < 0) return TFieldProblem::NcpNegative;
    if (ncp > kLargestNoncentrality) return TFieldProblem::NcpTooLarge;
    return TFieldProblem::None;
}

// The df and b messages name their field themselves and ignore the name passed in.
std::string FieldProblemText(TFieldProblem problem, std::string_view name) {
    const std::string field(name);
    switch (problem) {
    case TFieldProblem::None: break;
    case TFieldProblem::Empty: return field + " is empty";
    case TFieldProblem::NotANumber: return field + " is not a number";
    case TFieldProblem::TooLarge:
        return field + " is beyond the largest number, " + FormatNumber(kLargestExtended, '.', 3);
    case TFieldProblem::DfNotPositive: return "df must be greater than 0";
    case TFieldProblem::DfTooSmall: return "df must be at least " + FormatNumber(kSmallestDf, '.');
    case TFieldProblem::DfTooLarge: return "df must be at most " + FormatNumber(kLargestDf, '.');
    case TFieldProblem::NotAProbability: return field + " must be greater than 0 and less than 1";
    case TFieldProblem::NotNegative: return field + " must be less than 0";
    case TFieldProblem::NotAboveA: return "b must be greater than a";
    case TFieldProblem::NcpNegative: return field + " must be 0 or more";
    case TFieldProblem::NcpTooLarge:
        return field + " must be at most " + FormatNumber(kLargestNoncentrality, '.');
    }
    return {};
}

}  // namespace chi2
