#include "question.h"

#include <limits>

#include "integrated_quantile.h"
#include "integrated_tails.h"

namespace chi2 {

namespace {

bool AsksForProbability(TQuestion question) {
    return question == TQuestion::Quantile || question == TQuestion::UpperQuantile;
}

}  // namespace

std::optional<TCalcInput> CheckQuestionInput(const TExtendedReader& x, const TIntegerReader& df,
                                             TQuestion question) {
    const long double below =
        AsksForProbability(question) ? 1 : std::numeric_limits<long double>::infinity();
    return CheckCalcInput(x, df, below);
}

std::optional<TCalcInput> ReadQuestionInput(std::string_view xText, std::string_view dfText,
                                            char separator, TQuestion question) {
    return CheckQuestionInput(TExtendedReader(separator).TakeAll(xText),
                              TIntegerReader().TakeAll(dfText), question);
}

std::string AnswerLine(const TCalcInput& input, TQuestion question, char separator,
                       TIntegrationStats* stats, TIntegrationControl* control) {
    switch (question) {
    case TQuestion::LowerTail:
        return ComputeResultLine(input, separator, stats, control);
    case TQuestion::UpperTail:
        return "     P(X2 >= " + FormatGeneral(input.x, 15, separator) + ") = " +
               FormatGeneral(IntegratedUpperTail(input.x, input.df, stats, control), 15, separator);
    case TQuestion::Quantile:
    case TQuestion::UpperQuantile:
        return "     x = " +
               FormatGeneral(IntegratedQuantile(input.x, input.df,
                                               question == TQuestion::UpperQuantile, stats,
                                               control),
                             15, separator);
    }
    return {};  // every question is handled above
}

}  // namespace chi2
