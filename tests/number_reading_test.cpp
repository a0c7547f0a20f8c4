// Reading numbers (number_reading.h): exact values and exact acceptance.
#include <cctype>
#include <cfenv>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "chi2/errors.h"
#include "number_reading.h"
#include "row_names.h"

namespace chi2 {
namespace {

// One row of the acceptance table: a text that must be read with "." as separator, and the exact
// extended number it must give.
struct TTextCase {
    const char* text;
    long double value;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. A failing row then shows its text in quotes, which makes leading and trailing
// spaces visible.
void PrintTo(const TTextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TextToExtendedAccepts : public testing::TestWithParam<TTextCase> {};

TEST_P(TextToExtendedAccepts, Value) {
    const TTextCase& c = GetParam();
    const long double v = TextToExtended(c.text, '.');
    EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    // Equality alone takes -0 for 0, so the sign is compared separately; the row "-0" depends on
    // it.
    EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << '"' << c.text << '"';
}

// The grammar is lenient: spaces on both sides, a point without digits (0) and an exponent left
// unfinished ("2e-" is 2) all pass. A value below the range, as 1e-4999, reads as 0 without an
// error. In the last row the 1 stands in the 54th decimal place, which e54 moves back to exactly
// 1.
INSTANTIATE_TEST_SUITE_P(
    Table, TextToExtendedAccepts,
    testing::Values(TTextCase{"3.84", 3.84L}, TTextCase{"  3.84  ", 3.84L}, TTextCase{"5.", 5},
                    TTextCase{".5", 0.5L}, TTextCase{".", 0}, TTextCase{"+.", 0},
                    TTextCase{"-0", -0.0L}, TTextCase{"-1", -1}, TTextCase{"+2.5e+2", 250},
                    TTextCase{"2e", 2}, TTextCase{"2e-", 2}, TTextCase{"2E3", 2000},
                    TTextCase{"1e0004", 10000}, TTextCase{"0.0001", 0.0001L},
                    TTextCase{"1e-4999", 0}, TTextCase{"007", 7}, TTextCase{"1e3", 1000},
                    TTextCase{"0.000000000000000000000000000000000000000000000000000001e54", 1}),
    TextRowName<TTextCase>);

TEST(TextToExtended, ExtremesOfTheRange) {
    // The quotient is compared because an absolute tolerance means nothing at this size; 1e-18 is
    // some nine times the spacing of extended numbers at 1.
    EXPECT_NEAR(TextToExtended("1e4932", '.') / 1e4932L, 1.0L, 1e-18L);
    // Between the smallest normal number, about 3.4e-4932, and the smallest subnormal, about
    // 3.6e-4951, a text keeps a value above 0 and is not flushed to it.
    const long double sub = TextToExtended("1e-4940", '.');
    EXPECT_GT(sub, 0.0L);
    EXPECT_LT(sub, __LDBL_MIN__);
    EXPECT_EQ(TextToExtended("3.6e-4951", '.'), __LDBL_DENORM_MIN__);
    // Thousands of digits neither overflow on the way nor lose the value.
    EXPECT_EQ(TextToExtended("1." + std::string(10000, '0'), '.'), 1.0L);
    EXPECT_EQ(TextToExtended(std::string(3000, '0') + "42", '.'), 42.0L);
    EXPECT_NEAR(TextToExtended("0." + std::string(4000, '3') + "e1", '.'), 10.0L / 3, 1e-17L);
    // The digits alone are 1e-4951, which rounds to 0, and 1e4999 alone is beyond the range; only
    // their combined exponent, -4951 + 4999 = 48, gives the value. A reader that scales in two
    // separate steps fails here.
    EXPECT_EQ(TextToExtended("0." + std::string(4950, '0') + "1e4999", '.'), 1e48L);
}

// Malformed texts and values too large throw the same exception. Only spaces may surround a
// number, so a tab or a line feed is refused, and so is a comma, even as a thousands separator,
// while "." is the separator.
TEST(TextToExtended, Rejections) {
    const char* invalid[] = {"",
                             "   ",
                             "+",
                             "-",
                             "e5",
                             "1 e3",
                             "- 1",
                             "3.84x",
                             "\t3.84",
                             "3,84",
                             "1,000",
                             "\xEF\xBC\x91" /* full-width 1 */,
                             "\xE3\x80\x80"
                             "1" /* full-width space */,
                             "1e5000",
                             "1e49999",
                             "1e4933",
                             "2e++3",
                             "1..2",
                             "inf",
                             "nan",
                             "0x10",
                             "1e3.5",
                             "3.84\n"};
    for (const char* text : invalid)
        EXPECT_THROW(TextToExtended(text, '.'), EConvertError) << '"' << text << '"';
}

// The separator given replaces the point and is not accepted beside it.
TEST(TextToExtended, SeparatorIsAParameter) {
    EXPECT_EQ(TextToExtended("3,84", ','), 3.84L);
    EXPECT_THROW(TextToExtended("3.84", ','), EConvertError);
}

TEST(TextToExtended, LeavesFlagsAndSettingsAlone) {
    // The flags are sticky, so they are cleared first; otherwise one raised by earlier code would
    // fail the check below. One text too large and one too small then cover both ends of the
    // range.
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_THROW(TextToExtended("1e4933", '.'), EConvertError);
    TextToExtended("1e-4990", '.');
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

// Random texts against the C library's correctly rounded strtold: a few units in the last place.
TEST(TextToExtended, WithinFourUlpsOfStrtold) {
    std::mt19937_64 rng(20261215);
    std::uniform_int_distribution<int> digit(0, 9), length(1, 30), exponent(-4950, 4930);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // There are 0 to 11 digits before the point and 1 to 30 after it, so a text may begin with
        // the point but has at least one digit.
        const int integer_digits = length(rng) % 12, fraction_digits = length(rng);
        for (int k = 0; k < integer_digits; ++k) text += char('0' + digit(rng));
        text += '.';
        for (int k = 0; k < fraction_digits; ++k) text += char('0' + digit(rng));
        if (i % 2) {
            text += 'e';
            // Even rounds have no exponent. Of the odd ones, half take it from the whole range and
            // half divide it by 100, which leaves -49 to 49, so that ordinary sizes are tried as
            // well.
            text += std::to_string(exponent(rng) / (i % 4 == 1 ? 1 : 100));
        }
        const long double expected = std::strtold(text.c_str(), nullptr);
        // Infinity is skipped because the reader throws there. Zero and subnormals are skipped
        // too, so the bound is applied to normal numbers only.
        if (std::isinf(expected) || expected < __LDBL_MIN__) continue;
        const long double got = TextToExtended(text, '.');
        // The distance to the next number above is one unit in the last place at this size: near 1
        // it is 2^-63, so about 4.3e-19 is allowed.
        EXPECT_LE(std::fabs(got - expected), 4 * (std::nextafter(expected, HUGE_VALL) - expected))
            << text;
    }
}

struct TIntCase {
    const char* text;
    std::int32_t value;
};

void PrintTo(const TIntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TextToIntegerAccepts : public testing::TestWithParam<TIntCase> {};

TEST_P(TextToIntegerAccepts, Value) {
    EXPECT_EQ(TextToInteger(GetParam().text), GetParam().value) << GetParam().text;
}

// Hexadecimal, after "$", "x" or "0x" in either case, fills all 32 bits and wraps to negative:
// $FFFFFFFF is -1. Leading zeros do not count towards its length, so twelve digits can still be 1.
INSTANTIATE_TEST_SUITE_P(
    Table, TextToIntegerAccepts,
    testing::Values(TIntCase{"1", 1}, TIntCase{"  1", 1}, TIntCase{"+1", 1}, TIntCase{"001", 1},
                    TIntCase{"-5", -5}, TIntCase{"0x10", 16}, TIntCase{"0X1f", 31},
                    TIntCase{"$4", 4}, TIntCase{"x10", 16}, TIntCase{"X10", 16},
                    TIntCase{"$FFFFFFFF", -1}, TIntCase{"$80000000", INT32_MIN},
                    TIntCase{"$000000000001", 1}, TIntCase{"2147483647", INT32_MAX},
                    TIntCase{"-2147483648", INT32_MIN}, TIntCase{"-0", 0}),
    TextRowName<TIntCase>);

// Leading spaces are accepted but trailing ones are not, unlike in TextToExtended. A sign cannot
// be combined with a hexadecimal prefix, and 2147483648 is refused in decimal although the same
// bits pass as $80000000.
TEST(TextToInteger, Rejections) {
    const char* invalid[] = {"",    "  ",          "+",          "-",
                             "$",   "0x",          "x",          "1.0",
                             "1 ",  "+ 1",         "2147483648", "-2147483649",
                             "-$1", "+0x1",        "$100000000", "99999999999999999999",
                             "1e3", "$G",          "\t1",        "0x-1",
                             "1,0", "\xEF\xBC\x91"};
    for (const char* text : invalid)
        EXPECT_THROW(TextToInteger(text), EConvertError) << '"' << text << '"';
}

// The modes' reader gives the nearest extended number, as glibc's strtold does (which rounds
// correctly), also where the calculator's reader is a unit off, and keeps its grammar.
TEST(DecimalReader, NearestExtendedNumber) {
    const char* texts[] = {"3.84",
                           "9.784432522742784E-603",
                           "1.1689264114573E-200",
                           "1e-4950",
                           "3.6e-4951",
                           "1.18e4932",
                           "0.1000000000000000000000000000000000000000000001",
                           "123456789012345678901234567890123456789012345678901234567890",
                           "-0.5",
                           "  2.5e+3  ",
                           "0.000000000000000000000000000012345678901234567890123"};
    // Equality is exact, without a tolerance. The row with spaces can be compared because strtold
    // skips leading blanks and stops at trailing ones.
    for (const char* text : texts)
        EXPECT_EQ(TDecimalReader('.').TakeAll(text).Value(), std::strtold(text, nullptr)) << text;
    EXPECT_EQ(TDecimalReader(',').TakeAll("2,5").Value(), 2.5L);
    // A digit in the mantissa and in an exponent begun: "." is a missing value, "1e" a number
    // cut short, though the calculator's own reader takes them as 0 and 1.
    for (const char* text : {"", "-", "1.2.3", "1 2", "x", "2,5", "\t1", ".", "+.", "-.", " . ",
                             "1e", "1e+", "1E-", "1e ", ".e5", "e5"})
        EXPECT_FALSE(TDecimalReader('.').TakeAll(text).Valid()) << text;
    for (const char* text : {"1.", ".5", "-.5", "1e5 ", "+1.E-2"})
        EXPECT_EQ(TDecimalReader('.').TakeAll(text).Value(), std::strtold(text, nullptr)) << text;
    // An exponent of any length is a number, one beyond the range (or below it: 0).
    for (const char* text : {"9E4999", "1e5000", "1e99999", "1e123456789012"})
        EXPECT_THROW(TDecimalReader('.').TakeAll(text).Value(), EConvertError) << text;
    EXPECT_EQ(TDecimalReader('.').TakeAll("1e-99999").Value(), 0);
    // Mantissa keeps what Value would lose to underflow: -2.5e-99999 comes back as -0.25 with the
    // exponent -99998, the same number with its point moved one place.
    long exponent = 0;
    EXPECT_EQ(TDecimalReader('.').TakeAll("-2.5e-99999").Mantissa(&exponent), -0.25L);
    EXPECT_EQ(exponent, -99998);
    // TExtendedReader keeps the lenient grammar, so the same "." and an unfinished exponent that
    // TDecimalReader refuses are valid here.
    EXPECT_TRUE(TExtendedReader('.').TakeAll(".").Valid());
    EXPECT_EQ(TExtendedReader('.').TakeAll("2e").Value(), 2);
}

// 1 − v from the decimal digits: what the quantiles take for P above 1/2.
TEST(DecimalComplement, FromTheDigits) {
    // Subtracting in long double would spoil the first row: 0.999999999999999 is rounded by up to
    // 2^-65, about 2.7e-20, which is some 3e-5 of the result 1e-15. Only values strictly between 0
    // and 1 have a complement here, judged after the exponent is applied: 0.10e1 is 1 and gives
    // none.
    struct TCase {
        const char* text;
        char separator;
        const char* want;  // strtold of this text, or nullptr for no value
    } cases[] = {
        {"0.999999999999999", '.', "1e-15"},
        {"0.95", '.', "0.05"},
        {"0.5", '.', "0.5"},
        {"9.5E-1", '.', "0.05"},
        {"0,75", ',', "0.25"},
        {" +0.9 ", '.', "0.1"},
        {"0.12345678901234567890123", '.', "0.87654321098765432109877"},
        // zeros before the point once the exponent has moved it (a crash found by fuzzing)
        {"0.0990e1", '.', "0.01"},
        {".0990e+1", '.', "0.01"},
        {"000.000990e3", '.', "0.01"},
        {"0.00999e2", '.', "0.001"},
        {"0.099e1", '.', "0.01"},
        {"1", '.', nullptr},
        {"0", '.', nullptr},
        {"1.5", '.', nullptr},
        {"0.10e1", '.', nullptr},
        {"0.0100e2", '.', nullptr},
        {"-0.5", '.', nullptr},
        {"x", '.', nullptr},
    };
    for (const TCase& c : cases) {
        const std::optional<long double> got = DecimalComplement(c.text, c.separator);
        if (!c.want) {
            EXPECT_FALSE(got) << c.text;
        } else {
            // ASSERT leaves the test at once, so an empty optional is not dereferenced on the next
            // line.
            ASSERT_TRUE(got) << c.text;
            EXPECT_EQ(*got, std::strtold(c.want, nullptr)) << c.text;
        }
    }
}

}  // namespace
}  // namespace chi2
