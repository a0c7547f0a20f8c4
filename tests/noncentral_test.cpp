// The noncentral chi-square against mpmath (tests/data/noncentral_reference.tsv, made by
// scripts/make_noncentral_reference.py): both tails and the density to 15 printed digits,
// correctly rounded on at least 99.5 % of the points and never more than a unit off, their
// log10 where they lie beyond the extended range; the quantiles of the file's tails likewise.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "chi2/closed_form_quantiles.h"
#include "chi2/closed_form_tails.h"
#include "chi2/noncentral.h"
#include "printed_digits.h"

namespace chi2 {
namespace {

constexpr long double kLn10L = 2.302585092994045684017991454684364208L;

struct TPoint {
    std::string df, ncp, x, lower, upper, density, quantile_of;
    int line = 0;
};

std::vector<TPoint> Points() {
    std::ifstream in(CHI2_NONCENTRAL_REFERENCE_FILE);
    std::vector<TPoint> points;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        TPoint p;
        for (std::string* f : {&p.df, &p.ncp, &p.x, &p.lower, &p.upper, &p.density, &p.quantile_of})
            std::getline(fields, *f, '\t');
        p.line = line;
        points.push_back(p);
    }
    return points;
}

// log10 of a decimal in E notation, whatever its exponent.
long double Log10Of(const std::string& text) {
    const std::size_t e = text.find_first_of("eE");
    const long double mantissa = Read(text.substr(0, e));
    const long exponent = e == std::string::npos ? 0 : std::stol(text.substr(e + 1));
    return std::log10(mantissa) + static_cast<long double>(exponent);
}

bool InRange(const std::string& text) {
    const long double log10 = Log10Of(text);
    return log10 > -4931;
}

// Units of the 15th digit between a probability and its reference: the value's digits in the
// extended range, its log10's beyond.
long long Units(const TProbability& p, const std::string& reference) {
    if (InRange(reference))
        return UnitsApart(Printed(p.value, 15, p.value_lo), RoundDecimal(reference, 15));
    const long double ours = (p.log + p.log_lo) / kLn10L;
    char text[64];
    std::snprintf(text, sizeof text, "%.25Le", Log10Of(reference));
    return UnitsApart(Printed(ours, 15), RoundDecimal(text, 15));
}

TEST(Noncentral, TailsAndDensityAgreeWithMpmath) {
    const std::vector<TPoint> points = Points();
    ASSERT_GE(points.size(), 400u);
    TTally tally;
    for (const TPoint& p : points) {
        const long double df = Read(p.df), ncp = Read(p.ncp), x = Read(p.x);
        SCOPED_TRACE("line " + std::to_string(p.line) + ": df " + p.df + ", ncp " + p.ncp + ", x " +
                     p.x.substr(0, 30));
        const long long lower = Units(NoncentralLowerTail(x, df, ncp), p.lower);
        const long long upper = Units(NoncentralUpperTail(x, df, ncp), p.upper);
        const long long density = Units(NoncentralPdf(x, df, ncp), p.density);
        EXPECT_LE(lower, 1) << "lower, reference " << p.lower;
        EXPECT_LE(upper, 1) << "upper, reference " << p.upper;
        EXPECT_LE(density, 1) << "density, reference " << p.density;
        tally.Add(lower);
        tally.Add(upper);
        tally.Add(density);
    }
    EXPECT_EQ(tally.worse, 0);
    EXPECT_GE(tally.exact, tally.Total() * 995 / 1000)
        << tally.one_unit << " of " << tally.Total() << " one unit off";
    std::printf("%d values, %d correctly rounded, %d one unit off\n", tally.Total(), tally.exact,
                tally.one_unit);
}

TEST(Noncentral, QuantilesOfTheTailsAgreeWithMpmath) {
    TTally tally;
    for (const TPoint& p : Points()) {
        if (p.quantile_of == "-" || p.quantile_of.empty()) continue;
        const std::size_t colon = p.quantile_of.find(':');
        const bool upper = p.quantile_of.substr(0, colon) == "upper";
        const std::string target = p.quantile_of.substr(colon + 1);
        const long double df = Read(p.df), ncp = Read(p.ncp);
        SCOPED_TRACE("line " + std::to_string(p.line) + ": " + p.quantile_of + ", df " + p.df +
                     ", ncp " + p.ncp);
        long double q;
        const long double P = Read(target);
        if (P >= LDBL_MIN) {
            q = NoncentralQuantile(P, df, ncp, upper);
        } else {
            const std::size_t e = target.find_first_of("eE");
            q = NoncentralQuantileOfDecimal(Read(target.substr(0, e)),
                                            std::stol(target.substr(e + 1)), df, ncp, upper);
        }
        const long long units = UnitsApart(Printed(q, 15), RoundDecimal(p.x, 15));
        EXPECT_LE(units, 1) << "reference " << p.x.substr(0, 40);
        tally.Add(units);
    }
    EXPECT_GE(tally.Total(), 200);
    EXPECT_EQ(tally.worse, 0);
    EXPECT_GE(tally.exact, tally.Total() * 995 / 1000);
    std::printf("%d quantiles, %d correctly rounded, %d one unit off\n", tally.Total(), tally.exact,
                tally.one_unit);
}

// An interval too narrow for the difference of its tails is taken by a rule on the density: it
// agrees with the difference where that still keeps some 58 bits (an interval of 1/40 of its
// tail, the tails good to some 10^-17), and two intervals side by side add up to the one they
// make, to the density's own precision.
TEST(Noncentral, NarrowIntervalsAgreeWithTheTails) {
    struct TCase {
        long double df, ncp, x;
    };
    const TCase cases[] = {{4, 10, 30},      {0.01L, 0.5L, 1e-3L}, {1, 1e5L, 1.02e5L},
                           {100, 1e3L, 900}, {3, 1e7L, 1.0001e7L}, {2, 20, 150}};
    for (const TCase& c : cases) {
        SCOPED_TRACE("df " + std::to_string(static_cast<double>(c.df)) + " ncp " +
                     std::to_string(static_cast<double>(c.ncp)) + " x " +
                     std::to_string(static_cast<double>(c.x)));
        const bool upper = c.x >= c.df + c.ncp;
        const TProbability tail =
            upper ? NoncentralUpperTail(c.x, c.df, c.ncp) : NoncentralLowerTail(c.x, c.df, c.ncp);
        const long double f = NoncentralPdf(c.x, c.df, c.ncp).value;
        // some 1/40 of the tail: in x above, in ln x below (where the tail is a power of x)
        const long double width = tail.value / f / 40;
        const long double x1 = upper ? c.x : c.x * std::exp(-width / c.x);
        const long double x2 = upper ? c.x + width : c.x;
        const long double between = NoncentralBetween(x1, x2, c.df, c.ncp).value;
        const long double difference =
            upper ? tail.value - NoncentralUpperTail(x2, c.df, c.ncp).value
                  : tail.value - NoncentralLowerTail(x1, c.df, c.ncp).value;
        EXPECT_LE(std::fabs(between - difference), 2e-15L * between)
            << between << " " << difference;
        const long double middle = x1 + (x2 - x1) / 2;
        const long double halves = NoncentralBetween(x1, middle, c.df, c.ncp).value +
                                   NoncentralBetween(middle, x2, c.df, c.ncp).value;
        EXPECT_LE(std::fabs(between - halves), 5e-17L * between) << between << " " << halves;
    }
}

// No noncentrality is the central distribution itself, to the last bit.
TEST(Noncentral, ZeroIsTheCentralDistribution) {
    for (const long double df : {0.01L, 1.0L, 4.0L, 1e4L})
        for (const long double x : {1e-3L, 0.5L, 3.84L, 200.0L, 1e5L}) {
            EXPECT_EQ(NoncentralUpperTail(x, df, 0).value, ChiSquareUpperTail(x, df).value);
            EXPECT_EQ(NoncentralLowerTail(x, df, 0).log, ChiSquareLowerTail(x, df).log);
            EXPECT_EQ(NoncentralPdf(x, df, 0).value, ChiSquarePdf(x, df).value);
        }
    EXPECT_EQ(NoncentralQuantile(0.05L, 4, 0, true), ChiSquareQuantile(0.05L, 4, true));
}

// Random questions: the quantile of P, put back into its tail, gives P within what the
// rounding of x to an extended number allows (x·f/T·2^-63), and the tails add up to 1.
TEST(Noncentral, QuantilesRoundTripAndTailsAddUp) {
    std::mt19937_64 random(20261218);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 300; ++i) {
        const long double df = std::pow(10.0L, -2 + 6 * unit(random));
        const long double ncp = std::pow(10.0L, -3 + 10 * unit(random));
        const long double log10_p = -300 * unit(random) * unit(random) - 0.31L;
        const bool upper = i % 2;
        SCOPED_TRACE("df " + std::to_string(static_cast<double>(df)) + " ncp " +
                     std::to_string(static_cast<double>(ncp)) + " log10 P " +
                     std::to_string(static_cast<double>(log10_p)));
        long double x;
        try {
            x = NoncentralQuantileOfLog(log10_p, true, df, ncp, upper);
        } catch (const EOutOfRange&) {
            continue;  // a lower tail below the smallest number
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message();
            continue;
        }
        const TProbability t =
            upper ? NoncentralUpperTail(x, df, ncp) : NoncentralLowerTail(x, df, ncp);
        const TProbability f = NoncentralPdf(x, df, ncp);
        const long double slope = std::exp(f.log - t.log) * x;  // |d ln T/d ln x|
        const long double error = std::fabs((t.log + t.log_lo) / kLn10L - log10_p) * kLn10L;
        EXPECT_LE(error, slope * 0x1p-62L + 1e-17L * std::fabs(log10_p) + 1e-18L);
        const TProbability other =
            upper ? NoncentralLowerTail(x, df, ncp) : NoncentralUpperTail(x, df, ncp);
        EXPECT_NEAR(t.value + other.value, 1, 4e-18L);
    }
}

}  // namespace
}  // namespace chi2
