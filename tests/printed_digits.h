// Printed digits against a reference's digits, for the tests that compare the closed forms
// with the reference file: a decimal text rounded as the command line rounds, and how many units
// of the last digit two roundings are apart, tallied by mode.
#pragma once

#include <quadmath.h>

#include <cstdlib>
#include <string>

#include "number_writing.h"

namespace chi2 {

inline long double Read(const std::string& text) { return std::strtold(text.c_str(), nullptr); }

// A decimal text rounded to n significant digits, half to even, as 0.d1…dn × 10^exponent.
struct TRounded {
    long long mantissa = 0;  // d1…dn as an integer
    long exponent = 0;
};
inline TRounded RoundDecimal(const std::string& text, int n) {
    std::string digits;
    long point = -1, exponent = 0;
    std::size_t i = text[0] == '-' ? 1 : 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.')
            point = static_cast<long>(digits.size());
        else
            digits += text[i];
    }
    if (i < text.size()) exponent = std::stol(text.substr(i + 1));
    if (point < 0) point = static_cast<long>(digits.size());
    const std::size_t lead = digits.find_first_not_of('0');
    digits = digits.substr(lead);
    exponent += point - static_cast<long>(lead);
    digits.resize(std::max<std::size_t>(digits.size(), n + 1), '0');
    TRounded r{std::stoll(digits.substr(0, n)), exponent};
    const std::string rest = digits.substr(n);
    const bool above_half =
        rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool tie = rest[0] == '5' && !above_half;
    if (above_half || (tie && r.mantissa % 2)) ++r.mantissa;
    long long top = 1;
    for (int k = 0; k < n; ++k) top *= 10;
    if (r.mantissa == top) {
        r.mantissa /= 10;
        ++r.exponent;
    }
    return r;
}

// The printed digits of a value (with its next bits, where known), as the command line prints
// them: rounded once.
inline TRounded Printed(long double value, int n, long double lo = 0) {
    const TDecimalDigits d = RoundedDigits(value, lo, n);
    std::string digits = d.digits;
    digits.resize(n, '0');
    return {std::stoll(digits), d.exponent};
}

// How many units of the 15th digit two roundings are apart.
inline long long UnitsApart(TRounded a, TRounded b) {
    while (a.exponent > b.exponent) {
        a.mantissa *= 10;
        --a.exponent;
    }
    while (b.exponent > a.exponent) {
        b.mantissa *= 10;
        --b.exponent;
    }
    return std::llabs(a.mantissa - b.mantissa);
}

struct TTally {
    int exact = 0, one_unit = 0, worse = 0;
    void Add(long long units) { (units == 0 ? exact : units == 1 ? one_unit : worse)++; }
    int Total() const { return exact + one_unit + worse; }
};

inline const __float128 kLn10 =
    strtoflt128("2.302585092994045684017991454684364207601101488628772976", nullptr);

}  // namespace chi2
