// The distribution window's numbers without the window (distribution.h): its fields read and
// checked, the values it shows (as the texts it shows) against mpmath's reference values in
// tests/data/chisquare_reference.tsv (made by scripts/make_reference.py; its header says how).

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "distribution.h"
#include "chi2/errors.h"
#include "number_reading.h"
#include "number_writing.h"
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
    while (std::fabs(d.mantissa) >= 10) {
        d.mantissa /= 10;
        ++d.exponent;
    }
    while (std::fabs(d.mantissa) < 1) {
        d.mantissa *= 10;
        --d.exponent;
    }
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
            name = row.mode == "lower"   ? N::LowerTail
                   : row.mode == "upper" ? N::UpperTail
                                         : N::Density;
            texts.x = row.op[0];
        } else if (row.mode == "quantile" || row.mode == "quantile-upper") {
            question = row.mode == "quantile" ? Q::LowerQuantile : Q::UpperQuantile;
            name = row.mode == "quantile" ? N::Percentile : N::RightCritical;
            texts.alpha = row.op[0];
        } else {
            continue;
        }
        SCOPED_TRACE("line " + std::to_string(row.line) + ": " + row.mode + " " + row.op[0] + " " +
                     row.op[1]);
        const TDistributionResults r = Compute(question, texts);
        const TResultLine* line = LineOf(r, name);
        ASSERT_NE(line, nullptr);
        if (line->probability) {
            const TProbabilityText text = FormatProbability(line->value, '.');
            EXPECT_LE(RelativeDifference(text.value, row.value), 1e-14L)
                << text.value << " vs " << row.value;
            const long double log10 = std::strtold(row.log10.c_str(), nullptr);
            if (log10 < -300.5L) {
                ASSERT_FALSE(text.log10.empty());
                EXPECT_LE(std::fabs(std::strtold(text.log10.c_str(), nullptr) / log10 - 1), 1e-14L)
                    << text.log10;
                ++with_log;
                below_1e300 += row.mode == "upper";
            } else if (log10 > -299.5L) {
                EXPECT_TRUE(text.log10.empty()) << text.log10;
            }
        } else {
            const long double shown =
                std::strtold(FormatGeneral(line->value.value, 15, '.').c_str(), nullptr);
            EXPECT_LE(std::fabs(shown / std::strtold(row.value.c_str(), nullptr) - 1), 1e-14L)
                << shown;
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
    EXPECT_EQ(LineOf(pair, N::TwoSidedLower)->value.value,
              LineOf(left, N::Percentile)->value.value);
    EXPECT_EQ(LineOf(pair, N::TwoSidedUpper)->value.value,
              LineOf(right, N::RightCritical)->value.value);
    EXPECT_NEAR(static_cast<double>(pair.shaded.value), 0.05, 1e-17);
    ASSERT_EQ(pair.shades.size(), 2u);
    EXPECT_EQ(pair.shades[0].to, pair.markers[0]);
    EXPECT_EQ(pair.shades[1].from, pair.markers[1]);
}

