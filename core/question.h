// The questions beyond the calculator's lower tail: the upper tail P(X2 >= x) and the
// quantiles, each with its input check and its output line.
//
// The operands are x (or, for a quantile, P) and df, read as the calculate command reads them
// (calculate.h). A quantile's P is refused unless 0 < P < 1. The lines:
//   lower tail      the calculator's result line
//   upper tail      "     P(X2 >= " + x + ") = " + the probability, both general (15 digits)
//   quantiles       "     x = " + x in the general format (15 digits)
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calculate.h"

namespace chi2 {

enum class TQuestion {
    LowerTail,      // P(X2 < x), the calculator's own
    UpperTail,      // P(X2 >= x), the p-value of a test
    Quantile,       // the x with P(X2 < x) = P
    UpperQuantile,  // the x with P(X2 >= x) = P, the critical value
};

// The input stage for a question, on readers (for input of any length) or on whole texts. No
// value for a rejection, whatever the cause.
std::optional<TCalcInput> CheckQuestionInput(const TExtendedReader& x, const TIntegerReader& df,
                                             TQuestion question);
std::optional<TCalcInput> ReadQuestionInput(std::string_view xText, std::string_view dfText,
                                            char separator, TQuestion question);

// The answer's line for checked input. Throws the computation's errors, ECancelled and
// EWorkLimit among them.
std::string AnswerLine(const TCalcInput& input, TQuestion question, char separator,
                       TIntegrationStats* stats = nullptr, TIntegrationControl* control = nullptr);

}  // namespace chi2
