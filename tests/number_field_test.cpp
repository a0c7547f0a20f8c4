// One field read with its problem (number_field.h), as the modes, the distribution window and
// the table reader all read theirs, and the English reasons they all give.
#include <string>

#include <gtest/gtest.h>

#include "number_field.h"

namespace chi2 {
namespace {

using P = TFieldProblem;

TEST(NumberField, ValueOrProblem) {
    struct TCase {
        const char* text;
        P problem;
        long double value;
    } cases[] = {
        {"3.84", P::None, 3.84L},
        {"  -2e3 ", P::None, -2000},
        {"3.6e-4951", P::None, 0x1p-16445L},  // the smallest subnormal, its digits kept
        {"1e-5000", P::None, 0},              // below the range: 0, not a fault
        {"", P::Empty, 0},
        {"   ", P::Empty, 0},
        {"abc", P::NotANumber, 0},
        {"3.8.4", P::NotANumber, 0},
        {".", P::NotANumber, 0},
        {"1e", P::NotANumber, 0},
        {"1e5000", P::TooLarge, 0},
        {"-1e99999", P::TooLarge, 0},
    };
    for (const TCase& c : cases) {
        long double value = 0;
        EXPECT_EQ(TNumberField('.').TakeAll(c.text).Read(&value), c.problem) << c.text;
        if (c.problem == P::None) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    long double value = 0;
    EXPECT_EQ(TNumberField(',').TakeAll("2,5").Read(&value), P::None);
    EXPECT_EQ(value, 2.5L);
    EXPECT_EQ(TNumberField(',').TakeAll("2.5").Read(&value), P::NotANumber);
}

// The df range: a df below it whose value reads as 0 is too small, not 0, by its digits.
TEST(NumberField, DfRange) {
    struct TCase {
        const char* text;
        P problem;
    } cases[] = {
        {"1", P::None},
        {"1e-4900", P::None},
        {"2147483647", P::None},
        {"0", P::DfNotPositive},
        {"-0", P::DfNotPositive},
        {"-3", P::DfNotPositive},
        {"9e-4901", P::DfTooSmall},
        {"1e-4960", P::DfTooSmall},
        {"2147483648", P::DfTooLarge},
    };
    for (const TCase& c : cases) {
        TNumberField field('.');
        long double df = 0;
        ASSERT_EQ(field.TakeAll(c.text).Read(&df), P::None) << c.text;
        EXPECT_EQ(CheckDf(field, df), c.problem) << c.text;
    }
}

// The reasons, with the range written from its constants.
TEST(NumberField, ReasonsInEnglish) {
    struct TCase {
        P problem;
        const char* name;
        const char* text;
    } cases[] = {
        {P::None, "x", ""},
        {P::Empty, "x", "x is empty"},
        {P::NotANumber, "df", "df is not a number"},
        {P::TooLarge, "b", "b is beyond the largest number, 1.19E4932"},
        {P::DfNotPositive, "df", "df must be greater than 0"},
        {P::DfTooSmall, "df", "df must be at least 1E-4900"},
        {P::DfTooLarge, "df", "df must be at most 2147483647"},
        {P::NotAProbability, "α", "α must be greater than 0 and less than 1"},
        {P::NotNegative, "log10 P", "log10 P must be less than 0"},
        {P::NotAboveA, "b", "b must be greater than a"},
    };
    for (const TCase& c : cases) EXPECT_EQ(FieldProblemText(c.problem, c.name), c.text);
}

}  // namespace
}  // namespace chi2
