#include "probability_text.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "numconv.h"
#include "scientific.h"

namespace chi2 {

namespace {

constexpr long double kSmall = 1e-300L;
// Beyond 10^-(10^15) the logarithm's pairs no longer hold 15 digits of the mantissa (nor, from
// 2^63, the exponent in a long): there only the log10 is written, and the value as 0.
constexpr long double kDeepest = 1e15L;

// m·10^e to n significant digits, as the general format writes E notation.
std::string Scientific(const TScientific& s, int n, char separator) {
    const TDecimalDigits d = SignificantDigits(s.mantissa, n);  // m in [1, 10): exponent 1,
    std::string text(1, d.digits[0]);                             // or 2 where it rounds to 10
    if (d.digits.size() > 1) {
        text += separator;
        text.append(d.digits, 1);
    }
    text += 'E';
    text += std::to_string(s.exponent + (d.exponent - 1));
    return text;
}

}  // namespace

std::string FormatNumber(long double value, char separator, int digits) {
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (value == 0 || std::isnan(value) || std::fabs(value) >= LDBL_MIN) return FormatGeneral(value, digits, separator);
    char text[64];
    std::snprintf(text, sizeof text, "%.*LE", digits - 1, value);  // d.ddd…E-dddd
    std::string mantissa(text, std::strchr(text, 'E'));
    const std::string exponent = std::strchr(text, 'E') + 1;
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
    for (char& c : mantissa)
        if (c == '.') c = separator;
    return mantissa + "E" + std::to_string(std::stol(exponent));
}

TProbabilityText FormatProbability(const TProbability& p, char separator, int digits) {
    TProbabilityText text;
    if (std::isinf(p.value)) {
        // A density beyond the range may still have its logarithm.
        const TScientific s = ScientificOf(p);
        text.value = s.mantissa > 0 && s.log10 < kDeepest ? Scientific(s, digits, separator) : "inf";
        return text;
    }
    const bool below_range = p.value < LDBL_MIN && std::isfinite(p.log);
    const TScientific s = below_range || p.value < kSmall ? ScientificOf(p) : TScientific{};
    const bool deepest = below_range && !(s.log10 > -kDeepest);
    text.value = below_range && !deepest ? Scientific(s, digits, separator) : FormatGeneral(p.value, digits, separator);
    if (p.value < kSmall && std::isfinite(s.log10)) text.log10 = FormatGeneral(s.log10, 15, separator);
    return text;
}

}  // namespace chi2
