#include "number_writing.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <array>
#include <cstdlib>

#include "chi2/errors.h"
#include "chi2/fpu.h"
#include "chi2/scientific.h"
#include "number_reading.h"

namespace chi2 {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of |value| printed exactly by glibc to `count` significant digits (ties to even),
// and the power of ten of the first: value ≈ 0.d1d2… × 10^exponent.
std::string PrintedDigits(long double magnitude, int count, int* exponent) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.*Le", count - 1, magnitude);
    std::string digits;
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p)
        if (IsDigit(*p)) digits += *p;
    *exponent = std::atoi(p + 1) + 1;
    return digits;
}

// The first n digits, one unit up where asked (a carry out of the first makes it 1 and raises
// the exponent), without trailing zeros.
std::string Cut(std::string digits, int n, bool up, int* exponent) {
    digits.resize(n);
    if (up) {
        int k = n - 1;
        while (k >= 0 && digits[k] == '9') digits[k--] = '0';
        if (k >= 0) {
            ++digits[k];
        } else {
            digits.assign(1, '1');
            ++*exponent;
        }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return digits;
}

}  // namespace

TDecimalDigits SignificantDigits(long double value, int n) {
    TDecimalDigits d;
    const long double magnitude = std::fabs(value);
    if (!(magnitude >= LDBL_MIN)) return d;  // zero and subnormals count as zero
    d.negative = std::signbit(value);

    // 18 digits first, then half up to n.
    std::string digits = PrintedDigits(magnitude, 18, &d.exponent);
    if (n < 0) return TDecimalDigits{};
    if (n < static_cast<int>(digits.size())) digits = Cut(digits, n, digits[n] >= '5', &d.exponent);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) return TDecimalDigits{};
    d.digits = digits;
    return d;
}

namespace {

// 10^k for 0 < |k| ≤ 8191 and a bound on its relative error in units of u = 2^-64: exact for
// 0 ≤ k ≤ 27, where 5^k fits in 64 bits; one rounding up to 54; else a product of the
// correctly rounded 10^(±2^j) (read by strtold), u per factor and u per product.
struct TPowerOfTen {
    long double value = 1;
    long double units = 0;
};
TPowerOfTen PowerOfTen(int k) {
    // 10^0 … 10^27, exact
    static constexpr std::array<long double, 28> kExact = [] {
        std::array<long double, 28> t{};
        long double p = 1;
        for (long double& v : t) {
            v = p;
            p *= 10;
        }
        return t;
    }();
    if (k >= 0 && k <= 27) return {kExact[static_cast<std::size_t>(k)], 0};
    if (k > 27 && k <= 54) return {kExact[27] * kExact[static_cast<std::size_t>(k - 27)], 1};
    static const std::array<std::array<long double, 13>, 2> table = [] {
        std::array<std::array<long double, 13>, 2> t{};
        for (int j = 0; j < 13; ++j) {
            const std::string power = std::to_string(1 << j);
            t[0][j] = std::strtold(("1e" + power).c_str(), nullptr);
            t[1][j] = std::strtold(("1e-" + power).c_str(), nullptr);
        }
        return t;
    }();
    TPowerOfTen p;
    const int side = k < 0 ? 1 : 0;
    const int m = std::abs(k);
    for (int j = 0; j < 13; ++j)
        if (m & (1 << j)) {
            p.value *= table[side][j];
            p.units += 2;
        }
    return p;
}

}  // namespace

