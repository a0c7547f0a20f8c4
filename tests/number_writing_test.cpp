// Writing numbers (number_writing.h): the calculator's formats, probabilities to any depth,
// texts that read back to the same value; exact strings.
#include <quadmath.h>

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "chi2/closed_form_tails.h"
#include "number_reading.h"
#include "number_writing.h"
#include "row_names.h"

namespace chi2 {
namespace {

struct TFormatCase {
    long double value;
    const char* text;
};

void PrintTo(const TFormatCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class GeneralFormat : public testing::TestWithParam<TFormatCase> {};
TEST_P(GeneralFormat, FifteenDigits) {
    EXPECT_EQ(FormatGeneral(GetParam().value, 15, '.'), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(
    Table, GeneralFormat,
    testing::Values(TFormatCase{3.84L, "3.84"}, TFormatCase{1000, "1000"},
                    TFormatCase{1.50L, "1.5"}, TFormatCase{0.0001L, "0.0001"},
                    TFormatCase{0.00001L, "1E-5"}, TFormatCase{0.00000015L, "1.5E-7"},
                    TFormatCase{1e15L, "1E15"}, TFormatCase{1e100L, "1E100"},
                    TFormatCase{999999999999999, "999999999999999"},
                    TFormatCase{9999999999999999, "1E16"},
                    TFormatCase{3.14159265358979323846L, "3.14159265358979"},
                    TFormatCase{0.5L, "0.5"}, TFormatCase{0, "0"}, TFormatCase{-0.0L, "0"},
                    TFormatCase{-2.25L, "-2.25"}, TFormatCase{123456.789L, "123456.789"},
                    TFormatCase{1e-4940L, "0"}, TFormatCase{1e4932L, "1E4932"},
                    TFormatCase{0.00012L, "0.00012"}, TFormatCase{2.5e-300L, "2.5E-300"}),
    ValueRowName<TFormatCase>);

class FixedFormat : public testing::TestWithParam<TFormatCase> {};
TEST_P(FixedFormat, NineDigitsFiveDecimals) {
    EXPECT_EQ(FormatFixed(GetParam().value, 9, 5, '.'), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(
    Table, FixedFormat,
    testing::Values(TFormatCase{0.949956478751295L, "0.94996"},
                    TFormatCase{0.0264990211607439L, "0.02650"}, TFormatCase{0.999995L, "1.00000"},
                    TFormatCase{1.0000049999L, "1.00000"}, TFormatCase{0, "0.00000"},
                    TFormatCase{0.0000049999L, "0.00000"}, TFormatCase{0.0000050001L, "0.00001"},
                    TFormatCase{0.000847954047L, "0.00085"}, TFormatCase{1, "1.00000"},
                    TFormatCase{12.345678L, "12.34568"}, TFormatCase{12345.6789L, "12345.67890"},
                    TFormatCase{123456789.4L, "123456789.00000"}, TFormatCase{999999999.6L, "1E9"},
                    TFormatCase{-0.5L, "-0.50000"}, TFormatCase{-0.000001L, "0.00000"},
                    TFormatCase{1e-4935L, "0.00000"}, TFormatCase{0.100005L, "0.10001"}),
    ValueRowName<TFormatCase>);

TEST(Formats, SeparatorIsAParameter) {
    EXPECT_EQ(FormatGeneral(3.84L, 15, ','), "3,84");
    EXPECT_EQ(FormatFixed(0.949956L, 9, 5, ','), "0,94996");
    EXPECT_EQ(FormatGeneral(1.5e-7L, 15, ','), "1,5E-7");
}

TEST(Formats, EighteenDigitsFirstThenHalfUp) {
    // 0.4999999999999999999 rounds to 0.500000000000000000 at 18 digits, then up at 0 decimals.
    const TDecimalDigits d = SignificantDigits(0.4999999999999999999L, 1);
    EXPECT_EQ(d.digits, "5");
    EXPECT_EQ(SignificantDigits(9.96L, 2).digits, "1");
    EXPECT_EQ(SignificantDigits(9.96L, 2).exponent, 2);
    EXPECT_EQ(SignificantDigits(0.00012L, 18).exponent, -3);
    EXPECT_TRUE(SignificantDigits(0.4L, 0).digits.empty());
    EXPECT_TRUE(SignificantDigits(0.4L, -1).digits.empty());
}

// The modes' numbers are rounded once, from the value and, where known, its next bits: the
// calculator's rule (18 digits, then half up) moves a value a hair below a midpoint onto it.
TEST(Formats, ModesRoundOnceFromThePair) {
    // The nearest extended number to 1.000000000000005 lies 1.5·10^-20 above it (mpmath);
    // a low part of ∓4·10^-20 moves the pair to either side.
    const long double half_up = 1.000000000000005L;
    struct TCase {
        long double value, lo;
        const char* text;
    } cases[] = {
        {half_up, 0, "1.00000000000001"},
        {half_up, -4e-20L, "1"},
        {half_up, 4e-20L, "1.00000000000001"},
        {-half_up, 4e-20L, "-1"},  // the low part of a negative pair counts against it
        {1.32751315434002499551e-9L, 0, "1.32751315434002E-9"},
        {0.5L, 0, "0.5"},
        {9.9999999999999999L, 0, "10"},
        {0.000123456789012345678L, 0, "0.000123456789012346"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FormatNumber(c.value, '.', 15, c.lo), c.text)
            << static_cast<double>(c.value) << " " << static_cast<double>(c.lo);
    // The calculator's own line keeps its rule.
    EXPECT_EQ(FormatGeneral(1.32751315434002499551e-9L, 15, '.'), "1.32751315434003E-9");
    // An exact tie rounds half up, as before (not to even).
    EXPECT_EQ(FormatNumber(2.5L, '.', 1), "3");
    EXPECT_EQ(FormatNumber(0.125L, '.', 2), "0.13");
}

const __float128 kLn10 =
    strtoflt128("2.302585092994045684017991454684364207601101488628772976", nullptr);

// A probability below the extended range with its logarithm to more than extended precision.
TProbability Exactly(__float128 log) {
    const long double hi = static_cast<long double>(log);
    return {0, hi, static_cast<long double>(log - hi)};
}

// Probabilities as the window writes them: exact strings.
TEST(ProbabilityText, Formats) {
    const long double ln10 = std::log(10.0L);
    struct TCase {
        TProbability p;
        int digits;
        const char* value;
        const char* log10;
    } cases[] = {
        {{0.05L, std::log(0.05L), 0}, 15, "0.05", ""},
        {{0.0500435212487051L, 0, 0}, 6, "0.0500435", ""},
        {{1e-301L, -301 * ln10, 0}, 15, "1E-301", "-301"},
        {{1e-299L, -299 * ln10, 0}, 15, "1E-299", ""},
        {{0, -10000 * ln10 + std::log(2.0L), 0}, 15, "2E-10000", "-9999.69897000434"},
        {{0, -10000 * ln10 + std::log(2.0L), 0}, 3, "2E-10000", "-9999.69897000434"},
        {Exactly(-9999 * kLn10 - static_cast<__float128>(1e-22L)), 15, "1E-9999",
         "-9999"},  // 9.99999999999999999…E-10000
        {{0, -std::numeric_limits<long double>::infinity(), 0}, 15, "0", ""},
        {{std::numeric_limits<long double>::infinity(),
          std::numeric_limits<long double>::infinity(), 0},
         15,
         "inf",
         ""},
        // Beyond 10^-(10^15) only the log10: x = 10^20 with 1 df (mpmath: log10 Q =
        // −21714724095162591393.4); and x = 10^500, far beyond a long's exponents.
        {ChiSquareUpperTail(1e20L, 1), 15, "0", "-2.17147240951626E19"},
        {ChiSquareUpperTail(1e500L, 1), 15, "0", "-2.17147240951626E499"},
        // Up to the top of the range, where the pairs' splitting of ln P would overflow:
        // Q(df 4) at 10^4930 is (1 + x/2)·e^(−x/2), log10 −x/(2 ln 10) to 15 digits.
        {ChiSquareUpperTail(1e4930L, 4), 15, "0", "-2.17147240951626E4929"},
        {ChiSquareUpperTail(1.18e4932L, 4), 15, "0", "-2.56233744322919E4931"},
        // A density above the range, from its logarithm: e^11400.
        {{std::numeric_limits<long double>::infinity(), 11400, 0}, 15, "9.05928029692312E4950", ""},
    };
    for (const TCase& c : cases) {
        const TProbabilityText text = FormatProbability(c.p, '.', c.digits);
        EXPECT_EQ(text.value, c.value);
        EXPECT_EQ(text.log10, std::string(c.log10));
    }
    // The separator of the locale.
    EXPECT_EQ(FormatProbability({0.25L, std::log(0.25L), 0}, ',').value, "0,25");
    // Plain numbers, also subnormal ones, which keep the digits they have.
    EXPECT_EQ(FormatNumber(LDBL_TRUE_MIN, ',', 2), "3,6E-4951");
    EXPECT_EQ(FormatNumber(2e-4937L, '.'),
              "2.00000000000002E-4937");  // the subnormal read, exactly
    EXPECT_EQ(FormatNumber(1.5L, '.'), "1.5");
    EXPECT_EQ(FormatNumber(-std::numeric_limits<long double>::infinity(), '.'), "-inf");
    // An upper tail far below the range keeps 15 digits: Q(df 2) = e^(−x/2) at x = 30000.
    const TProbabilityText deep = FormatProbability(ChiSquareUpperTail(30000, 2), '.');
    EXPECT_EQ(deep.value, "3.82623333645026E-6515");
    EXPECT_EQ(deep.log10, "-6514.41722854878");
}

// A test's statistic goes to the distribution page as text: every digit must come back, or
// the p-value there differs from the test's in its last digits.
TEST(ProbabilityText, RoundTripNumberReadsBackExactly) {
    const struct {
        long double value;
        const char* text;  // with a comma as separator
    } cases[] = {
        {3.84L, "3,84"},
        {1e-5L, "1E-5"},
        {1e300L, "1E300"},
        {2.0L / 3, "0,6666666666666666667"},
        {1940.1234567890123456789L, "1940,1234567890123457"},
        {0x1.fffffffffffffffep+16383L, "1,189731495357231765E4932"},
        {0x1p-16445L, "3,64519953188247E-4951"},
    };
    for (const auto& c : cases) {
        const std::string text = chi2::RoundTripNumber(c.value, ',');
        EXPECT_EQ(text, c.text);
        chi2::TDecimalReader reader(',');
        EXPECT_NO_THROW(EXPECT_EQ(reader.TakeAll(text).Value(), c.value) << text) << text;
    }
}

}  // namespace
}  // namespace chi2
