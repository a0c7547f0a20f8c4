// The calculate command without a window: two texts in, one outcome out.
//
// x is read and must be greater than 0; then df is read, stored in DegreesOfFreedom (also when
// it is then refused) and must be at least 1. Any failure of that input stage is the one
// rejection. Otherwise P = ChiSquareProb(x) and the outcome is the result line
//   "     P(X2 < " + x in the general format (15 digits) + ") = " + P in the fixed format
//   (9 digits, 5 decimals)
// An error of the computation (EOverflow, EZeroDivide, ...) is not caught: it passes through.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chisquare.h"
#include "numconv.h"

namespace chi2 {

// The one text every rejection shows.
inline constexpr const char* RejectionMessage = "設定された値が不適切です";

// What the command line computes beyond the window's lower tail (tails.h): the upper tail
// P(X2 >= x), or the x at which the lower or the upper tail is the P given (then read in
// place of x, and refused unless 0 < P < 1).
enum class TCalcKind { LowerTail, UpperTail, Quantile, UpperQuantile };

// The checked input of one command.
struct TCalcInput {
    long double x;
    std::int32_t df;
};

// The input stage: x read and checked, df read, stored in DegreesOfFreedom, checked. No value
// for a rejection, whatever the cause.
std::optional<TCalcInput> ReadCalcInput(std::string_view xText, std::string_view dfText,
                                        char separator, TCalcKind kind = TCalcKind::LowerTail);

// The same input stage on texts that readers have taken one character at a time (numconv.h):
// for input of any length in bounded memory.
std::optional<TCalcInput> CheckCalcInput(const TExtendedReader& x, const TIntegerReader& df,
                                         TCalcKind kind = TCalcKind::LowerTail);

// The computation stage: P for the checked input (DegreesOfFreedom as the input stage left it)
// and the result line. Throws the computation's errors, ECancelled and EWorkLimit among them.
std::string ComputeResultLine(const TCalcInput& input, char separator,
                              TIntegrationStats* stats = nullptr,
                              TIntegrationControl* control = nullptr);

// The computation stage for any kind; the lower tail is ComputeResultLine. The upper tail's
// line is "     P(X2 >= " + x + ") = " + the probability, both in the general format (15
// digits); a quantile's is "     x = " + x in the general format.
std::string ComputeLine(const TCalcInput& input, TCalcKind kind, char separator,
                        TIntegrationStats* stats = nullptr, TIntegrationControl* control = nullptr);

// Both stages: the result line, or no value for a rejection. Throws the computation's errors.
std::optional<std::string> CalculateResultLine(std::string_view xText, std::string_view dfText,
                                               char separator,
                                               TIntegrationStats* stats = nullptr,
                                               TIntegrationControl* control = nullptr);

// Whether the environment asks for the plain order (CHI2_PLAIN_ORDER=1): every integrand call
// made, also where the integrand is exactly 0.
bool PlainOrderRequested();

// The result line for x and P.
std::string ResultLine(long double x, long double p, char separator);

// The text the default error display shows for a message: a full stop is appended unless the
// message is empty or its last character's code is at most that of "." (so "…overflow" gets
// one, while "Done.", "x " and "(a)" do not).
std::string ErrorDisplayText(const std::string& message);

}  // namespace chi2
