/*
 * Reads numbers from text and writes them back as decimal text, with the separator chosen by the
 * caller. The readers must use up the whole text and throw EConvertError through Invalid
 * otherwise. Both formatters get their digits from SignificantDigits, which describes a value as
 * 0.digits · 10^exponent, with no digits standing for zero, and then only place the separator,
 * zeros and exponent.
 */
#include "numconv.h"

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "errors.h"

namespace chi2 {

namespace {

[[noreturn]] void Invalid(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' is not a valid number");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Significant digits past this many only shift the decimal scale: the value is then above
// 10^20, so what they add lies below a fifth of a unit in the last place.
constexpr int kMaxAccumulatedDigits = 21;

// 10^k from the C library's extended powl.
long double PowerOfTen(long k) { return powl(10.0L, static_cast<long double>(k)); }

// value · 10^scale for an integer-valued value ≥ 1. A negative scale divides, so that texts
// such as 3.84 (384 / 100) come out correctly rounded; very small scales divide twice so that
// the power of ten itself stays in range.
long double ScaleByPowerOfTen(long double value, long scale) {
    // An overflowing power gives infinity, which TextToExtended turns into an error.
    if (scale >= 0) return value * PowerOfTen(std::min(scale, 5000L));  // ≥ 10^4933 overflows
    if (scale < -10000) return 0.0L;  // far below the smallest subnormal
    if (scale >= -4900) return value / PowerOfTen(-scale);
    // For a scale of -4940 this divides by 10^4900 and then by 10^40, as 10^4940 would overflow.
    return value / PowerOfTen(4900) / PowerOfTen(-scale - 4900);
}

// Restores the caller's floating-point environment on every way out.
struct TFloatEnvironmentGuard {
    std::fenv_t saved;
    TFloatEnvironmentGuard() { std::fegetenv(&saved); }
    ~TFloatEnvironmentGuard() { std::fesetenv(&saved); }
};

}  // namespace

// Takes spaces on either side, a sign, digits with an optional separator, and an optional
// exponent. The separator alone counts as a mantissa, so "5." reads as 5, and an "E" without
// digits after it as exponent 0.
long double TextToExtended(std::string_view text, char separator) {
    // Floating-point flags raised by the conversion are dropped on return and on a throw alike.
    TFloatEnvironmentGuard guard;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    long double value = 0.0L;
    long scale = 0;
    int significant = 0;
    bool mantissa = false;
    // Gathers the digits as an integer and tracks the decimal point in scale: "0.0012" ends as
    // value 12, scale -4. Leading zeros do not count as significant. Past the limit, a digit
    // before the separator raises the scale and one after it is ignored.
    auto take_digit = [&](char c, bool fraction) {
        if (significant < kMaxAccumulatedDigits) {
            value = value * 10 + (c - '0');
            if (value != 0) ++significant;
            if (fraction) --scale;
        } else if (!fraction) {
            ++scale;
        }
    };
    while (i < n && IsDigit(text[i])) {
        take_digit(text[i++], false);
        mantissa = true;
    }
    if (i < n && text[i] == separator) {
        ++i;
        mantissa = true;
        while (i < n && IsDigit(text[i])) take_digit(text[i++], true);
    }
    if (!mantissa) Invalid(text);

    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool exponent_negative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) exponent_negative = text[i++] == '-';
        long exponent = 0;
        while (i < n && IsDigit(text[i])) {
            // Tested before the next digit is added, so the largest exponent read is 4999 and the
            // sum stays far from overflow.
            if (exponent >= 500) Invalid(text);
            exponent = exponent * 10 + (text[i++] - '0');
        }
        scale += exponent_negative ? -exponent : exponent;
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) Invalid(text);

    // Zero must skip the scaling: for "0E4999" the power is infinite, and 0 times infinity is not
    // a number.
    if (value != 0) value = ScaleByPowerOfTen(value, scale);
    if (std::isinf(value)) Invalid(text);
    return negative ? -value : value;
}

