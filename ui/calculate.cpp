/*
 * Turns the texts for x and df into one printable line. Input runs through character-fed readers
 * into a check that yields either a TCalcInput or no value; only a checked input goes on to the
 * chi-square functions, whose result is formatted with the caller's separator. The two stages fail
 * differently: reading errors become an empty optional, while computation errors reach the caller
 * as exceptions.
 */
#include "calculate.h"

#include <cstdlib>
#include <cstring>

#include "numconv.h"
#include "tails.h"

namespace chi2 {

std::string ResultLine(long double x, long double p, char separator) {
    return "     P(X2 < " + FormatGeneral(x, 15, separator) + ") = " +
           FormatFixed(p, 9, 5, separator);
}

std::optional<TCalcInput> CheckCalcInput(const TExtendedReader& x, const TIntegerReader& df,
                                         TCalcKind kind) {
    try {
        const long double value = x.Value();
        // Written as a negation so that a NaN is refused too. Returning here leaves df unread and
        // DegreesOfFreedom at its previous value.
        if (!(value > 0)) return std::nullopt;
        const bool probability = kind == TCalcKind::Quantile || kind == TCalcKind::UpperQuantile;
        // For the quantile kinds x holds a probability: 0.95 passes, 1 is refused.
        if (probability && !(value < 1)) return std::nullopt;
        const std::int32_t degrees = df.Value();
        // Stored before the range check, so a df of 0 is refused yet remains in DegreesOfFreedom.
        DegreesOfFreedom = degrees;
        if (degrees < 1) return std::nullopt;
        return TCalcInput{value, degrees};
    } catch (...) {
        // Whatever went wrong while reading, the user sees the one rejection.
        return std::nullopt;
    }
}

std::optional<TCalcInput> ReadCalcInput(std::string_view xText, std::string_view dfText,
                                        char separator, TCalcKind kind) {
    TExtendedReader x(separator);
    for (char c : xText) x.Take(c);
    TIntegerReader df;
    for (char c : dfText) df.Take(c);
    return CheckCalcInput(x, df, kind);
}

std::string ComputeResultLine(const TCalcInput& input, char separator, TIntegrationStats* stats,
                              TIntegrationControl* control) {
    // The df of this input, which the input stage also stored in DegreesOfFreedom: so that
    // calculations on several threads each keep their own.
    const long double p = ChiSquareProb(input.x, input.df, stats, control);
    return ResultLine(input.x, p, separator);
}

std::string ComputeLine(const TCalcInput& input, TCalcKind kind, char separator,
                        TIntegrationStats* stats, TIntegrationControl* control) {
    switch (kind) {
    case TCalcKind::LowerTail:
        return ComputeResultLine(input, separator, stats, control);
    case TCalcKind::UpperTail:
        // The general format keeps a tiny tail visible: 1E-9 with five fixed decimals would show
        // only zeros.
        return "     P(X2 >= " + FormatGeneral(input.x, 15, separator) + ") = " +
               FormatGeneral(ChiSquareUpperTail(input.x, input.df, stats, control), 15, separator);
    case TCalcKind::Quantile:
    case TCalcKind::UpperQuantile:
        return "     x = " +
               FormatGeneral(ChiSquareQuantile(input.x, input.df, kind == TCalcKind::UpperQuantile,
                                               stats, control),
                             15, separator);
    }
    return {};  // every kind is handled above
}

std::optional<std::string> CalculateResultLine(std::string_view xText, std::string_view dfText,
                                               char separator, TIntegrationStats* stats,
                                               TIntegrationControl* control) {
    // The kind defaults to LowerTail, so x has no upper limit of 1 here.
    const std::optional<TCalcInput> input = ReadCalcInput(xText, dfText, separator);
    if (!input) return std::nullopt;
    return ComputeResultLine(*input, separator, stats, control);
}

bool PlainOrderRequested() {
    const char* value = std::getenv("CHI2_PLAIN_ORDER");
    // getenv gives null for an unset variable, which strcmp must not receive. Only the exact text
    // "1" counts, not "01" or "true".
    return value && std::strcmp(value, "1") == 0;
}

std::string ErrorDisplayText(const std::string& message) {
    // The cast matters where char is signed: the last byte of a UTF-8 Japanese character is 0x80
    // or more and would otherwise compare as negative, losing its full stop.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

}  // namespace chi2