// The two-sided p-value is twice the tail x lies in, and the other side's tail of the same
// probability is shaded with it; the outside probability is the two tails' sum, 1 − the
// interval's. Digits from the command line's tails (tests/data/chisquare_reference.tsv has
// them for df 4: 0.0499531312232949 above 9.49; 0.351970589197876 between 1 and 3).
TEST(DistributionQuestions, TwoSidedPAndOutside) {
    struct TCase {
        Q question;
        TDistributionTexts texts;
        const char* shown;
    } cases[] = {
        {Q::TwoSidedP, {"4", "9.49"}, "0.0999062624465898"},
        {Q::Outside, {"4", "", "1", "3"}, "0.648029410802124"},
    };
    for (const TCase& c : cases) {
        const TDistributionResults r = Compute(c.question, c.texts);
        EXPECT_EQ(FormatProbability(r.lines.front().value, '.').value, c.shown);
        EXPECT_EQ(r.shaded.value, r.lines.front().value.value);
        EXPECT_NEAR(static_cast<double>(std::exp(r.shaded.log) / r.shaded.value), 1, 1e-15);
    }
    // Below the median the lower tail is x's; the mirrored stretch holds the same probability.
    for (const char* x : {"0.3", "9.49", "60"}) {
        const TDistributionResults r = Compute(Q::TwoSidedP, {"4", x});
        ASSERT_EQ(r.shades.size(), 2u);
        const long double lower = ChiSquareLowerTail(r.shades[0].to, 4).value;
        const long double upper = ChiSquareUpperTail(r.shades[1].from, 4).value;
        EXPECT_NEAR(static_cast<double>(lower / upper), 1, 1e-12) << x;
        EXPECT_NEAR(static_cast<double>(r.shaded.value / (lower + upper)), 1, 1e-12) << x;
        // the mirrored end drawn as a guide
        ASSERT_EQ(r.guides.size(), 1u);
        EXPECT_EQ(r.guides[0], r.shades[0].to == r.markers[0] ? r.shades[1].from : r.shades[0].to);
    }
    // Each tail knows the other, where its own logarithm is lost: P(X2 < 10^6) for df 1 is
    // 1 − 4.58·10^-217151, whose ln is 0 in extended numbers.
    const TDistributionResults upper = Compute(Q::Upper, {"1", "1e6"});
    const TResultLine* below = LineOf(upper, N::LowerTail);
    ASSERT_TRUE(below->rest.has_value());
    EXPECT_EQ(below->value.log, 0);
    EXPECT_EQ(below->rest->log, LineOf(upper, N::UpperTail)->value.log);
    ASSERT_TRUE(upper.shaded_rest.has_value());
    EXPECT_EQ(upper.shaded_rest->value, below->value.value);
    // Far beyond the range the p-value comes from its logarithm, to 15 digits: 2·P(X2 ≥ x) for
    // df 1 is 2·erfc(√(x/2)), mpmath 9.1625845861819936426E-217151 at 10^6 and
    // 4.8608354427522933827E-2171472415 at 10^10.
    EXPECT_EQ(FormatProbability(Compute(Q::TwoSidedP, {"1", "1e6"}).shaded, '.').value,
              "9.16258458618199E-217151");
    EXPECT_EQ(FormatProbability(Compute(Q::TwoSidedP, {"1", "1e10"}).shaded, '.').value,
              "4.86083544275229E-2171472415");
}

