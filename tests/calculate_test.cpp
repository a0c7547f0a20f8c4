// The calculate command on two texts: result lines, rejections, DegreesOfFreedom, errors.
#include <string>

#include <gtest/gtest.h>

#include "calculate.h"
#include "chi2/chisquare.h"

namespace chi2 {
namespace {

// Both stages, as the window runs them: the result line, or no value for a rejection.
std::optional<std::string> CalculateResultLine(std::string_view x, std::string_view df,
                                               char separator, TIntegrationStats* stats = nullptr) {
    // stats goes to the second stage alone, so a rejected input leaves the caller's object
    // untouched. Exceptions are not caught here and reach the test.
    const std::optional<TCalcInput> input = ReadCalcInput(x, df, separator);
    if (!input) return std::nullopt;
    return ComputeResultLine(*input, separator, stats);
}

struct TLineCase {
    const char* name;
    const char* x;
    const char* df;
    const char* line;  // without the five leading spaces
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TLineCase; failures then print the row's name instead of the object's bytes.
void PrintTo(const TLineCase& c, std::ostream* os) { *os << c.name; }

class CalculateLines : public testing::TestWithParam<TLineCase> {};

TEST_P(CalculateLines, ResultLine) {
    const TLineCase& c = GetParam();
    EXPECT_EQ(CalculateResultLine(c.x, c.df, '.'),
              std::optional<std::string>(std::string("     ") + c.line));
}

// The rows pair accepted spellings with what is printed: 0x10 is 16, $4 is 4, 2e counts as 2, pi
// is shown with 15 significant digits, and x changes to exponent form between 0.0001 and 1E-5.
// 1e-4940 is above zero, hence accepted, though it prints as 0. Each name becomes part of a test
// name, so it must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, CalculateLines,
    testing::Values(TLineCase{"x3_84_df1", "3.84", "1", "P(X2 < 3.84) = 0.94996"},
                    TLineCase{"blanks_around", "  3.84  ", "  1", "P(X2 < 3.84) = 0.94996"},
                    TLineCase{"x3_84_df2", "3.84", "2", "P(X2 < 3.84) = 0.85339"},
                    TLineCase{"hex_df16", "3.84", "0x10", "P(X2 < 3.84) = 0.00085"},
                    TLineCase{"x1e3", "1e3", "1", "P(X2 < 1000) = 1.00000"},
                    TLineCase{"empty_exponent", "2e", "+1", "P(X2 < 2) = 0.84270"},
                    TLineCase{"leading_separator", ".5", "001", "P(X2 < 0.5) = 0.52050"},
                    TLineCase{"dollar_df4", "0.5", "$4", "P(X2 < 0.5) = 0.02650"},
                    TLineCase{"x0_0001", "0.0001", "1", "P(X2 < 0.0001) = 0.00798"},
                    TLineCase{"x1e_5", "1E-5", "1", "P(X2 < 1E-5) = 0.00252"},
                    TLineCase{"x1_5e_7", "0.00000015", "1", "P(X2 < 1.5E-7) = 0.00031"},
                    TLineCase{"long_pi", "3.14159265358979323846", "1",
                              "P(X2 < 3.14159265358979) = 0.92368"},
                    TLineCase{"subnormal_x", "1e-4940", "1", "P(X2 < 0) = 0.00000"},
                    TLineCase{"df3211", "1", "3211", "P(X2 < 1) = 0.00000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Calculate, RejectedX) {
    // The largest long double is about 1.19e4932, so 1e4933 is out of range; 1e-4999 lies below
    // the smallest subnormal, about 3.6e-4951.
    const char* texts[] = {
        "",     "  ",  "0",     "-0",     "-1",           ".",      "3,84",   "1,000",
        "1 e3", "- 1", "3.84x", "\t3.84", "\xEF\xBC\x91", "1e5000", "1e4933", "1e-4999"};
    for (const char* x : texts) {
        EXPECT_EQ(CalculateResultLine(x, "1", '.'), std::nullopt) << '"' << x << '"';
        // A df that is invalid too changes nothing: the outcome is still a plain rejection, not an
        // exception.
        EXPECT_EQ(CalculateResultLine(x, "abc", '.'), std::nullopt) << '"' << x << '"';
    }
    // 1e4932 converts: it is the computation that fails, where the power overflows at once.
    EXPECT_THROW(CalculateResultLine("1e4932", "3000", '.'), EOverflow);
}

TEST(Calculate, RejectedDf) {
    // Leading blanks pass, as in the table above, but the trailing blank in "1 " does not.
    // 2147483648 is one above the largest int and $100000000 needs 33 bits. $FFFFFFFF fits 32 bits
    // but converts to -1, which is then refused.
    const char* texts[] = {"",           "0",   "-1", "1.0",       "1 ",        "+ 1",
                           "2147483648", "-$1", "$",  "$FFFFFFFF", "$100000000"};
    for (const char* df : texts)
        EXPECT_EQ(CalculateResultLine("3.84", df, '.'), std::nullopt) << '"' << df << '"';
}

TEST(Calculate, DegreesOfFreedomIsStoredOnceItConverts) {
    // None of the texts below converts to 7, so it marks "not written". The variable is global and
    // the steps share it: each check reads what the call before it left, so their order matters.
    DegreesOfFreedom = 7;
    // -5 would convert, so reading df at all would replace the 7.
    EXPECT_EQ(CalculateResultLine("abc", "-5", '.'), std::nullopt);
    EXPECT_EQ(DegreesOfFreedom, 7);  // x refused: df not read
    EXPECT_EQ(CalculateResultLine("3.84", "1.0", '.'), std::nullopt);
    EXPECT_EQ(DegreesOfFreedom, 7);  // df text invalid
    EXPECT_EQ(CalculateResultLine("3.84", "0", '.'), std::nullopt);
    EXPECT_EQ(DegreesOfFreedom, 0);  // converted, then refused
    EXPECT_EQ(CalculateResultLine("3.84", "$FFFFFFFF", '.'), std::nullopt);
    EXPECT_EQ(DegreesOfFreedom, -1);
    EXPECT_THROW(CalculateResultLine("1", "3212", '.'), EOverflow);
    EXPECT_EQ(DegreesOfFreedom, 3212);  // kept after a computation error
}

TEST(Calculate, ComputationErrorsPassThrough) {
    EXPECT_THROW(CalculateResultLine("1", "3212", '.'), EOverflow);
    EXPECT_THROW(CalculateResultLine("1952", "3000", '.'), EOverflow);
    // About 60 times the smallest subnormal, so near zero that the computation divides by zero.
    EXPECT_THROW(CalculateResultLine("2.2e-4949", "2", '.'), EZeroDivide);
}

TEST(Calculate, CommaSeparator) {
    EXPECT_EQ(CalculateResultLine("3,84", "1", ','), "     P(X2 < 3,84) = 0,94996");
    // The separator governs reading as well as printing: with a comma set, a full stop is refused.
    EXPECT_EQ(CalculateResultLine("3.84", "1", ','), std::nullopt);
}

TEST(Calculate, StatsOfTheComputation) {
    TIntegrationStats stats;
    CalculateResultLine("100", "100", '.', &stats);
    // The same count as row x100_df100 of the ChiSquareProb table: the caller's object reaches the
    // engine.
    EXPECT_EQ(stats.rules, 594u);
}

TEST(ErrorDisplayText, FullStopRule) {
    // The line falls by character code: a last byte above '.' gets a full stop, so '/', ':' and
    // '?' do, while '.', space, ')', '!', '-' and a line feed do not. The Japanese text ends in a
    // byte above 0x7F, which must not be compared as a negative signed char. An empty message has
    // no last byte and stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"Invalid floating point operation", "Invalid floating point operation."},
        {"ends in 7", "ends in 7."},
        {"why?", "why?."},
        {"a/", "a/."},
        {"a:", "a:."},
        {"値が不適切です", "値が不適切です."},
        {"Done.", "Done."},
        {"space ", "space "},
        {"(paren)", "(paren)"},
        {"wow!", "wow!"},
        {"dash-", "dash-"},
        {"line\n", "line\n"},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(ErrorDisplayText(message), shown) << message;
}

}  // namespace
}  // namespace chi2
