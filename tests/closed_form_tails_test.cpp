// The closed-form tails and density (closed_form_tails.h) against mpmath at 45 digits: the
// reference file tests/data/chisquare_reference.tsv, made by scripts/make_reference.py (its
// header says how). Each operand text stands for its value rounded to 64 bits, as strtold reads
// it.
// Before printing: relative error at most 4·10^-19·max(1, |ln P|), P the probability; the same
// bound on ln P where P lies beyond the extended range.
// Printed to 15 significant digits, rounded once from the pair: correctly rounded at every
// point. Also the integrated tails agree within their tolerance.
#include <quadmath.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chi2/closed_form_tails.h"
#include "chi2/integration_check_tails.h"
#include "printed_digits.h"
#include "reference_file.h"

namespace chi2 {
namespace {

TEST(ClosedFormTails, AgreeWithMpmathAndPrintCorrectlyRounded) {
    const std::vector<TRow> rows = ReadReference();
    ASSERT_GT(rows.size(), 4000u) << "reference file " << CHI2_REFERENCE_FILE;
    std::map<std::string, TTally> printed, logs;
    for (const TRow& row : rows) {
        const std::string at = row.mode + " " + row.op[0] + " " + row.op[1] + " " + row.op[2] +
                               " (line " + std::to_string(row.line) + ")";
        TProbability got;
        const long double df = Read(row.mode == "between" ? row.op[2] : row.op[1]);
        const long double x = Read(row.op[0]);
        if (row.mode == "lower")
            got = ChiSquareLowerTail(x, df);
        else if (row.mode == "upper")
            got = ChiSquareUpperTail(x, df);
        else if (row.mode == "density")
            got = ChiSquarePdf(x, df);
        else if (row.mode == "between")
            got = ChiSquareBetween(x, Read(row.op[1]), df);
        else if (row.mode.rfind("quantile", 0) == 0)
            continue;  // closed_form_quantiles_test
        else {
            ADD_FAILURE() << "unknown mode at " << at;
            continue;
        }
        const __float128 ref_log = strtoflt128(row.log10.c_str(), nullptr) * kLn10;
        const long double bound =
            4e-19L * std::max<long double>(1, std::fabs(static_cast<long double>(ref_log)));
        // ln P, everywhere
        const __float128 got_log = static_cast<__float128>(got.log) + got.log_lo;
        EXPECT_LE(static_cast<long double>(fabsq(got_log - ref_log)), bound)
            << at << " ln " << got.log;
        if (std::fabs(static_cast<long double>(ref_log)) < 11355) {  // within the normal range
            const __float128 want = strtoflt128(row.value.c_str(), nullptr);
            const long double relative = static_cast<long double>(fabsq(got.value / want - 1));
            EXPECT_LE(relative, bound) << at << " got " << got.value;
            printed[row.mode].Add(
                UnitsApart(Printed(got.value, 15, got.value_lo), RoundDecimal(row.value, 15)));
        }
        // log10 P as --log10 prints it
        const long double log10 = (got.log + got.log_lo) / 2.302585092994045684017991454684364208L;
        if (log10 != 0)
            logs[row.mode].Add(UnitsApart(Printed(log10, 15), RoundDecimal(row.log10, 15)));
    }
    for (auto* table : {&printed, &logs}) {
        for (const auto& [mode, tally] : *table) {
            const char* what = table == &printed ? "printed" : "log10";
            std::printf(
                "%-22s %-7s %5d points: %5d correctly rounded, %3d one unit off, %d worse\n",
                mode.c_str(), what, tally.Total(), tally.exact, tally.one_unit, tally.worse);
            EXPECT_GE(tally.exact, 0.995 * tally.Total()) << mode << " " << what;
            EXPECT_EQ(tally.worse, 0) << mode << " " << what;
            // Rounded once from the pair (the value and its next bits), every point's 15
            // digits are mpmath's: no more off by a unit beside a midpoint.
            EXPECT_EQ(tally.one_unit, 0) << mode << " " << what;
        }
    }
}

// The integrated tails, the independent check, agree within their tolerance over a grid of
// whole df from the mean minus 3 to the mean plus 40 standard deviations.
TEST(ClosedFormTails, AgreeWithTheIntegratedTails) {
    for (int df : {1, 2, 3, 5, 10, 30, 100, 1000, 10000}) {
        const long double sd = std::sqrt(2.0L * df);
        for (long double s = -3; s <= 40; s += 0.5L) {
            const long double x = df + s * sd;
            if (!(x > 0)) continue;
            const long double upper = IntegratedUpperTail(x, df),
                              lower = IntegratedLowerTail(x, df);
            EXPECT_NEAR(ChiSquareUpperTail(x, df).value / upper, 1, 1e-13)
                << "df " << df << " x " << x;
            EXPECT_NEAR(ChiSquareLowerTail(x, df).value / lower, 1, 1e-13)
                << "df " << df << " x " << x;
        }
    }
}

}  // namespace
}  // namespace chi2
