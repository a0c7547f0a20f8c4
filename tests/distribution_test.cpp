// The distribution window's numbers without the window: its fields read and checked, the
// values it shows (as the texts it shows) against mpmath's reference values in
// tests/data/chisquare_reference.tsv (made by scripts/make_reference.py; its header says how),
// the picture's stretch and ticks.
#include <quadmath.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "axis_ticks.h"
#include "density_curve.h"
#include "distribution.h"
#include "chi2/errors.h"
#include "numconv.h"
#include "probability_text.h"
#include "reference_file.h"
#include "chi2/closed_form_tails.h"

namespace chi2 {
namespace {

using Q = TDistributionQuestion;
using N = TResultName;

// A decimal text as m·10^e with m in [1, 10): also beyond the extended range.
struct TDecimal {
    long double mantissa = 0;
    long exponent = 0;
};
TDecimal Decimal(const std::string& text) {
    const std::size_t e = text.find_first_of("eE");
    TDecimal d;
    d.mantissa = std::strtold(text.substr(0, e).c_str(), nullptr);
    if (e != std::string::npos) d.exponent = std::stol(text.substr(e + 1));
    if (d.mantissa == 0) return d;
    while (std::fabs(d.mantissa) >= 10) { d.mantissa /= 10; ++d.exponent; }
    while (std::fabs(d.mantissa) < 1) { d.mantissa *= 10; --d.exponent; }
    return d;
}

// Relative difference of two decimal texts.
long double RelativeDifference(const std::string& shown, const std::string& reference) {
    TDecimal a = Decimal(shown), b = Decimal(reference);
    if (b.mantissa == 0) return a.mantissa == 0 ? 0 : 1;
    const long shift = a.exponent - b.exponent;
    if (std::labs(shift) > 1) return 1;
    return std::fabs(a.mantissa * std::pow(10.0L, shift) - b.mantissa) / std::fabs(b.mantissa);
}

TDistributionResults Compute(Q question, TDistributionTexts texts, int samples = 2) {
    const TDistributionCheck check = ReadDistributionInput(question, texts, '.');
    if (!check.input) throw std::runtime_error("input refused");
    return ComputeDistribution(*check.input, nullptr, samples);
}

// Every lower and upper tail, density and critical value of the reference file, as the window
// shows it: 15 digits within a unit of the last (5·10^-15 for the rounding, the rest for the
// computation), the log10 beside the tiny ones to 14 digits.
TEST(DistributionReference, ShownValuesMatchMpmath) {
    const std::vector<TRow> rows = ReadReference();
    ASSERT_GT(rows.size(), 4000u);
    int checked = 0, with_log = 0, below_1e300 = 0, df_million = 0;
    for (const TRow& row : rows) {
        Q question;
        TResultName name;
        TDistributionTexts texts;
        texts.df = row.op[1];
        if (row.mode == "lower" || row.mode == "upper" || row.mode == "density") {
            question = row.mode == "lower" ? Q::Lower : Q::Upper;
            name = row.mode == "lower" ? N::LowerTail : row.mode == "upper" ? N::UpperTail : N::Density;
            texts.x = row.op[0];
        } else if (row.mode == "quantile" || row.mode == "quantile-upper") {
            question = row.mode == "quantile" ? Q::LowerQuantile : Q::UpperQuantile;
            name = row.mode == "quantile" ? N::LeftCritical : N::RightCritical;
            texts.alpha = row.op[0];
        } else {
            continue;
        }
        SCOPED_TRACE("line " + std::to_string(row.line) + ": " + row.mode + " " + row.op[0] + " " + row.op[1]);
        const TDistributionResults r = Compute(question, texts);
        const TResultLine* line = LineOf(r, name);
        ASSERT_NE(line, nullptr);
        if (line->probability) {
            const TProbabilityText text = FormatProbability(line->value, '.');
            EXPECT_LE(RelativeDifference(text.value, row.value), 1e-14L) << text.value << " vs " << row.value;
            const long double log10 = std::strtold(row.log10.c_str(), nullptr);
            if (log10 < -300.5L) {
                ASSERT_FALSE(text.log10.empty());
                EXPECT_LE(std::fabs(std::strtold(text.log10.c_str(), nullptr) / log10 - 1), 1e-14L) << text.log10;
                ++with_log;
                below_1e300 += row.mode == "upper";
            } else if (log10 > -299.5L) {
                EXPECT_TRUE(text.log10.empty()) << text.log10;
            }
        } else {
            const long double shown = std::strtold(FormatGeneral(line->value.value, 15, '.').c_str(), nullptr);
            EXPECT_LE(std::fabs(shown / std::strtold(row.value.c_str(), nullptr) - 1), 1e-14L) << shown;
        }
        df_million += row.op[1] == "1000000";
        ++checked;
    }
    EXPECT_GT(checked, 4900);
    EXPECT_GT(with_log, 100);
    EXPECT_GT(below_1e300, 10);
    EXPECT_GT(df_million, 20);
}

// The two-sided pair is the left and right critical values of α/2; its shaded area is α.
TEST(DistributionQuestions, TwoSidedPairIsHalfAlphaInEachTail) {
    const TDistributionResults pair = Compute(Q::TwoSided, {"7", "", "", "", "0.05"});
    const TDistributionResults left = Compute(Q::LowerQuantile, {"7", "", "", "", "0.025"});
    const TDistributionResults right = Compute(Q::UpperQuantile, {"7", "", "", "", "0.025"});
    EXPECT_EQ(LineOf(pair, N::TwoSidedLower)->value.value, LineOf(left, N::LeftCritical)->value.value);
    EXPECT_EQ(LineOf(pair, N::TwoSidedUpper)->value.value, LineOf(right, N::RightCritical)->value.value);
    EXPECT_NEAR(static_cast<double>(pair.shaded.value), 0.05, 1e-17);
    ASSERT_EQ(pair.shades.size(), 2u);
    EXPECT_EQ(pair.shades[0].to, pair.markers[0]);
    EXPECT_EQ(pair.shades[1].from, pair.markers[1]);
}

// Each question's own answer first; the critical values for α with the right tail first.
TEST(DistributionQuestions, LinesInOrder) {
    struct TCase {
        Q question;
        TDistributionTexts texts;
        std::vector<TResultName> names;
    } cases[] = {
        {Q::Upper, {"3", "2"}, {N::UpperTail, N::LowerTail, N::Density, N::Mean, N::Variance, N::Mode}},
        {Q::Lower, {"3", "2"}, {N::LowerTail, N::UpperTail, N::Density, N::Mean, N::Variance, N::Mode}},
        {Q::Between, {"3", "", "1", "4"},
         {N::Between, N::LowerOfA, N::UpperOfB, N::DensityOfA, N::DensityOfB, N::Mean, N::Variance, N::Mode}},
        {Q::UpperQuantile, {"3", "", "", "", "0.05"},
         {N::RightCritical, N::LeftCritical, N::TwoSidedLower, N::TwoSidedUpper, N::UpperTail, N::LowerTail,
          N::Density, N::Mean, N::Variance, N::Mode}},
        {Q::LowerQuantile, {"3", "", "", "", "0.05"},
         {N::LeftCritical, N::RightCritical, N::TwoSidedLower, N::TwoSidedUpper, N::LowerTail, N::UpperTail,
          N::Density, N::Mean, N::Variance, N::Mode}},
        {Q::TwoSided, {"3", "", "", "", "0.05"},
         {N::TwoSidedLower, N::TwoSidedUpper, N::RightCritical, N::LeftCritical, N::LowerOfLower,
          N::UpperOfUpper, N::DensityOfLower, N::DensityOfUpper, N::Mean, N::Variance, N::Mode}},
    };
    for (const TCase& c : cases) {
        const TDistributionResults r = Compute(c.question, c.texts);
        std::vector<TResultName> names;
        for (const TResultLine& line : r.lines) names.push_back(line.name);
        EXPECT_EQ(names, c.names) << static_cast<int>(c.question);
    }
    // Mean, variance and mode of df 3 and of df 1.5 (the mode at 0 below 2 df).
    const TDistributionResults three = Compute(Q::Upper, {"3", "2"});
    EXPECT_EQ(LineOf(three, N::Variance)->value.value, 6);
    EXPECT_EQ(LineOf(three, N::Mode)->value.value, 1);
    EXPECT_EQ(LineOf(Compute(Q::Upper, {"1.5", "2"}), N::Mode)->value.value, 0);
}

// What each field refuses, and what it takes.
TEST(DistributionInput, FieldProblems) {
    using P = TFieldProblem;
    struct TCase {
        Q question;
        TDistributionTexts texts;
        P df, x, a, b, alpha;
    } cases[] = {
        {Q::Upper, {"1", "3.84"}, P::None, P::None, P::None, P::None, P::None},
        {Q::Upper, {"", "  "}, P::Empty, P::Empty, P::None, P::None, P::None},
        {Q::Upper, {"abc", "3.8.4"}, P::NotANumber, P::NotANumber, P::None, P::None, P::None},
        {Q::Upper, {"0", "-5"}, P::DfNotPositive, P::None, P::None, P::None, P::None},  // x ≤ 0 is answered
        {Q::Upper, {"-2", "1e4999"}, P::DfNotPositive, P::TooLarge, P::None, P::None, P::None},
        {Q::Upper, {"1e-4901", "1"}, P::DfTooSmall, P::None, P::None, P::None, P::None},
        {Q::Upper, {"2147483648", "1"}, P::DfTooLarge, P::None, P::None, P::None, P::None},
        {Q::Upper, {"2147483647", "1"}, P::None, P::None, P::None, P::None, P::None},
        {Q::Upper, {"0.5", "", "x", "y", "z"}, P::None, P::Empty, P::None, P::None, P::None},  // unused fields unread
        {Q::Between, {"2", "", "3", "3"}, P::None, P::None, P::None, P::NotAboveA, P::None},
        {Q::Between, {"2", "", "3", "1"}, P::None, P::None, P::None, P::NotAboveA, P::None},
        {Q::Between, {"2", "", "", "1"}, P::None, P::None, P::Empty, P::None, P::None},
        {Q::UpperQuantile, {"2", "", "", "", "1"}, P::None, P::None, P::None, P::None, P::NotAProbability},
        {Q::UpperQuantile, {"2", "", "", "", "0"}, P::None, P::None, P::None, P::None, P::NotAProbability},
        {Q::UpperQuantile, {"2", "", "", "", "-0.1"}, P::None, P::None, P::None, P::None, P::NotAProbability},
        {Q::LowerQuantile, {"2", "", "", "", "1.5"}, P::None, P::None, P::None, P::None, P::NotAProbability},
        {Q::TwoSided, {"2", "", "", "", "1e-4990"}, P::None, P::None, P::None, P::None, P::None},
    };
    for (const TCase& c : cases) {
        const TDistributionCheck check = ReadDistributionInput(c.question, c.texts, '.');
        SCOPED_TRACE(c.texts.df + " | " + c.texts.x + " | " + c.texts.a + " | " + c.texts.b + " | " + c.texts.alpha);
        EXPECT_EQ(check.df, c.df);
        EXPECT_EQ(check.x, c.x);
        EXPECT_EQ(check.a, c.a);
        EXPECT_EQ(check.b, c.b);
        EXPECT_EQ(check.alpha, c.alpha);
        EXPECT_EQ(check.input.has_value(), c.df == P::None && c.x == P::None && c.a == P::None &&
                                               c.b == P::None && c.alpha == P::None);
    }
    // The locale's separator.
    const TDistributionCheck comma = ReadDistributionInput(Q::Upper, {"1", "3,84"}, ',');
    ASSERT_TRUE(comma.input);
    EXPECT_EQ(comma.input->x, 3.84L);
    EXPECT_EQ(ReadDistributionInput(Q::Upper, {"1", "3.84"}, ',').x, TFieldProblem::NotANumber);
}

// α beyond the extended range and 1 − α near 1, from their digits.
TEST(DistributionQuestions, ExtremeAlpha) {
    // df 2: P(X2 ≥ x) = e^(−x/2), so the critical value for 10^-4990 is 9980·ln 10.
    const TDistributionResults far = Compute(Q::UpperQuantile, {"2", "", "", "", "1e-4990"});
    EXPECT_NEAR(static_cast<double>(LineOf(far, N::RightCritical)->value.value / (9980 * std::log(10.0L)) - 1), 0, 1e-17);
    // and its lower-tail x, 1 − e^(−x/2) = 10^-4990, lies below the extended range.
    EXPECT_EQ(LineOf(far, N::LeftCritical)->beyond, -1);
    EXPECT_EQ(LineOf(far, N::RightCritical)->beyond, 0);
    // For tiny df even the upper critical value lies below the range (the whole distribution
    // crowds at 0); the tails beside it are the ones asked for, not computed at a bound.
    const TDistributionResults tiny = Compute(Q::UpperQuantile, {"1e-6", "", "", "", "0.05"});
    EXPECT_EQ(LineOf(tiny, N::RightCritical)->beyond, -1);
    EXPECT_EQ(LineOf(tiny, N::UpperTail)->value.value, 0.05L);
    EXPECT_EQ(LineOf(tiny, N::LowerTail)->value.value, 0.95L);
    EXPECT_EQ(tiny.shaded.value, 0.05L);
    EXPECT_TRUE(std::isnan(tiny.markers[0]));
    const TDistributionResults pair = Compute(Q::TwoSided, {"1e-6", "", "", "", "0.05"});
    EXPECT_EQ(LineOf(pair, N::LowerOfLower)->value.value, 0.025L);
    EXPECT_NEAR(static_cast<double>(pair.shaded.value), 0.05, 1e-17);
    // α a hair below 1 rounds to 1 but is not 1: its digits say so.
    EXPECT_TRUE(ReadDistributionInput(Q::LowerQuantile, {"2", "", "", "", "0.99999999999999999999999"}, '.').input);
    // p = 1 − 10^-15 for the left critical value of df 2: x = 2·15·ln 10.
    const TDistributionResults near_one = Compute(Q::LowerQuantile, {"2", "", "", "", "0.999999999999999"});
    EXPECT_NEAR(static_cast<double>(LineOf(near_one, N::LeftCritical)->value.value / (30 * std::log(10.0L)) - 1), 0, 1e-17);
}

TEST(DistributionQuestions, CancelStopsTheComputation) {
    std::atomic<bool> cancel{true};
    const TDistributionCheck check = ReadDistributionInput(Q::Upper, {"5", "3"}, '.');
    EXPECT_THROW(ComputeDistribution(*check.input, &cancel), ECancelled);
}

const __float128 kLn10 = strtoflt128("2.302585092994045684017991454684364207601101488628772976", nullptr);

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
        {Exactly(-9999 * kLn10 - static_cast<__float128>(1e-22L)), 15, "1E-9999", "-9999"},  // 9.99999999999999999…E-10000
        {{0, -std::numeric_limits<long double>::infinity(), 0}, 15, "0", ""},
        {{std::numeric_limits<long double>::infinity(), std::numeric_limits<long double>::infinity(), 0}, 15, "inf", ""},
        // Beyond 10^-(10^15) only the log10: x = 10^20 with 1 df (mpmath: log10 Q =
        // −21714724095162591393.4); and x = 10^500, far beyond a long's exponents.
        {ChiSquareUpperTail(1e20L, 1), 15, "0", "-2.17147240951626E19"},
        {ChiSquareUpperTail(1e500L, 1), 15, "0", "-2.17147240951626E499"},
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
    EXPECT_EQ(FormatNumber(2e-4937L, '.'), "2.00000000000002E-4937");  // the subnormal read, exactly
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

TEST(AxisTicks, RoundSteps) {
    struct TCase {
        long double from, to;
        int count;
        long double step, first, last;
    } cases[] = {
        {0, 15.2L, 8, 2, 0, 14},
        {0, 15.2L, 16, 1, 0, 15},
        {0, 1.1L, 6, 0.2L, 0, 1},
        {994700, 1005300, 6, 2000, 996000, 1004000},
        {2147240000, 2147730000, 5, 100000, 2147300000, 2147700000},
        {0.0001L, 0.00042L, 4, 0.0001L, 0.0001L, 0.0004L},
    };
    for (const TCase& c : cases) {
        const TTicks ticks = RoundTicks(c.from, c.to, c.count);
        SCOPED_TRACE(std::to_string(static_cast<double>(c.from)) + ".." + std::to_string(static_cast<double>(c.to)));
        EXPECT_NEAR(static_cast<double>(ticks.step / c.step), 1, 1e-15);
        ASSERT_FALSE(ticks.at.empty());
        EXPECT_NEAR(static_cast<double>(ticks.at.front()), static_cast<double>(c.first), 1e-9 * static_cast<double>(c.step));
        EXPECT_NEAR(static_cast<double>(ticks.at.back()), static_cast<double>(c.last), 1e-9 * static_cast<double>(c.step));
        EXPECT_LE(static_cast<int>(ticks.at.size()), c.count);
    }
    EXPECT_EQ(RoundTicks(0, 1, 5).at.front(), 0);
}

TEST(AxisTicks, Labels) {
    struct TCase {
        long double value, step;
        char separator;
        const char* label;
    } cases[] = {
        {0, 0.1L, '.', "0"},
        {3 * 0.1L, 0.1L, '.', "0.3"},
        {3 * 0.1L, 0.1L, ',', "0,3"},
        {12, 2, '.', "12"},
        {1000, 500, '.', "1000"},
        {1004000, 2000, '.', "1004000"},
        {2147400000, 100000, '.', "2.1474E9"},
        {0.00015L, 0.00005L, '.', "0.00015"},
        {5e-5L, 1e-5L, '.', "5E-5"},
    };
    for (const TCase& c : cases) EXPECT_EQ(TickLabel(c.value, c.step, c.separator), c.label);
}

// The stretch drawn: from the origin for small df, around the mean for large df, and always
// reaching the points the question names.
TEST(DensityCurve, Stretch) {
    const TDensityCurve one = ComputeDensityCurve(1, {3.84L}, 101);
    EXPECT_EQ(one.from, 0);
    EXPECT_GT(one.to, 15);
    EXPECT_TRUE(std::isinf(one.f.front()));          // the density of 1 df at 0
    EXPECT_NEAR(static_cast<double>(one.top), static_cast<double>(ChiSquarePdf(one.x[1], 1).value), 1e-12);
    const TDensityCurve far = ComputeDensityCurve(1, {100}, 101);
    EXPECT_EQ(far.to, 100);
    const TDensityCurve million = ComputeDensityCurve(1e6L, {}, 101);
    EXPECT_GT(million.from, 990000);
    EXPECT_LT(million.to, 1010000);
    // The highest sample lies within half a step (some 100) of the mode, 999998.
    EXPECT_NEAR(static_cast<double>(million.top / ChiSquarePdf(999998, 1e6L).value), 1, 0.01);
    const TDensityCurve huge = ComputeDensityCurve(2147483647, {}, 101);
    EXPECT_GT(huge.from, 2.147e9);
    EXPECT_GT(huge.to, huge.from);
}

}  // namespace
}  // namespace chi2

