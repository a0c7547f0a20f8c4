#include "calculate.h"

#include "numconv.h"

namespace chi2 {

std::string ResultLine(long double x, long double p, char separator) {
    return "     P(X2 < " + FormatGeneral(x, 15, separator) + ") = " +
           FormatFixed(p, 9, 5, separator);
}

std::optional<std::string> CalculateResultLine(std::string_view xText, std::string_view dfText,
                                               char separator, TIntegrationStats* stats) {
    long double x;
    try {
        x = TextToExtended(xText, separator);
        if (!(x > 0)) return std::nullopt;
        const std::int32_t df = TextToInteger(dfText);
        DegreesOfFreedom = df;
        if (df < 1) return std::nullopt;
    } catch (...) {
        // Whatever went wrong while reading, the user sees the one rejection.
        return std::nullopt;
    }
    const long double p = ChiSquareProb(x, stats);
    return ResultLine(x, p, separator);
}

std::string ErrorDisplayText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

}  // namespace chi2
