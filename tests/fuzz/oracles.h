// Independent readings of the number rules, for the fuzz targets to hold the conversions to.
// Written from the rules with regular expressions and the C library, not from our readers.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

namespace chi2::oracle {

// df: blanks, then [+|-]digits in the 32-bit range, or $ x X 0x 0X and up to FFFFFFFF.
inline std::optional<std::int32_t> Integer(std::string_view text) {
    static const std::regex decimal("^ *([+-]?[0-9]+)$");
    static const std::regex hex("^ *(\\$|x|X|0x|0X)([0-9A-Fa-f]+)$");
    std::match_results<std::string_view::const_iterator> m;
    if (std::regex_match(text.begin(), text.end(), m, decimal)) {
        const std::string digits = m[1].str();
        errno = 0;
        const long long value = std::strtoll(digits.c_str(), nullptr, 10);
        if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    if (std::regex_match(text.begin(), text.end(), m, hex)) {
        std::string digits = m[2].str();
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        if (digits.size() > 8) return std::nullopt;
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16)));
    }
    return std::nullopt;
}

// x: the grammar alone (range aside): blanks [sign] mantissa [exponent] blanks, where the
// mantissa holds a digit or the separator and the exponent's digits, leading zeros aside,
// make at most 4999 with no digit after one that brings it to 500 or more.
inline std::regex ExtendedPattern(char separator) {
    std::string pattern = "^ *[+-]?([0-9]*)(";
    if (std::string_view("\\^$.|?*+()[]{}").find(separator) != std::string_view::npos)
        pattern += '\\';
    pattern += separator;
    pattern += "[0-9]*)?([eE][+-]?([0-9]*))? *$";
    return std::regex(pattern);
}

inline bool ExtendedGrammar(std::string_view text, char separator) {
    static const std::regex point = ExtendedPattern('.'), comma = ExtendedPattern(',');
    const std::regex& grammar = separator == '.'   ? point
                                : separator == ',' ? comma
                                                   : ExtendedPattern(separator);
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_match(text.begin(), text.end(), m, grammar)) return false;
    if (m[1].length() == 0 && !m[2].matched) return false;  // neither a digit nor a separator
    std::string exponent = m[4].str();
    exponent.erase(0, exponent.find_first_not_of('0') == std::string::npos
                          ? exponent.size()
                          : exponent.find_first_not_of('0'));
    if (exponent.size() <= 3) return true;
    return exponent.size() == 4 && std::stoi(exponent.substr(0, 3)) < 500;
}

}  // namespace chi2::oracle