namespace chi2 {
namespace {

// The ends of every field's range are answered, with a stretch to draw: none throws or hangs.
TEST(DistributionQuestions, EndsOfTheRangesAreAnswered) {
    const char* dfs[] = {"1e-4900", "0.001", "1", "2", "1e6", "2147483647"};
    const TDistributionTexts points[] = {
        {"", "0"}, {"", "-5"}, {"", "1e-4950"}, {"", "1e4000"}, {"", "3.84"}, {"", "2147483647"},
    };
    const char* alphas[] = {"1e-4990", "1e-300", "0.05", "0.5", "0.999999999999999"};
    for (const char* df : dfs) {
        for (TDistributionTexts texts : points) {
            texts.df = df;
            for (Q question : {Q::Lower, Q::Upper}) {
                SCOPED_TRACE(std::string(df) + " x " + texts.x);
                const TDistributionResults r = Compute(question, texts, 33);
                EXPECT_LT(r.curve.from, r.curve.to);
                EXPECT_TRUE(std::isfinite(r.curve.to));
                EXPECT_GT(r.curve.top, 0);
                const long double total = LineOf(r, N::LowerTail)->value.value + LineOf(r, N::UpperTail)->value.value;
                EXPECT_NEAR(static_cast<double>(total), 1, 1e-15);
            }
        }
        for (const char* alpha : alphas) {
            for (Q question : {Q::UpperQuantile, Q::LowerQuantile, Q::TwoSided}) {
                SCOPED_TRACE(std::string(df) + " alpha " + alpha);
                const TDistributionResults r = Compute(question, {df, "", "", "", alpha}, 33);
                EXPECT_LT(r.curve.from, r.curve.to);
                EXPECT_TRUE(std::isfinite(r.curve.to));
                const long double right = LineOf(r, N::RightCritical)->value.value;
                const long double left = LineOf(r, N::LeftCritical)->value.value;
                EXPECT_GE(right, 0);
                EXPECT_GE(left, 0);
            }
        }
    }
}

}  // namespace
}  // namespace chi2
