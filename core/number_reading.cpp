#include "number_reading.h"

#include "chi2/fpu.h"

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "chi2/errors.h"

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
    if (scale >= 0) return value * PowerOfTen(std::min(scale, 5000L));  // ≥ 10^4933 overflows
    if (scale < -10000) return 0.0L;  // far below the smallest subnormal
    if (scale >= -4900) return value / PowerOfTen(-scale);
    return value / PowerOfTen(4900) / PowerOfTen(-scale - 4900);
}

// Restores the caller's floating-point environment on every way out.
struct TFloatEnvironmentGuard {
    std::fenv_t saved;
    TFloatEnvironmentGuard() { std::fegetenv(&saved); }
    ~TFloatEnvironmentGuard() { std::fesetenv(&saved); }
};

}  // namespace

// ---- Decimal floating-point text, one character at a time ----------------------------------

TExtendedReader::TExtendedReader(char separator) : separator_(separator) {}

TExtendedReader TExtendedReader::GrammarOnly(char separator, bool strict) {
    TExtendedReader reader(separator);
    reader.accumulate_ = false;
    reader.strict_ = strict;
    return reader;
}

void TExtendedReader::TakeDigit(char c, bool fraction) {
    if (!accumulate_) return;
    if (significant_ < kMaxAccumulatedDigits) {
        TFloatEnvironmentGuard guard;
        value_ = value_ * 10 + (c - '0');
        if (value_ != 0) ++significant_;
        if (fraction) --scale_;
    } else if (!fraction) {
        ++scale_;
    }
}

TExtendedReader& TExtendedReader::TakeAll(std::string_view text) {
    for (char c : text) Take(c);
    return *this;
}

void TExtendedReader::Take(char c) {
    switch (state_) {
    case kLeading:
        if (c == ' ') return;
        if (c == '+' || c == '-') {
            negative_ = c == '-';
            state_ = kSigned;
            return;
        }
        [[fallthrough]];
    case kSigned:
    case kInteger:
        if (IsDigit(c)) {
            TakeDigit(c, false);
            mantissa_ = digit_ = true;
            state_ = kInteger;
            return;
        }
        if (c == separator_) {
            mantissa_ = true;
            state_ = kFraction;
            return;
        }
        break;
    case kFraction:
        if (IsDigit(c)) {
            TakeDigit(c, true);
            digit_ = true;
            return;
        }
        break;
    case kExponentStart:
        if (c == '+' || c == '-') {
            exponent_negative_ = c == '-';
            state_ = kExponent;
            return;
        }
        [[fallthrough]];
    case kExponent:
        if (IsDigit(c)) {
            exponent_digit_ = true;
            if (exponent_ >= 500) {
                if (!strict_) state_ = kInvalid;
                return;
            }
            exponent_ = exponent_ * 10 + (c - '0');
            state_ = kExponent;
            return;
        }
        if (c == ' ') {
            state_ = kTrailing;
            return;
        }
        state_ = kInvalid;
        return;
    case kTrailing:
        if (c != ' ') state_ = kInvalid;
        return;
    case kInvalid: return;
    }
    // After the mantissa: an exponent, blanks, or nothing else.
    if (!mantissa_) {
        state_ = kInvalid;
    } else if (c == 'E' || c == 'e') {
        state_ = kExponentStart;
        exponent_marker_ = true;
    } else if (c == ' ') {
        state_ = kTrailing;
    } else {
        state_ = kInvalid;
    }
}

bool TExtendedReader::Valid() const {
    if (state_ == kInvalid || !mantissa_) return false;
    return !strict_ || (digit_ && (!exponent_marker_ || exponent_digit_));
}

long double TExtendedReader::Value() const {
    if (!Valid()) throw EConvertError("not a valid number");
    TFloatEnvironmentGuard guard;
    long double value = value_;
    const long scale = scale_ + (exponent_negative_ ? -exponent_ : exponent_);
    if (value != 0) value = ScaleByPowerOfTen(value, scale);
    if (std::isinf(value)) throw EConvertError("not a valid number: beyond the extended range");
    return negative_ ? -value : value;
}