// Reads a decimal integer, or a hexadecimal one after "$", "x" or "0x". Leading spaces are
// skipped, trailing ones rejected, and a sign is allowed only before decimal digits.
std::int32_t TextToInteger(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    if (i == n) Invalid(text);

    std::size_t prefix = 0;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X')
        prefix = 1;
    else if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        prefix = 2;
    if (prefix) {
        i += prefix;
        if (i == n) Invalid(text);
        std::uint64_t value = 0;
        for (; i < n; ++i) {
            const int digit = HexValue(text[i]);
            if (digit < 0) Invalid(text);
            value = value * 16 + static_cast<unsigned>(digit);
            // Checking after each digit keeps the 64-bit sum from overflowing, however long the
            // text.
            if (value > 0xFFFFFFFFu) Invalid(text);
        }
        // All 32 bits may be used, so "$FFFFFFFF" becomes -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }

    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    if (i == n) Invalid(text);
    std::int64_t value = 0;
    // The negative side reaches one further, so -2147483648 is accepted; it is negated in 64 bits
    // before narrowing.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; i < n; ++i) {
        if (!IsDigit(text[i])) Invalid(text);
        value = value * 10 + (text[i] - '0');
        if (value > limit) Invalid(text);
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

TDecimalDigits SignificantDigits(long double value, int n) {
    TDecimalDigits d;
    const long double magnitude = std::fabs(value);
    if (!(magnitude >= LDBL_MIN)) return d;  // zero and subnormals count as zero
    d.negative = std::signbit(value);

    // glibc's printf rounds exactly, ties to even: "d.ddddddddddddddddde±x".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le", magnitude);
    std::string digits;
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p)
        if (IsDigit(*p)) digits += *p;
    // printf puts the point after the first digit, this form before it, hence the extra 1: 3.84 is
    // "384" with exponent 1.
    d.exponent = std::atoi(p + 1) + 1;

    // FormatFixed asks for a negative count when the value is less than a tenth of its last
    // decimal place, which rounds to zero.
    if (n < 0) return TDecimalDigits{};
    if (n < static_cast<int>(digits.size())) {
        const bool round_up = digits[n] >= '5';
        digits.resize(n);
        if (round_up) {
            // Carries through trailing nines. 9.996 to three digits turns "999" into "000", which
            // becomes "1" with the exponent raised from 1 to 2, that is 10. With n = 0 there is
            // nothing to carry into, and the same branch yields the single "1".
            int k = n - 1;
            while (k >= 0 && digits[k] == '9') digits[k--] = '0';
            if (k >= 0) {
                ++digits[k];
            } else {
                digits.assign(1, '1');
                ++d.exponent;
            }
        }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    // A value rounded away to nothing comes back as plain zero, without its sign.
    if (digits.empty()) return TDecimalDigits{};
    d.digits = digits;
    return d;
}

std::string FormatGeneral(long double value, int digits, char separator) {
    const TDecimalDigits d = SignificantDigits(value, digits);
    if (d.digits.empty()) return "0";
    std::string out = d.negative ? "-" : "";
    const int e = d.exponent;
    const int count = static_cast<int>(d.digits.size());
    // 0.000123 has exponent -3 and is written out in full; 0.0000123 has -4 and becomes "1.23E-5".
    if (e >= -3 && e <= digits) {
        if (e <= 0) {
            out += '0';
            out += separator;
            out.append(-e, '0');
            out += d.digits;
        } else {
            out += d.digits.substr(0, e);
            if (count < e) out.append(e - count, '0');
            if (count > e) {
                out += separator;
                out += d.digits.substr(e);
            }
        }
        return out;
    }
    out += d.digits[0];
    if (count > 1) {
        out += separator;
        out += d.digits.substr(1);
    }
    out += 'E';
    if (e - 1 < 0) out += '-';
    out += std::to_string(std::abs(e - 1));
    return out;
}

std::string FormatFixed(long double value, int digits, int decimals, char separator) {
    std::string zero(1, '0');
    zero += separator;
    zero.append(decimals, '0');
    // All 18 digits are fetched first just to learn the exponent, which decides how many digits
    // the decimals need.
    const TDecimalDigits exact = SignificantDigits(value, 18);
    if (exact.digits.empty()) return zero;
    // 0.006 with two decimals has exponent -2, so n is 0; the 6 rounds up to "1" with exponent -1,
    // and "0.01" results.
    const int n = std::min(exact.exponent + decimals, digits);
    const TDecimalDigits d = SignificantDigits(value, n);
    if (d.digits.empty()) return zero;
    // The integer part needs more digits than allowed, so the exponent form takes over.
    if (d.exponent > digits) return FormatGeneral(value, digits, separator);

    std::string out = d.negative ? "-" : "";
    const int e = d.exponent;
    const int count = static_cast<int>(d.digits.size());
    std::string fraction;
    if (e <= 0) {
        out += '0';
        fraction.assign(-e, '0');
        fraction += d.digits;
    } else {
        out += d.digits.substr(0, std::min(e, count));
        if (count < e) out.append(e - count, '0');
        if (count > e) fraction = d.digits.substr(e);
    }
    // This only pads: n leaves no more than `decimals` digits after the point.
    fraction.resize(decimals, '0');
    out += separator;
    out += fraction;
    return out;
}

// Reads the C locale in force, so setlocale must have run before. A separator of several bytes
// does not fit a char and gives '.'.
char LocaleDecimalSeparator() {
    const std::lconv* conv = std::localeconv();
    const char* point = conv ? conv->decimal_point : nullptr;
    if (!point || std::strlen(point) != 1) return '.';
    return point[0];
}

}  // namespace chi2