std::optional<TDecimalDigits> DecidedDigits(long double value, long double lo, long double error,
                                            int n) {
    const long double magnitude = std::fabs(value);
    // The bounds below hold for 64-bit significands rounded to nearest.
    if (!(magnitude >= LDBL_MIN) || !std::isfinite(magnitude) || n < 1 || n > 19 || !(error >= 0) ||
        !std::isfinite(error) || !HasExtendedPrecision())
        return std::nullopt;
    if (std::signbit(value)) lo = -lo;
    // w = |value + lo|·10^k in [10^(n−1), 10^n): its integer part is the first n digits.
    const long double low = PowerOfTen(n - 1).value, high = PowerOfTen(n).value;
    // The power of ten from the binary exponent (log10 2 = 0.30103), within one of the right
    // one; the exponent read from the extended number's bits (bytes 8 and 9, biased by 16383).
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &magnitude, sizeof bytes);
    const int binary = ((bytes[9] & 0x7F) << 8 | bytes[8]) - 16383;
    int k = n - 1 - static_cast<int>(std::floor(binary * 0.30102999566398));
    TPowerOfTen scale;
    long double w = 0;
    for (int tries = 0; tries < 3; ++tries) {
        if (std::abs(k) > 4900) return std::nullopt;  // 10^k itself out of range
        scale = PowerOfTen(k);
        w = magnitude * scale.value + lo * scale.value;
        if (w < low)
            ++k;
        else if (w >= high)
            --k;
        else
            break;
    }
    if (!(w >= low && w < high)) return std::nullopt;
    // How far w may lie from the exact scaled value: the scale's error, the two products and the
    // sum (u each), the error asked for, and 2^-100 of w for lo's own precision.
    constexpr long double kU = 0x1p-64L;
    const long double reach =
        w * ((scale.units + 3) * kU + 0x1p-100L) + error * scale.value * (1 + 0x1p-20L);
    const long double whole = static_cast<long double>(static_cast<std::uint64_t>(w));
    const long double from_midpoint = (w - whole) - 0.5L;  // exact: w below 2^64
    // Beside 10^n the next decade's digits are the carry's: 1 and the exponent one up. Just
    // below 10^(n−1) the finer digits round up to the same 1 (within a twentieth of a unit).
    if (!(std::fabs(from_midpoint) > reach) ||
        !(w - reach >= low || (whole == low && w - reach >= low - 0.05L)) ||
        !(w + reach < high || w - reach > high - 0.5L))
        return std::nullopt;
    std::uint64_t digits = static_cast<std::uint64_t>(whole) + (from_midpoint > 0 ? 1 : 0);
    TDecimalDigits d;
    d.negative = std::signbit(value);
    d.exponent = n - k;  // value = 0.d1d2… × 10^exponent
    if (static_cast<long double>(digits) == high) {
        digits = 1;
        ++d.exponent;
    }
    while (digits % 10 == 0) digits /= 10;
    d.digits = std::to_string(digits);
    return d;
}

TDecimalDigits RoundedDigits(long double value, long double lo, int n) {
    if (const std::optional<TDecimalDigits> decided = DecidedDigits(value, lo, 0, n))
        return *decided;
    TDecimalDigits d;
    const long double magnitude = std::fabs(value);
    if (!(magnitude >= LDBL_MIN) || !std::isfinite(magnitude) || n < 1) return d;
    d.negative = std::signbit(value);
    if (d.negative) lo = -lo;  // the pair's magnitude is |value| + lo

    // n + 15 significant digits, exactly rounded by glibc: the first n, and after them how far
    // the value lies from the midpoint of its two n-digit neighbours, to some 10^-15 of a unit
    // of the n-th digit, far finer than the pair's low part, which is a few 10^-5 of it at most.
    // (More digits only cost time: printing 40 takes twice as long as 30.)
    n = std::min(n, 25);
    const int shown = n + 15;
    const std::string digits = PrintedDigits(magnitude, shown, &d.exponent);

    long double beyond = 0;  // 0.d(n+1)d(n+2)…, the part of a unit of the n-th digit
    for (int k = shown - 1; k >= n; --k) beyond = (beyond + (digits[k] - '0')) / 10;
    long double leading = 0;  // d1.d2d3… in [1, 10)
    for (int k = std::min(shown, 20) - 1; k >= 0; --k) leading = leading / 10 + (digits[k] - '0');
    // lo in units of the n-th digit: lo/|value| times |value| in those units, leading·10^(n−1)
    long double units = 1;
    for (int k = 1; k < n; ++k) units *= 10;
    const long double from_midpoint = (beyond - 0.5L) + lo / magnitude * leading * units;
    // an exact tie rounds half up, as ever
    d.digits = Cut(digits, n, from_midpoint >= 0, &d.exponent);
    return d;
}

namespace {

// Digits laid out in the general format for a precision of `digits`.
std::string GeneralLayout(const TDecimalDigits& d, int digits, char separator) {
    if (d.digits.empty()) return "0";
    std::string out;
    out.reserve(32);  // the longest layout, "-0.000" and 25 digits, or 25 digits and "E-4951"
    if (d.negative) out += '-';
    const int e = d.exponent;
    const int count = static_cast<int>(d.digits.size());
    if (e >= -3 && e <= digits) {
        if (e <= 0) {
            out += '0';
            out += separator;
            out.append(-e, '0');
            out += d.digits;
        } else {
            out.append(d.digits, 0, static_cast<std::size_t>(std::min(e, count)));
            if (count < e) out.append(e - count, '0');
            if (count > e) {
                out += separator;
                out.append(d.digits, static_cast<std::size_t>(e));
            }
        }
        return out;
    }
    out += d.digits[0];
    if (count > 1) {
        out += separator;
        out.append(d.digits, 1);
    }
    out += 'E';
    if (e - 1 < 0) out += '-';
    out += std::to_string(std::abs(e - 1));
    return out;
}

}  // namespace

std::string FormatGeneral(long double value, int digits, char separator) {
    return GeneralLayout(SignificantDigits(value, digits), digits, separator);
}

