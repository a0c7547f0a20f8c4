#include "probability_text.h"

#include <cfloat>
#include <cmath>

#include "numconv.h"
#include "scientific.h"

namespace chi2 {

namespace {

constexpr long double kSmall = 1e-300L;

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

TProbabilityText FormatProbability(const TProbability& p, char separator, int digits) {
    TProbabilityText text;
    if (std::isinf(p.value)) {
        text.value = "inf";
        return text;
    }
    const bool below_range = p.value < LDBL_MIN && std::isfinite(p.log);
    const TScientific s = below_range || p.value < kSmall ? ScientificOf(p) : TScientific{};
    text.value = below_range ? Scientific(s, digits, separator) : FormatGeneral(p.value, digits, separator);
    if (p.value < kSmall && std::isfinite(s.log10)) text.log10 = FormatGeneral(s.log10, 15, separator);
    return text;
}

}  // namespace chi2