TDecimalReader::TDecimalReader(char separator)
    : grammar_(TExtendedReader::GrammarOnly(separator, true)), separator_(separator) {}

TDecimalReader& TDecimalReader::TakeAll(std::string_view text) {
    for (char c : text) Take(c);
    return *this;
}

void TDecimalReader::Take(char c) {
    grammar_.Take(c);  // the grammar decides validity; here only the value is gathered
    if (exponent_part_) {
        if (c == '-') exponent_negative_ = true;
        if (IsDigit(c) && exponent_ < 100000) exponent_ = exponent_ * 10 + (c - '0');
        return;
    }
    if (c == '-') negative_ = true;
    if (c == separator_) fraction_ = true;
    if (c == 'e' || c == 'E') exponent_part_ = true;
    if (!IsDigit(c)) return;
    if (digits_.empty() && c == '0') {
        if (fraction_) --point_;  // a leading zero after the separator
        return;
    }
    if (digits_.size() < 40)
        digits_ += c;
    else
        sticky_ = sticky_ || c != '0';
    if (!fraction_) ++point_;
}

// strtold in the C locale of "0.<digits>[1]", times the power of ten where asked: the digits
// kept, the sticky digit that stands for those dropped.
long double TDecimalReader::DigitsRead(bool scaled) const {
    // Up to 19 digits are an integer D below 2^64, exact in extended; with a power of ten up to
    // 10^27 (exact: 5^27 < 2^64) D·10^k or D/10^k is one correctly rounded operation, which
    // raises no fault: the common case without the text, strtold or the environment's guard.
    const long shift = (scaled ? PowerOfTen() : 0) - static_cast<long>(digits_.size());
    if (!sticky_ && digits_.size() <= 19 && shift >= -27 && shift <= 27 && HasExtendedPrecision()) {
        std::uint64_t whole = 0;
        for (const char c : digits_) whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
        long double power = 1;
        for (long k = 0; k < std::labs(shift); ++k) power *= 10;
        const long double d = static_cast<long double>(whole);
        const long double value = shift >= 0 ? d * power : d / power;
        return negative_ ? -value : value;
    }
    static const locale_t c_numbers =
        newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    std::string text = "0." + digits_;
    if (sticky_) text += '1';
    if (scaled) {
        text += 'e';
        text += std::to_string(PowerOfTen());
    }
    TFloatEnvironmentGuard guard;
    const long double value = strtold_l(text.c_str(), nullptr, c_numbers);
    return negative_ ? -value : value;
}

long double TDecimalReader::Value() const {
    if (!Valid()) throw EConvertError("not a valid number");
    if (digits_.empty()) return negative_ ? -0.0L : 0.0L;
    const long double value = DigitsRead(true);
    if (std::isinf(value)) throw EConvertError("not a valid number: beyond the extended range");
    return value;
}

long double TDecimalReader::Mantissa(long* exponent) const {
    if (!Valid()) throw EConvertError("not a valid number");
    *exponent = PowerOfTen();
    return digits_.empty() ? 0 : DigitsRead(false);
}

long double TextToExtended(std::string_view text, char separator) {
    TExtendedReader reader(separator);
    reader.TakeAll(text);
    if (!reader.Valid()) Invalid(text);
    try {
        return reader.Value();
    } catch (const EConvertError&) {
        Invalid(text);
    }
}

// ---- Integer text, one character at a time -------------------------------------------------

TIntegerReader& TIntegerReader::TakeAll(std::string_view text) {
    for (char c : text) Take(c);
    return *this;
}

