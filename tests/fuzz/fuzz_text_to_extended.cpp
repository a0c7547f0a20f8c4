// Fuzz target: reading x and writing it back.
//  - an accepted text is one of the grammar, its value within 4 units in the last place of the
//    C library's correctly rounded strtold;
//  - a rejected text is outside the grammar or beyond the extended range;
//  - the general format (15 digits) and the fixed format (5 decimals, 9 digits) of the value,
//    read back with strtold, lie within half a unit of their last digit (and the 18-digit
//    rounding before it) of the value.
// The first byte picks the separator ("." or ","), the rest is the text.
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chi2/errors.h"
#include "number_reading.h"
#include "number_writing.h"
#include "oracles.h"

namespace {

long double ReadBack(std::string text, char separator) {
    for (char& c : text)
        if (c == separator) c = '.';
    return std::strtold(text.c_str(), nullptr);
}

long double Ulp(long double v) {
    v = std::fabs(v);
    return std::nextafter(v, HUGE_VALL) - v;
}

[[noreturn]] void Fail(const char* what, const std::string& text, long double a, long double b) {
    std::fprintf(stderr, "%s: \"%s\": %.21Lg against %.21Lg\n", what, text.c_str(), a, b);
    std::abort();
}

void CheckFormats(long double v, char separator, const std::string& text) {
    if (!(std::fabs(v) >= LDBL_MIN)) return;  // subnormals are written as 0 by design
    const long double magnitude = std::fabs(v);
    const int e = static_cast<int>(std::floor(std::log10(magnitude))) + 1;  // v = 0.d… × 10^e
    const long double slack = 0.5L * std::pow(10.0L, e - 18) * 1.01L + 4 * Ulp(v);

    const long double general = ReadBack(chi2::FormatGeneral(v, 15, separator), separator);
    if (std::fabs(general - v) > 0.5L * std::pow(10.0L, e - 15) * 1.0001L + slack)
        Fail("general format", text, general, v);

    if (magnitude < 1e9L) {
        const long double unit = std::max(std::pow(10.0L, -5.0L), std::pow(10.0L, e - 9.0L));
        const long double fixed = ReadBack(chi2::FormatFixed(v, 9, 5, separator), separator);
        if (std::fabs(fixed - v) > 0.5L * unit * 1.0001L + slack)
            Fail("fixed format", text, fixed, v);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::setlocale(LC_NUMERIC, "C");
    const char separator = (data[0] & 1) ? ',' : '.';
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool grammar = chi2::oracle::ExtendedGrammar(text, separator);
    const long double expected = grammar ? ReadBack(text, separator) : 0;

    long double v;
    try {
        v = chi2::TextToExtended(text, separator);
    } catch (const chi2::EConvertError&) {
        // Refused: outside the grammar, or too large for the extended range.
        if (grammar && !(std::fabs(expected) >= LDBL_MAX * (1 - 1e-18L)))
            Fail("refused a text of the grammar", text, expected, 0);
        return 0;
    }
    if (!grammar) Fail("accepted a text outside the grammar", text, v, 0);
    if (std::isinf(expected)) {
        if (!(std::fabs(v) >= LDBL_MAX * (1 - 1e-18L)))
            Fail("accepted an overflowing text", text, v, expected);
        return 0;
    }
    if (std::fabs(v - expected) > 4 * Ulp(expected)) Fail("value", text, v, expected);
    CheckFormats(v, separator, text);
    return 0;
}