// Each question's own answer first; the critical values for α with the right tail first.
TEST(DistributionQuestions, LinesInOrder) {
    struct TCase {
        Q question;
        TDistributionTexts texts;
        std::vector<TResultName> names;
    } cases[] = {
        {Q::Upper,
         {"3", "2"},
         {N::UpperTail, N::LowerTail, N::Density, N::Mean, N::Variance, N::Mode}},
        {Q::Lower,
         {"3", "2"},
         {N::LowerTail, N::UpperTail, N::Density, N::Mean, N::Variance, N::Mode}},
        {Q::Between,
         {"3", "", "1", "4"},
         {N::Between, N::LowerOfA, N::UpperOfB, N::DensityOfA, N::DensityOfB, N::Mean, N::Variance,
          N::Mode}},
        {Q::UpperQuantile,
         {"3", "", "", "", "0.05"},
         {N::RightCritical, N::LeftCritical, N::TwoSidedLower, N::TwoSidedUpper, N::UpperTail,
          N::LowerTail, N::Density, N::Mean, N::Variance, N::Mode}},
        // p is a probability, no level: x alone, no critical values.
        {Q::LowerQuantile,
         {"3", "", "", "", "0.05"},
         {N::Percentile, N::LowerTail, N::UpperTail, N::Density, N::Mean, N::Variance, N::Mode}},
        {Q::TwoSidedP,
         {"3", "2"},
         {N::TwoSidedP, N::LowerTail, N::UpperTail, N::Density, N::Mean, N::Variance, N::Mode}},
        {Q::Outside,
         {"3", "", "1", "4"},
         {N::Outside, N::LowerOfA, N::UpperOfB, N::Between, N::DensityOfA, N::DensityOfB, N::Mean,
          N::Variance, N::Mode}},
        {Q::TwoSided,
         {"3", "", "", "", "0.05"},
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
        {Q::Upper, {"0", "-5"}, P::DfNotPositive, P::None, P::None, P::None, P::None},  // x ≤ 0 is
                                                                                        // answered
        {Q::Upper, {"-2", "1e4999"}, P::DfNotPositive, P::TooLarge, P::None, P::None, P::None},
        {Q::Upper, {"1e-4901", "1"}, P::DfTooSmall, P::None, P::None, P::None, P::None},
        {Q::Upper, {"2147483648", "1"}, P::DfTooLarge, P::None, P::None, P::None, P::None},
        {Q::Upper, {"2147483647", "1"}, P::None, P::None, P::None, P::None, P::None},
        {Q::Upper,
         {"0.5", "", "x", "y", "z"},
         P::None,
         P::Empty,
         P::None,
         P::None,
         P::None},  // unused fields unread
        {Q::Between, {"2", "", "3", "3"}, P::None, P::None, P::None, P::NotAboveA, P::None},
        {Q::Between, {"2", "", "3", "1"}, P::None, P::None, P::None, P::NotAboveA, P::None},
        {Q::Between, {"2", "", "", "1"}, P::None, P::None, P::Empty, P::None, P::None},
        {Q::UpperQuantile,
         {"2", "", "", "", "1"},
         P::None,
         P::None,
         P::None,
         P::None,
         P::NotAProbability},
        {Q::UpperQuantile,
         {"2", "", "", "", "0"},
         P::None,
         P::None,
         P::None,
         P::None,
         P::NotAProbability},
        {Q::UpperQuantile,
         {"2", "", "", "", "-0.1"},
         P::None,
         P::None,
         P::None,
         P::None,
         P::NotAProbability},
        {Q::LowerQuantile,
         {"2", "", "", "", "1.5"},
         P::None,
         P::None,
         P::None,
         P::None,
         P::NotAProbability},
        {Q::TwoSided, {"2", "", "", "", "1e-4990"}, P::None, P::None, P::None, P::None, P::None},
    };
    for (const TCase& c : cases) {
        const TDistributionCheck check = ReadDistributionInput(c.question, c.texts, '.');
        SCOPED_TRACE(c.texts.df + " | " + c.texts.x + " | " + c.texts.a + " | " + c.texts.b +
                     " | " + c.texts.alpha);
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
    EXPECT_NEAR(static_cast<double>(
                    LineOf(far, N::RightCritical)->value.value / (9980 * std::log(10.0L)) - 1),
                0, 1e-17);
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
    EXPECT_TRUE(
        ReadDistributionInput(Q::LowerQuantile, {"2", "", "", "", "0.99999999999999999999999"}, '.')
            .input);
    // p = 1 − 10^-15 for the left critical value of df 2: x = 2·15·ln 10.
    const TDistributionResults near_one =
        Compute(Q::LowerQuantile, {"2", "", "", "", "0.999999999999999"});
    EXPECT_NEAR(static_cast<double>(
                    LineOf(near_one, N::Percentile)->value.value / (30 * std::log(10.0L)) - 1),
                0, 1e-17);
}

TEST(DistributionQuestions, CancelStopsTheComputation) {
    std::atomic<bool> cancel{true};
    const TDistributionCheck check = ReadDistributionInput(Q::Upper, {"5", "3"}, '.');
    EXPECT_THROW(ComputeDistribution(*check.input, &cancel), ECancelled);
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
            for (Q question : {Q::Lower, Q::Upper, Q::TwoSidedP}) {
                SCOPED_TRACE(std::string(df) + " x " + texts.x);
                const TDistributionResults r = Compute(question, texts, 33);
                for (const TDensityCurve* curve : {&r.curve, &r.log_curve}) {
                    EXPECT_LT(curve->from, curve->to);
                    EXPECT_TRUE(std::isfinite(curve->to));
                    EXPECT_LT(curve->bottom, curve->top);
                    EXPECT_TRUE(std::isfinite(curve->top));
                }
                EXPECT_GT(r.curve.top, 0);
                EXPECT_LE(
                    LineOf(r, question == Q::TwoSidedP ? N::TwoSidedP : N::LowerTail)->value.value,
                    1);
                const long double total =
                    LineOf(r, N::LowerTail)->value.value + LineOf(r, N::UpperTail)->value.value;
                EXPECT_NEAR(static_cast<double>(total), 1, 1e-15);
            }
        }
        for (const char* alpha : alphas) {
            for (Q question : {Q::UpperQuantile, Q::LowerQuantile, Q::TwoSided}) {
                SCOPED_TRACE(std::string(df) + " alpha " + alpha);
                const TDistributionResults r = Compute(question, {df, "", "", "", alpha}, 33);
                for (const TDensityCurve* curve : {&r.curve, &r.log_curve}) {
                    EXPECT_LT(curve->from, curve->to);
                    EXPECT_TRUE(std::isfinite(curve->to));
                    EXPECT_LT(curve->bottom, curve->top);
                }
                const bool percentile = question == Q::LowerQuantile;
                const long double right =
                    LineOf(r, percentile ? N::Percentile : N::RightCritical)->value.value;
                const long double left =
                    LineOf(r, percentile ? N::Percentile : N::LeftCritical)->value.value;
                EXPECT_GE(right, 0);
                EXPECT_GE(left, 0);
            }
        }
    }
}

}  // namespace
}  // namespace chi2

