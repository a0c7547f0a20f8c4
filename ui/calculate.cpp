#include "calculate.h"

#include <cstdlib>
#include <cstring>

#include "numconv.h"

namespace chi2 {

std::string ResultLine(long double x, long double p, char separator) {
    return "     P(X2 < " + FormatGeneral(x, 15, separator) + ") = " +
           FormatFixed(p, 9, 5, separator);
}

std::optional<TCalcInput> ReadCalcInput(std::string_view xText, std::string_view dfText,
                                        char separator) {
    try {
        const long double x = TextToExtended(xText, separator);
        if (!(x > 0)) return std::nullopt;
        const std::int32_t df = TextToInteger(dfText);
        DegreesOfFreedom = df;
        if (df < 1) return std::nullopt;
        return TCalcInput{x, df};
    } catch (...) {
        // Whatever went wrong while reading, the user sees the one rejection.
        return std::nullopt;
    }
}

std::string ComputeResultLine(const TCalcInput& input, char separator, TIntegrationStats* stats,
                              TIntegrationControl* control) {
    const long double p = ChiSquareProb(input.x, stats, control);
    return ResultLine(input.x, p, separator);
}

std::optional<std::string> CalculateResultLine(std::string_view xText, std::string_view dfText,
                                               char separator, TIntegrationStats* stats,
                                               TIntegrationControl* control) {
    const std::optional<TCalcInput> input = ReadCalcInput(xText, dfText, separator);
    if (!input) return std::nullopt;
    return ComputeResultLine(*input, separator, stats, control);
}

bool PlainOrderRequested() {
    const char* value = std::getenv("CHI2_PLAIN_ORDER");
    return value && std::strcmp(value, "1") == 0;
}

std::string ErrorDisplayText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

}  // namespace chi2
