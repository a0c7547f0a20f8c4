// The closed forms (tails.h, quantile.h) against mpmath at 45 digits: the reference file
// tests/data/chisquare_reference.tsv, made by scripts/make_reference.py (its header says how).
// Each operand text stands for its value rounded to 64 bits, as strtold reads it.
//
// Before printing: relative error at most 4·10^-19·max(1, |ln P|), P the probability (for a
// quantile, the one asked for, times its sensitivity 1/a below 2 df); the same bound on ln P
// where P lies beyond the extended range.
// Printed to 15 significant digits: correctly rounded at 99.5 % of the points or more, and
// never off by more than one unit. Also the integrated tails agree within their tolerance.
#include <quadmath.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chi2/integration_check_tails.h"
#include "numconv.h"
#include "chi2/closed_form_quantiles.h"
#include "reference_file.h"
#include "chi2/closed_form_tails.h"

namespace chi2 {
namespace {

long double Read(const std::string& text) { return std::strtold(text.c_str(), nullptr); }

// A decimal text rounded to n significant digits, half to even, as 0.d1…dn × 10^exponent.
struct TRounded {
    long long mantissa = 0;  // d1…dn as an integer
    long exponent = 0;
};
TRounded RoundDecimal(const std::string& text, int n) {
    std::string digits;
    long point = -1, exponent = 0;
    std::size_t i = text[0] == '-' ? 1 : 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') point = static_cast<long>(digits.size());
        else digits += text[i];
    }
    if (i < text.size()) exponent = std::stol(text.substr(i + 1));
    if (point < 0) point = static_cast<long>(digits.size());
    const std::size_t lead = digits.find_first_not_of('0');
    digits = digits.substr(lead);
    exponent += point - static_cast<long>(lead);
    digits.resize(std::max<std::size_t>(digits.size(), n + 1), '0');
    TRounded r{std::stoll(digits.substr(0, n)), exponent};
    const std::string rest = digits.substr(n);
    const bool above_half = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool tie = rest[0] == '5' && !above_half;
    if (above_half || (tie && r.mantissa % 2)) ++r.mantissa;
    long long top = 1;
    for (int k = 0; k < n; ++k) top *= 10;
    if (r.mantissa == top) {
        r.mantissa /= 10;
        ++r.exponent;
    }
    return r;
}

// The printed digits of a value, as the command line prints them.
TRounded Printed(long double value, int n) {
    const TDecimalDigits d = SignificantDigits(value, n);
    std::string digits = d.digits;
    digits.resize(n, '0');
    return {std::stoll(digits), d.exponent};
}

// How many units of the 15th digit two roundings are apart.
long long UnitsApart(TRounded a, TRounded b) {
    while (a.exponent > b.exponent) {
        a.mantissa *= 10;
        b.mantissa = b.mantissa;  // b in the smaller exponent's units
        --a.exponent;
        b.mantissa = b.mantissa;
    }
    while (b.exponent > a.exponent) {
        b.mantissa *= 10;
        --b.exponent;
    }
    return std::llabs(a.mantissa - b.mantissa);
}

struct TTally {
    int exact = 0, one_unit = 0, worse = 0;
    void Add(long long units) { (units == 0 ? exact : units == 1 ? one_unit : worse)++; }
    int Total() const { return exact + one_unit + worse; }
};

const __float128 kLn10 = strtoflt128("2.302585092994045684017991454684364207601101488628772976", nullptr);

TEST(ClosedForms, AgreeWithMpmathAndPrintCorrectlyRounded) {
    const std::vector<TRow> rows = ReadReference();
    ASSERT_GT(rows.size(), 4000u) << "reference file " << CHI2_REFERENCE_FILE;
    std::map<std::string, TTally> printed, logs;
    for (const TRow& row : rows) {
        const std::string at = row.mode + " " + row.op[0] + " " + row.op[1] + " " + row.op[2] +
                               " (line " + std::to_string(row.line) + ")";
        TProbability got;
        long double quantile = 0;
        bool is_quantile = row.mode.rfind("quantile", 0) == 0;
        long double asked_log = 0;  // ln P of a quantile's P
        const long double df = Read(row.mode == "between" ? row.op[2] : row.op[1]);
        const long double x = Read(row.op[0]);
        if (row.mode == "lower") got = ChiSquareLowerTail(x, df);
        else if (row.mode == "upper") got = ChiSquareUpperTail(x, df);
        else if (row.mode == "density") got = ChiSquarePdf(x, df);
        else if (row.mode == "between") got = ChiSquareBetween(x, Read(row.op[1]), df);
        else if (is_quantile) {
            const bool upper = row.mode.find("upper") != std::string::npos;
            if (row.mode.find("log10") != std::string::npos) {
                quantile = ChiSquareQuantileOfLog(x, true, df, upper);
                asked_log = x * 2.302585092994045684L;
            } else if (x > 0.5L) {
                // as the command line does: 1 − P from the decimal digits, on the other side
                quantile = ChiSquareQuantile(*DecimalComplement(row.op[0], '.'), df, !upper);
                asked_log = std::log1p(-x);
            } else {
                quantile = ChiSquareQuantile(x, df, upper);
                asked_log = std::log(x);
            }
        } else {
            ADD_FAILURE() << "unknown mode at " << at;
            continue;
        }
        const __float128 ref_log = strtoflt128(row.log10.c_str(), nullptr) * kLn10;
        if (is_quantile) {
            const __float128 want = strtoflt128(row.value.c_str(), nullptr);
            const long double relative = static_cast<long double>(fabsq(quantile / want - 1));
            // Near 0 x moves as P^(1/a): below df 2 the rounding of P (or of its decimal
            // complement) to 64 bits alone moves x by up to 1/a times as much.
            const long double sensitivity = std::max(1.0L, 2 / df);
            EXPECT_LE(relative, 4e-19L * std::max(1.0L, std::fabs(asked_log)) * sensitivity)
                << at << " got " << quantile;
            printed[row.mode].Add(UnitsApart(Printed(quantile, 15), RoundDecimal(row.value, 15)));
            continue;
        }
        const long double bound = 4e-19L * std::max<long double>(1, std::fabs(static_cast<long double>(ref_log)));
        // ln P, everywhere
        const __float128 got_log = static_cast<__float128>(got.log) + got.log_lo;
        EXPECT_LE(static_cast<long double>(fabsq(got_log - ref_log)), bound) << at << " ln " << got.log;
        if (std::fabs(static_cast<long double>(ref_log)) < 11355) {  // within the normal range
            const __float128 want = strtoflt128(row.value.c_str(), nullptr);
            const long double relative = static_cast<long double>(fabsq(got.value / want - 1));
            EXPECT_LE(relative, bound) << at << " got " << got.value;
            printed[row.mode].Add(UnitsApart(Printed(got.value, 15), RoundDecimal(row.value, 15)));
        }
        // log10 P as --log10 prints it
        const long double log10 = (got.log + got.log_lo) / 2.302585092994045684017991454684364208L;
        if (log10 != 0) logs[row.mode].Add(UnitsApart(Printed(log10, 15), RoundDecimal(row.log10, 15)));
    }
    for (auto* table : {&printed, &logs}) {
        for (const auto& [mode, tally] : *table) {
            const char* what = table == &printed ? "printed" : "log10";
            std::printf("%-22s %-7s %5d points: %5d correctly rounded, %3d one unit off, %d worse\n",
                        mode.c_str(), what, tally.Total(), tally.exact, tally.one_unit, tally.worse);
            EXPECT_GE(tally.exact, 0.995 * tally.Total()) << mode << " " << what;
            EXPECT_EQ(tally.worse, 0) << mode << " " << what;
        }
    }
}

// The integrated tails, the independent check, agree within their tolerance over a grid of
// whole df from the mean minus 3 to the mean plus 40 standard deviations.
TEST(ClosedForms, AgreeWithTheIntegratedTails) {
    for (int df : {1, 2, 3, 5, 10, 30, 100, 1000, 10000}) {
        const long double sd = std::sqrt(2.0L * df);
        for (long double s = -3; s <= 40; s += 0.5L) {
            const long double x = df + s * sd;
            if (!(x > 0)) continue;
            const long double upper = IntegratedUpperTail(x, df), lower = IntegratedLowerTail(x, df);
            EXPECT_NEAR(ChiSquareUpperTail(x, df).value / upper, 1, 1e-13) << "df " << df << " x " << x;
            EXPECT_NEAR(ChiSquareLowerTail(x, df).value / lower, 1, 1e-13) << "df " << df << " x " << x;
        }
    }
}

}  // namespace
}  // namespace chi2
