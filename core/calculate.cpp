/*
 * Turns two texts into a checked x and df, and such a pair into the line that shows P.
 * ReadCalcInput feeds whole texts to the readers that CheckCalcInput takes its values from;
 * ComputeResultLine then works on the checked pair. Bad input ends as an empty optional, while
 * errors of the computation leave as exceptions. DegreesOfFreedom is written on the way, but the
 * computation is passed the df held in its input.
 */
#include "calculate.h"

#include <cstdlib>
#include <cstring>

#include "chi2/chisquare.h"
#include "number_writing.h"

namespace chi2 {

namespace {

std::string ResultLine(long double x, long double p, char separator) {
    return "     P(X2 < " + FormatGeneral(x, 15, separator) +
           ") = " + FormatFixed(p, 9, 5, separator);
}

}  // namespace

std::optional<TCalcInput> CheckCalcInput(const TExtendedReader& x, const TIntegerReader& df,
                                         long double below) {
    try {
        const long double value = x.Value();
        // Negated comparisons refuse a NaN too. Returning here leaves DegreesOfFreedom untouched.
        if (!(value > 0) || !(value < below)) return std::nullopt;
        const std::int32_t degrees = df.Value();
        DegreesOfFreedom = degrees;
        if (degrees < 1) return std::nullopt;
        return TCalcInput{value, degrees};
    } catch (...) {
        // Whatever went wrong while reading, the user sees the one rejection.
        return std::nullopt;
    }
}

std::optional<TCalcInput> ReadCalcInput(std::string_view xText, std::string_view dfText,
                                        char separator) {
    return CheckCalcInput(TExtendedReader(separator).TakeAll(xText),
                          TIntegerReader().TakeAll(dfText));
}

std::string ComputeResultLine(const TCalcInput& input, char separator, TIntegrationStats* stats,
                              TIntegrationControl* control) {
    const long double p = ChiSquareProb(input.x, input.df, stats, control);
    return ResultLine(input.x, p, separator);
}

bool PlainOrderRequested() {
    const char* value = std::getenv("CHI2_PLAIN_ORDER");
    return value && std::strcmp(value, "1") == 0;
}

std::string ErrorDisplayText(const std::string& message) {
    // Without the cast, a UTF-8 byte from 0x80 up would be negative where char is signed, and the
    // text would get no full stop.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

}  // namespace chi2