namespace chi2 {
namespace {

// λ: empty is 0; below 0, beyond the largest, or no number is refused, for every question.
TEST(DistributionNoncentral, FieldIsReadAndChecked) {
    using P = TFieldProblem;
    const struct {
        const char* text;
        P problem;
        long double ncp;
    } cases[] = {{"", P::None, 0},
                 {"  ", P::None, 0},
                 {"0", P::None, 0},
                 {"2.5", P::None, 2.5L},
                 {"1e7", P::None, 1e7L},
                 {"-1", P::NcpNegative, 0},
                 {"1.1e7", P::NcpTooLarge, 0},
                 {"abc", P::NotANumber, 0}};
    for (const auto& c : cases) {
        for (Q question : {Q::Upper, Q::Between, Q::UpperQuantile}) {
            TDistributionTexts texts{"4", "3", "1", "3", "0.05", c.text};
            const TDistributionCheck check = ReadDistributionInput(question, texts, '.');
            EXPECT_EQ(check.ncp, c.problem) << c.text;
            EXPECT_EQ(check.input.has_value(), c.problem == P::None) << c.text;
            if (check.input) {
                EXPECT_EQ(check.input->ncp, c.ncp) << c.text;
            }
        }
    }
    EXPECT_EQ(FieldProblemText(P::NcpNegative, "λ"), "λ must be 0 or more");
}

// With λ > 0 every line is the noncentral distribution's: the tails at x and the critical
// values' tails agree with each other and with α, the interval with its tails, mean and
// variance are df + λ and 2(df + 2λ), and no mode is shown; λ = 0 is the central answer.
TEST(DistributionNoncentral, EveryLineIsTheNoncentralOne) {
    using N = TResultName;
    auto value = [](const TDistributionResults& r, N name) {
        const TResultLine* line = LineOf(r, name);
        if (!line) throw std::runtime_error("no such line");
        return line->value.value;
    };
    for (const char* ncp : {"0.5", "10", "300"}) {
        const long double lambda = std::strtold(ncp, nullptr);
        const TDistributionResults upper = Compute(Q::Upper, {"4", "20", "", "", "", ncp}, 65);
        const long double up = value(upper, N::UpperTail), low = value(upper, N::LowerTail);
        EXPECT_NEAR(up + low, 1, 1e-17L) << ncp;
        EXPECT_GT(low, 0) << ncp;  // at λ = 300 the upper tail rounds to 1, 1 − 5.6E-39
        // Larger λ moves the distribution right: the upper tail at 20 grows beyond the central.
        EXPECT_GT(up, value(Compute(Q::Upper, {"4", "20"}), N::UpperTail)) << ncp;
        EXPECT_EQ(value(upper, N::Mean), 4 + lambda);
        EXPECT_EQ(value(upper, N::Variance), 2 * (4 + 2 * lambda));
        EXPECT_EQ(LineOf(upper, N::Mode), nullptr);
        // The outside and the interval, each summed on its own, make up the whole.
        const TDistributionResults between = Compute(Q::Outside, {"4", "", "3", "30", "", ncp}, 65);
        EXPECT_NEAR(value(between, N::Outside) + value(between, N::Between), 1, 1e-16L) << ncp;
        const TDistributionResults critical =
            Compute(Q::TwoSided, {"4", "", "", "", "0.05", ncp}, 65);
        const long double x1 = value(critical, N::TwoSidedLower),
                          x2 = value(critical, N::TwoSidedUpper);
        EXPECT_LT(x1, x2);
        EXPECT_NEAR(value(critical, N::LowerOfLower), 0.025L, 1e-15L) << ncp;
        EXPECT_NEAR(value(critical, N::UpperOfUpper), 0.025L, 1e-15L) << ncp;
        // The curve: its peak lies beyond the central one's, near the mean.
        const TDensityCurve& curve = critical.curve;
        const auto peak = std::max_element(curve.f.begin(), curve.f.end()) - curve.f.begin();
        EXPECT_GT(curve.x[peak], 2) << ncp;
        EXPECT_GT(curve.top, curve.f[peak]) << ncp;
    }
    const TDistributionResults zero = Compute(Q::Upper, {"4", "9.49", "", "", "", "0"});
    const TDistributionResults central = Compute(Q::Upper, {"4", "9.49"});
    EXPECT_EQ(value(zero, N::UpperTail), value(central, N::UpperTail));
    EXPECT_EQ(value(zero, N::Mode), 2);
}

}  // namespace
}  // namespace chi2
