// Reading numbers: the calculator's x and df, and the decimals of every other question.
//
// Both readers look at single bytes: only the ASCII characters named here mean anything, and
// every other byte (a tab, a full-width digit or space, any UTF-8 sequence) makes the text
// invalid. Invalid texts raise EConvertError. The decimal separator is one byte, passed in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chi2 {

// Reads a decimal floating-point text:
//   blanks* [+|-] digits* [sep digits*] [(E|e) [+|-] digits*] blanks*
// where blanks are spaces, a digit or the separator must stand in the mantissa, and the
// exponent takes digits while it is below 500 (so at most 4999). The mantissa digits are
// accumulated as value·10 + digit in extended arithmetic and then scaled by the power of ten.
// Overflow of the extended range is invalid; underflow gives a subnormal value or 0.
// Leaves the caller's floating-point flags and settings as they were.
long double TextToExtended(std::string_view text, char separator);

// TextToExtended one character at a time, keeping only what the value needs (the first 21
// significant digits, the decimal scale, the exponent): a text of any length costs the same.
class TExtendedReader {
public:
    explicit TExtendedReader(char separator);
    // A reader that checks the text and keeps no value (Value() is then 0): for readers that
    // gather the value their own way. Strict, it also wants a digit in the mantissa and one in
    // an exponent that is begun ("." "+." "1e" "1E-" are no numbers), and any number of
    // exponent digits (1e99999 is a number, beyond the range).
    static TExtendedReader GrammarOnly(char separator, bool strict = false);
    void Take(char c);
    TExtendedReader& TakeAll(std::string_view text);  // every character of text, in order
    bool Valid() const;                               // the text so far is a complete number
    long double Value() const;  // the number; EConvertError where it is not valid or too large

private:
    enum State {
        kLeading,
        kSigned,
        kInteger,
        kFraction,
        kExponentStart,
        kExponent,
        kTrailing,
        kInvalid
    };
    void TakeDigit(char c, bool fraction);
    char separator_;
    bool accumulate_ = true;
    State state_ = kLeading;
    bool negative_ = false, mantissa_ = false, exponent_negative_ = false;
    bool strict_ = false, digit_ = false, exponent_marker_ = false, exponent_digit_ = false;
    long double value_ = 0.0L;
    long scale_ = 0;
    int significant_ = 0;
    long exponent_ = 0;
};

// The same texts as TExtendedReader, strictly (a digit in the mantissa, and in an exponent
// begun; any exponent's length), read to the nearest extended number (the calculator's own
// reader rounds its digits and its power of ten separately, which for large exponents can be a
// unit off): the first 40 significant digits are kept, and whether any digit after them is not
// 0, which decides every case but a tie beyond the 40th digit. For the questions beyond the
// calculator's, whose reference values are taken at the inputs' nearest extended numbers.
class TDecimalReader {
public:
    explicit TDecimalReader(char separator);
    void Take(char c);
    TDecimalReader& TakeAll(std::string_view text);
    bool Valid() const { return grammar_.Valid(); }
    long double Value() const;  // EConvertError where not valid or beyond the extended range
    // The value as mantissa·10^exponent, mantissa in [0.1, 1) to the nearest extended number
    // (0 for zero), also where the value itself is below the extended range or subnormal and
    // so keeps few of its digits. EConvertError where not valid.
    long double Mantissa(long* exponent) const;

private:
    long double DigitsRead(bool scaled) const;
    long PowerOfTen() const { return point_ + (exponent_negative_ ? -exponent_ : exponent_); }
    TExtendedReader grammar_;
    char separator_;
    bool fraction_ = false, exponent_part_ = false, negative_ = false, exponent_negative_ = false;
    std::string digits_;   // the significant digits, up to 40
    bool sticky_ = false;  // a nonzero digit after them
    long point_ = 0;       // value = 0.digits × 10^(point_ ± exponent_)
    long exponent_ = 0;
};

// Reads a 32-bit integer: blanks*, then [+|-]digits (−2147483648 to 2147483647), or one of the
// prefixes $ x X 0x 0X followed by up to FFFFFFFF in hexadecimal, taken as a 32-bit pattern
// ($FFFFFFFF is −1). Nothing may follow the digits.
std::int32_t TextToInteger(std::string_view text);

// TextToInteger one character at a time.
class TIntegerReader {
public:
    void Take(char c);
    TIntegerReader& TakeAll(std::string_view text);
    bool Valid() const;
    std::int32_t Value() const;  // EConvertError where the text is not a valid integer

private:
    enum State { kLeading, kSigned, kDecimal, kZero, kHexStart, kHex, kInvalid };
    State state_ = kLeading;
    bool negative_ = false;
    std::int64_t value_ = 0;
};

// 1 − v for a decimal text of v with 0 < v < 1 (as TextToExtended reads it, without leading
// or trailing blanks' limits), formed exactly in decimal and only then rounded, so that
// 0.999999999999999 gives 1E-15 to every digit. No value for a text that is not such a v.
std::optional<long double> DecimalComplement(std::string_view text, char separator);

// The decimal separator of the current C locale (LC_NUMERIC): "." when it has none or one of
// more than one byte.
char LocaleDecimalSeparator();

}  // namespace chi2
