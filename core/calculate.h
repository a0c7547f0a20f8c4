// The calculate command without a window: two texts in, one outcome out.
//
// x is read and must be greater than 0; then df is read, stored in DegreesOfFreedom (also when
// it is then refused) and must be at least 1. Any failure of that input stage is the one
// rejection. Otherwise P = ChiSquareProb(x) and the outcome is the result line
//   "     P(X2 < " + x in the general format (15 digits) + ") = " + P in the fixed format
//   (9 digits, 5 decimals)
// An error of the computation (EOverflow, EZeroDivide, ...) is not caught: it passes through.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "chi2/integrand.h"
#include "number_reading.h"

namespace chi2 {

// The one text every rejection shows.
inline constexpr const char* RejectionMessage = "設定された値が不適切です";

// The checked input of one command.
struct TCalcInput {
    long double x;  // or the probability P, for a quantile (question.h)
    std::int32_t df;
};

// The input stage on texts that readers have taken one character at a time (numconv.h), for
// input of any length in bounded memory: x read and checked (0 < x < below), df read, stored in
// DegreesOfFreedom, checked. No value for a rejection, whatever the cause.
std::optional<TCalcInput> CheckCalcInput(
    const TExtendedReader& x, const TIntegerReader& df,
    long double below = std::numeric_limits<long double>::infinity());

// The input stage on whole texts.
std::optional<TCalcInput> ReadCalcInput(std::string_view xText, std::string_view dfText,
                                        char separator);

// The computation stage: P for the checked input (with its own df, so that commands on several
// threads each keep theirs) and the result line. Throws the computation's errors, ECancelled
// and EWorkLimit among them.
std::string ComputeResultLine(const TCalcInput& input, char separator,
                              TIntegrationStats* stats = nullptr,
                              TIntegrationControl* control = nullptr);

// Whether the environment asks for the plain order (CHI2_PLAIN_ORDER=1): every integrand call
// made, also where the integrand is exactly 0.
bool PlainOrderRequested();

// The text the default error display shows for a message: a full stop is appended unless the
// message is empty or its last character's code is at most that of "." (so "…overflow" gets
// one, while "Done.", "x " and "(a)" do not).
std::string ErrorDisplayText(const std::string& message);

}  // namespace chi2
