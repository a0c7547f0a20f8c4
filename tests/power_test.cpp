// The power of chi-square tests and the variance and Poisson intervals against R (pwr's
// pwr.chisq.test, ES.w1, ES.w2; poisson.test; qchisq and pchisq) and mpmath, from the files
// that scripts/make_power_reference.R/.py and scripts/make_interval_reference.R made.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "interval_estimates.h"
#include "power.h"
#include "printed_digits.h"

namespace chi2 {
namespace {

using TFields = std::map<std::string, std::string>;

// The rows of a reference file whose first field is `kind`, by the column names of the last
// commented header line that starts with "# kind" (or with that kind's own header).
std::vector<TFields> Rows(const char* path, const std::string& kind) {
    // A file that cannot be opened yields no rows instead of an error, which is why callers assert
    // a minimum row count before looping.
    std::ifstream in(path);
    std::vector<std::string> names;
    std::vector<TFields> rows;
    std::string line;
    while (std::getline(in, line)) {
        // The tab belongs to the match, so a header for another kind that merely begins with the
        // same letters is skipped and the current names stay in force.
        const std::string header = "# " + kind + "\t";
        const std::string generic = "# kind\t";
        if (line.rfind(header, 0) == 0 || line.rfind(generic, 0) == 0) {
            // A new header replaces the names for the rows that follow; rows already read keep the
            // keys they were given.
            names.clear();
            std::istringstream fields(line.substr(2));
            for (std::string name; std::getline(fields, name, '\t');) names.push_back(name);
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        // Here too the tab is compared, so that asking for "n" cannot pick up a kind whose name
        // only starts with n.
        if (line.rfind(kind + "\t", 0) != 0) continue;
        std::istringstream fields(line);
        TFields row;
        std::size_t i = 0;
        // Fields are paired with names by position. Fields beyond the header are dropped, and a
        // row that is too short lacks the missing keys, so a later row.at() throws instead of
        // comparing against an empty value.
        for (std::string field; std::getline(fields, field, '\t'); ++i)
            if (i < names.size()) row[names[i]] = field;
        rows.push_back(row);
    }
    return rows;
}

// How many units of the 15th significant digit a value is from a reference's decimal.
long long Units(long double value, const std::string& reference) {
    // Zero has no significant digits to count units in: an exact zero is 0 units away, and
    // anything else gets 99, far above the single unit the tests tolerate.
    if (Read(reference) == 0) return value == 0 ? 0 : 99;
    // The reference is passed on as text, so its digits are rounded to 15 without first being
    // squeezed into a long double.
    return UnitsApart(Printed(value, 15), RoundDecimal(reference, 15));
}

// Splits on white space and accepts fractions, which are divided in long double: "1/4 0.5" gives
// 0.25 and 0.5. This lets a reference state a proportion such as 1/3 without cutting it to
// decimals.
std::vector<long double> Numbers(const std::string& text) {
    std::vector<long double> values;
    std::istringstream in(text);
    for (std::string item; in >> item;) {
        const std::size_t slash = item.find('/');
        values.push_back(slash == std::string::npos
                             ? Read(item)
                             : Read(item.substr(0, slash)) / Read(item.substr(slash + 1)));
    }
    return values;
}

// A "-" in the file marks the quantity to solve for; it is left unset, and SolvePower works out
// which of w, n and power is missing from that. df and alpha must be numbers in every row.
TPowerQuestion Question(const TFields& row) {
    TPowerQuestion q;
    q.df = Read(row.at("df"));
    q.alpha = Read(row.at("alpha"));
    if (row.at("w") != "-") q.w = Read(row.at("w"));
    if (row.at("n") != "-") q.n = Read(row.at("n"));
    if (row.at("power") != "-") q.power = Read(row.at("power"));
    return q;
}

// R's uniroot tolerance for N and w in pwr.chisq.test: .Machine$double.eps^0.25.
constexpr long double kUnirootTolerance = 1.220703125e-4L;

TEST(Power, PowerAgainstRAndMpmath) {
    const std::vector<TFields> rows = Rows(CHI2_POWER_REFERENCE_FILE, "power");
    ASSERT_GT(rows.size(), 400u);
    TTally tally;
    for (const TFields& row : rows) {
        const TPowerAnswer a = SolvePower(Question(row));
        SCOPED_TRACE(row.at("r_call"));
        // R is only a coarse cross-check with an absolute tolerance; the strict comparison is the
        // tally against the "true" column.
        EXPECT_NEAR(a.power, Read(row.at("r_value")), 1e-9L);
        EXPECT_LE(Units(a.critical_value, row.at("critical")), 1);
        tally.Add(Units(a.power, row.at("true")));
    }
    EXPECT_EQ(tally.worse, 0);
    // The multiplication has to come first: 995 / 1000 on its own is an integer division and would
    // give 0, making the check pass with no exact value at all.
    EXPECT_GE(tally.exact, tally.Total() * 995 / 1000);
}

TEST(Power, SampleSizeAgainstRAndMpmath) {
    const std::vector<TFields> rows = Rows(CHI2_POWER_REFERENCE_FILE, "n");
    ASSERT_GT(rows.size(), 300u);
    TTally tally;
    for (const TFields& row : rows) {
        const TPowerAnswer a = SolvePower(Question(row));
        SCOPED_TRACE(row.at("r_call"));
        EXPECT_NEAR(a.n_exact, Read(row.at("r_value")), kUnirootTolerance);
        // n_exact is the real-valued solution and n the whole sample size to use. The power is
        // then the one reached at the whole n, so it is compared with power_whole and must not
        // fall below the power asked for.
        EXPECT_EQ(a.n, Read(row.at("n_whole")));
        EXPECT_LE(Units(a.power, row.at("power_whole")), 1);
        EXPECT_GE(a.power, Read(row.at("power")));
        tally.Add(Units(a.n_exact, row.at("true")));
    }
    EXPECT_EQ(tally.worse, 0);
    EXPECT_GE(tally.exact, tally.Total() * 995 / 1000);
}

TEST(Power, DetectableEffectAgainstRAndMpmath) {
    const std::vector<TFields> rows = Rows(CHI2_POWER_REFERENCE_FILE, "w");
    ASSERT_GT(rows.size(), 100u);
    TTally tally;
    for (const TFields& row : rows) {
        const TPowerAnswer a = SolvePower(Question(row));
        SCOPED_TRACE(row.at("r_call"));
        EXPECT_NEAR(a.w, Read(row.at("r_value")), kUnirootTolerance);
        tally.Add(Units(a.w, row.at("true")));
    }
    EXPECT_EQ(tally.worse, 0);
    EXPECT_GE(tally.exact, tally.Total() * 995 / 1000);
}

// alpha is not set, so the result also pins the default in TPowerQuestion. The real solution
// 132.614… goes up to 133, since 132 would miss the power of 0.8.
TEST(Power, CohensExampleNeeds133) {
    TPowerQuestion q;
    q.df = 4;
    q.w = 0.3L;
    q.power = 0.8L;
    const TPowerAnswer a = SolvePower(q);
    EXPECT_EQ(a.n, 133);
    EXPECT_EQ(Units(a.n_exact, "132.6142870856077189638925581287358"), 0);
}

TEST(Power, EffectSizesAsRsESw1AndESw2) {
    for (const TFields& row : Rows(CHI2_POWER_REFERENCE_FILE, "es1")) {
        SCOPED_TRACE(row.at("r_call"));
        const long double w = EffectSizeOfProportions(Numbers(row.at("p0")), Numbers(row.at("p1")));
        // EXPECT_NEAR compares as double. From 0.0625 upwards neighbouring doubles are more than
        // 1e-17 apart, so there both sides must round to the same double.
        EXPECT_NEAR(w, Read(row.at("true")), 1e-17L);
    }
    for (const TFields& row : Rows(CHI2_POWER_REFERENCE_FILE, "es2")) {
        SCOPED_TRACE(row.at("r_call"));
        std::vector<long double> cells;
        int rows = 0;
        // In these rows the slash separates table rows, not numerator and denominator, and is
        // consumed before Numbers sees the line. "1 2/3 4" becomes the cells 1 2 3 4 with 2 rows,
        // hence 2 columns; the cells are stored row by row and the rows must be equally long.
        std::istringstream table(row.at("p1"));
        for (std::string line; std::getline(table, line, '/'); ++rows)
            for (long double v : Numbers(line)) cells.push_back(v);
        const int columns = static_cast<int>(cells.size()) / rows;
        EXPECT_NEAR(EffectSizeOfTable(cells, rows, columns), Read(row.at("true")), 1e-17L);
    }
}

// Each refusal says why in English and, for the window to say it in its language, by its kind
// and the values its text names.
TEST(Power, Refusals) {
    struct TCase {
        TPowerQuestion q;
        const char* message;
        TPowerRefusal kind;
        long double value;
    };
    auto q = [](long double df, long double alpha, std::optional<long double> w,
                std::optional<long double> n, std::optional<long double> power) {
        TPowerQuestion question;
        question.df = df;
        question.alpha = alpha;
        question.w = w;
        question.n = n;
        question.power = power;
        return question;
    };
    // The last three cases turn on n·w². With w = 1e-6 and n = 1e20 it is 1e8, already over the
    // limit. For df 4, alpha 0.05 and power 0.8 it must be about 11.9 (132.614 · 0.3²), so w =
    // 1e-12 needs n near 1.2e25, beyond 2^63. With w = 4e4 the exact n is tiny, but the smallest
    // whole n, 1, gives 1.6e9; that 1 is the value the refusal carries.
    const TCase cases[] = {
        {q(4, 0.05L, 0.3L, std::nullopt, std::nullopt), "give two of w, n and the power",
         TPowerRefusal::GiveTwo, 0},
        {q(4, 0.05L, 0.3L, 100, 0.8L), "give two of w, n and the power", TPowerRefusal::GiveTwo, 0},
        {q(0, 0.05L, 0.3L, 100, std::nullopt), "df must be greater than 0",
         TPowerRefusal::DfOutOfRange, 0},
        {q(4, 1, 0.3L, 100, std::nullopt), "alpha must be greater than 0 and less than 1",
         TPowerRefusal::AlphaOutOfRange, 0},
        {q(4, 0.05L, -1, 100, std::nullopt), "w must be greater than 0", TPowerRefusal::NotPositive,
         0},
        {q(4, 0.05L, 0.3L, std::nullopt, 1.5L), "the power must be greater than 0 and less than 1",
         TPowerRefusal::PowerOutOfRange, 0},
        {q(4, 0.05L, 0.3L, std::nullopt, 0.01L), "the power must be greater than alpha",
         TPowerRefusal::PowerNotAboveAlpha, 0},
        {q(4, 0.05L, 1e-6L, 1e20L, std::nullopt), "n*w^2 must be at most",
         TPowerRefusal::LambdaTooLarge, 0},
        {q(4, 0.05L, 1e-12L, std::nullopt, 0.8L), "the sample size needed is beyond 2^63",
         TPowerRefusal::SampleTooLarge, 0},
        {q(4, 0.05L, 4e4L, std::nullopt, 0.8L), "n*w^2 at the smallest whole n, 1, is beyond",
         TPowerRefusal::WholeNTooLarge, 1},
    };
    for (const TCase& c : cases) {
        try {
            SolvePower(c.q);
            ADD_FAILURE() << c.message;
        } catch (const EPowerProblem& e) {
            // Only a part of the message is matched, so the text around it may change; kind and
            // value must match exactly.
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
            EXPECT_EQ(e.Kind(), c.kind) << e.Message();
            EXPECT_EQ(e.Value(), c.value) << e.Message();
        }
    }
    try {
        SolvePower(q(4, 0.05L, -1, 100, std::nullopt));
    } catch (const EPowerProblem& e) {
        EXPECT_EQ(e.Name(), "w");
    }
}

TEST(Intervals, PoissonAsPoissonTestAndGarwoodsFormula) {
    const std::vector<TFields> rows = Rows(CHI2_INTERVAL_REFERENCE_FILE, "poisson");
    ASSERT_GE(rows.size(), 30u);
    for (const TFields& row : rows) {
        SCOPED_TRACE(row.at("r_call"));
        const long double level = Read(row.at("level"));
        const TPoissonInterval p = PoissonInterval(Read(row.at("x")), level);
        // R's own 1 − L loses digits at the highest level; the formula's columns do not.
        const long double tolerance = level > 0.9999L ? 1e-12L : 1e-13L;
        // The tolerance is relative to the reference. Where a lower bound is 0 the tolerance is 0
        // as well, so the computed bound must be exactly 0.
        EXPECT_NEAR(p.lower, Read(row.at("f_lower")), tolerance * Read(row.at("f_lower")));
        EXPECT_NEAR(p.upper, Read(row.at("f_upper")), tolerance * Read(row.at("f_upper")));
        if (level < 0.9999L) {
            EXPECT_NEAR(p.lower, Read(row.at("r_lower")), 1e-13L * Read(row.at("r_lower")));
            EXPECT_NEAR(p.upper, Read(row.at("r_upper")), 1e-13L * Read(row.at("r_upper")));
        }
    }
    const TPoissonInterval ten = PoissonInterval(10, 0.95L);
    EXPECT_EQ(FormatNumber(ten.lower, '.'), "4.79538869613243");
    EXPECT_EQ(FormatNumber(ten.upper, '.'), "18.3903560420178");
}

TEST(Intervals, VarianceAsTheFormulaWithRsQuantiles) {
    const std::vector<TFields> rows = Rows(CHI2_INTERVAL_REFERENCE_FILE, "variance");
    ASSERT_GE(rows.size(), 10u);
    for (const TFields& row : rows) {
        SCOPED_TRACE(row.at("r_call"));
        const long double n = Read(row.at("n")), s2 = Read(row.at("s2"));
        const TVarianceInterval v = VarianceInterval(n, s2, Read(row.at("level")));
        // Only the first element names std::pair: the list's element type is deduced from it, and
        // the braced ones after it convert to that type.
        for (const auto& [ours, name] : {std::pair{v.lower, "var_lower"},
                                         {v.upper, "var_upper"},
                                         {v.sd_lower, "sd_lower"},
                                         {v.sd_upper, "sd_upper"}})
            EXPECT_NEAR(ours, Read(row.at(name)), 1e-13L * Read(row.at(name))) << name;
        const TVarianceTest t = VarianceTest(n, s2, Read(row.at("sigma0sq")));
        EXPECT_NEAR(t.statistic, Read(row.at("statistic")), 1e-15L * Read(row.at("statistic")));
        // R's pchisq is good to some 10^-13 in far tails; its zeros are compared by logarithm.
        for (const auto& [ours, name] : {std::pair{t.lower, "ln_p_lower"},
                                         {t.upper, "ln_p_upper"},
                                         {t.two_sided, "ln_p_two"}}) {
            const long double reference = Read(row.at(name));
            // The logarithm comes in two parts that have to be added. An error in ln p is a
            // relative error in p, so 1e-12 is allowed as it stands for logarithms up to 1 in size
            // and scaled beyond: at ln p = -2000 the allowance is 2e-9.
            EXPECT_NEAR(ours.log + ours.log_lo, reference,
                        1e-12L * std::fmax(1, std::fabs(reference)))
                << name;
        }
    }
}

TEST(Intervals, Refusals) {
    // In turn: a sample of one, a fractional n, a zero variance, a level of 1, a zero variance
    // under the hypothesis, a negative count and a fractional count.
    EXPECT_THROW(VarianceInterval(1, 2, 0.95L), EIntervalProblem);
    EXPECT_THROW(VarianceInterval(2.5L, 2, 0.95L), EIntervalProblem);
    EXPECT_THROW(VarianceInterval(10, 0, 0.95L), EIntervalProblem);
    EXPECT_THROW(VarianceInterval(10, 2, 1), EIntervalProblem);
    EXPECT_THROW(VarianceTest(10, 2, 0), EIntervalProblem);
    EXPECT_THROW(PoissonInterval(-1, 0.95L), EIntervalProblem);
    EXPECT_THROW(PoissonInterval(1.5L, 0.95L), EIntervalProblem);
    // A count of zero is valid input, unlike the ones above, and its lower bound is exactly 0.
    EXPECT_EQ(PoissonInterval(0, 0.95L).lower, 0);
}

}  // namespace
}  // namespace chi2