std::string FormatFixed(long double value, int digits, int decimals, char separator) {
    std::string zero(1, '0');
    zero += separator;
    zero.append(decimals, '0');
    const TDecimalDigits exact = SignificantDigits(value, 18);
    if (exact.digits.empty()) return zero;
    const int n = std::min(exact.exponent + decimals, digits);
    const TDecimalDigits d = SignificantDigits(value, n);
    if (d.digits.empty()) return zero;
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
    fraction.resize(decimals, '0');
    out += separator;
    out += fraction;
    return out;
}

namespace {

constexpr long double kSmall = 1e-300L;
// Beyond 10^-(10^15) the logarithm's pairs no longer hold 15 digits of the mantissa (nor, from
// 2^63, the exponent in a long): there only the log10 is written, and the value as 0.
constexpr long double kDeepest = 1e15L;

// E notation from significant digits d1d2… (no point) and the power of ten of d1:
// "1.23E-4937".
std::string ENotation(const std::string& digits, long exponent, char separator) {
    std::string text(1, digits[0]);
    if (digits.size() > 1) {
        text += separator;
        text.append(digits, 1);
    }
    text += 'E';
    text += std::to_string(exponent);
    return text;
}

// printf's text of value for a %L format with its precision, the decimal point written as "."
// whatever the C locale (a program that has called setlocale has the user's there).
std::string Printed(const char* format, int precision, long double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, precision, value);
    const std::string point = std::localeconv()->decimal_point;
    std::string text;
    for (const char* c = buffer; *c;) {
        if (!point.empty() && std::strncmp(c, point.c_str(), point.size()) == 0) {
            text += '.';
            c += point.size();
        } else {
            text += *c++;
        }
    }
    return text;
}

// m·10^e to n significant digits (m in [1, 10); it may round to 10).
std::string Scientific(const TScientific& s, int n, char separator) {
    const TDecimalDigits d = SignificantDigits(s.mantissa, n);
    return ENotation(d.digits, s.exponent + (d.exponent - 1), separator);
}

}  // namespace

std::string FormatNumber(long double value, char separator, int digits, long double lo) {
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (value == 0 || std::isnan(value)) return "0";
    if (std::fabs(value) >= LDBL_MIN)
        return GeneralLayout(RoundedDigits(value, lo, digits), digits, separator);
    const std::string text = Printed("%.*LE", digits - 1, std::fabs(value));  // d.ddd…E-dddd
    const std::size_t e = text.find('E');
    std::string significant;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') significant += text[i];
    while (significant.size() > 1 && significant.back() == '0') significant.pop_back();
    std::string number(value < 0 ? "-" : "");
    number += ENotation(significant, std::stol(text.substr(e + 1)), separator);
    return number;
}

std::optional<std::string> FormatDecided(long double value, long double error, char separator,
                                         int digits) {
    if (value == 0 && error == 0) return std::string("0");
    const std::optional<TDecimalDigits> d = DecidedDigits(value, 0, error, digits);
    if (!d) return std::nullopt;
    return GeneralLayout(*d, digits, separator);
}

std::string FormatOperand(long double value, char separator) {
    if (std::isfinite(value) && std::fabs(value) >= LDBL_MIN)
        return FormatGeneral(value, 15, separator);
    return FormatNumber(value, separator);
}

std::string RoundTripNumber(long double value, char separator) {
    if (!std::isfinite(value)) return FormatNumber(value, separator);
    std::string mantissa;
    long exponent = 0;
    bool scientific = false;
    for (int digits = 15; digits <= 21; ++digits) {
        const std::string text = Printed("%.*LG", digits, value);
        const std::size_t e = text.find('E');
        mantissa = text.substr(0, e);
        scientific = e != std::string::npos;
        exponent = scientific ? std::stol(text.substr(e + 1)) : 0;
        TDecimalReader reader('.');
        try {
            if (reader.TakeAll(text).Valid() && reader.Value() == value) break;
        } catch (const EConvertError&) {  // a rounding beyond the largest number: more digits
        }
    }
    for (char& c : mantissa)
        if (c == '.') c = separator;
    if (scientific) {  // built piece by piece: GCC 12 warns falsely on a chain of + here
        mantissa += 'E';
        mantissa += std::to_string(exponent);
    }
    return mantissa;
}

TProbabilityText FormatProbability(const TProbability& p, char separator, int digits) {
    TProbabilityText text;
    // Beyond the extended range (below, or a density above) the digits come from the logarithm.
    const bool beyond = std::isfinite(p.log) && !(p.value >= LDBL_MIN && std::isfinite(p.value));
    const TScientific s = beyond || p.value < kSmall ? ScientificOf(p) : TScientific{};
    if (beyond && s.mantissa > 0 && std::fabs(s.log10) < kDeepest)
        text.value = Scientific(s, digits, separator);
    else
        text.value = FormatNumber(p.value, separator, digits, p.value_lo);
    if (p.value < kSmall && std::isfinite(s.log10))
        text.log10 = FormatGeneral(s.log10, 15, separator);
    return text;
}

}  // namespace chi2