void TIntegerReader::Take(char c) {
    switch (state_) {
    case kLeading:
        if (c == ' ') return;
        if (c == '$' || c == 'x' || c == 'X') {
            state_ = kHexStart;
            return;
        }
        if (c == '0') {  // a decimal 0, or the start of the prefix 0x
            state_ = kZero;
            return;
        }
        if (c == '+' || c == '-') {
            negative_ = c == '-';
            state_ = kSigned;
            return;
        }
        [[fallthrough]];
    case kSigned:
    case kDecimal:
        if (IsDigit(c)) {
            value_ = value_ * 10 + (c - '0');
            if (value_ > (negative_ ? 2147483648LL : 2147483647LL))
                state_ = kInvalid;
            else
                state_ = kDecimal;
            return;
        }
        state_ = kInvalid;
        return;
    case kZero:
        if (c == 'x' || c == 'X') {
            state_ = kHexStart;
            return;
        }
        state_ = kDecimal;
        Take(c);
        return;
    case kHexStart:
    case kHex: {
        const int digit = HexValue(c);
        if (digit < 0) {
            state_ = kInvalid;
            return;
        }
        value_ = value_ * 16 + digit;
        state_ = value_ > 0xFFFFFFFFLL ? kInvalid : kHex;
        return;
    }
    case kInvalid: return;
    }
}

bool TIntegerReader::Valid() const {
    return state_ == kDecimal || state_ == kZero || state_ == kHex;
}

std::int32_t TIntegerReader::Value() const {
    if (!Valid()) throw EConvertError("not a valid integer");
    if (state_ == kHex) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value_));
    return static_cast<std::int32_t>(negative_ ? -value_ : value_);
}

std::int32_t TextToInteger(std::string_view text) {
    TIntegerReader reader;
    reader.TakeAll(text);
    if (!reader.Valid()) Invalid(text);
    return reader.Value();
}

char LocaleDecimalSeparator() {
    const std::lconv* conv = std::localeconv();
    const char* point = conv ? conv->decimal_point : nullptr;
    if (!point || std::strlen(point) != 1) return '.';
    return point[0];
}

std::optional<long double> DecimalComplement(std::string_view text, char separator) {
    std::size_t i = 0;
    auto blanks = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    blanks();
    if (i < text.size() && text[i] == '+') ++i;
    std::string digits;
    long point = -1;  // digits before the separator
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (!(digits.empty() && c == '0'))
                digits += c;
            else if (point >= 0)
                digits += c;  // zeros after the separator keep their place
        } else if (c == separator && point < 0) {
            point = static_cast<long>(digits.size());
        } else {
            break;
        }
    }
    if (point < 0) point = static_cast<long>(digits.size());
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
        if (negative) exponent = -exponent;
    }
    blanks();
    if (i != text.size() || digits.find_first_not_of('0') == std::string::npos) return std::nullopt;
    // v = 0.digits × 10^(point + exponent); for v < 1 the decimals are k = size − point − exponent
    // and the integer part must be empty.
    long integer_digits = point + exponent;
    const std::size_t first = digits.find_first_not_of('0');
    if (integer_digits - static_cast<long>(first) > 0) return std::nullopt;  // v ≥ 1
    // Zeros before the point ("0.0990e1" is 0.990): dropped, so that only decimals remain.
    std::size_t integer_zeros = 0;
    if (integer_digits > 0) {
        integer_zeros = static_cast<std::size_t>(integer_digits);
        integer_digits = 0;
    }
    if (digits.size() > 200000 || integer_digits < -200000) return std::nullopt;
    // 1 − v = (10^k − D)·10^-k, D the digits after the point, padded with −integer_digits zeros.
    std::string decimals(static_cast<std::size_t>(-integer_digits), '0');
    decimals.append(digits, integer_zeros);
    // 10^k − D: nines' complement up to the last nonzero digit, ten's complement there, its
    // trailing zeros kept.
    const std::size_t last = decimals.find_last_not_of('0');
    std::string rest(decimals.size(), '0');
    for (std::size_t j = 0; j < last; ++j)
        rest[j] = static_cast<char>('0' + 9 - (decimals[j] - '0'));
    rest[last] = static_cast<char>('0' + 10 - (decimals[last] - '0'));
    const std::size_t lead = rest.find_first_not_of('0');
    if (lead == std::string::npos) return std::nullopt;
    if (lead > 4995) return 0.0L;  // below the extended range
    const std::string complement = "0." + rest.substr(lead) + "E-" + std::to_string(lead);
    return TDecimalReader('.').TakeAll(complement).Value();
}

}  // namespace chi2
