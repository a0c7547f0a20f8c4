// The closed-form quantiles (closed_form_quantiles.h) against mpmath at 45 digits: the
// reference file tests/data/chisquare_reference.tsv, made by scripts/make_reference.py (its
// header says how). Each operand text stands for its value rounded to 64 bits, as strtold reads
// it.
// Before printing: relative error at most 4·10^-19·max(1, |ln P|) times the sensitivity 1/a
// below 2 df, P the probability asked for.
// Printed to 15 significant digits, rounded once: correctly rounded at every point.
#include <quadmath.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chi2/closed_form_quantiles.h"
#include "number_reading.h"
#include "printed_digits.h"
#include "reference_file.h"

namespace chi2 {
namespace {

TEST(ClosedFormQuantiles, AgreeWithMpmathAndPrintCorrectlyRounded) {
    const std::vector<TRow> rows = ReadReference();
    ASSERT_GT(rows.size(), 4000u) << "reference file " << CHI2_REFERENCE_FILE;
    std::map<std::string, TTally> printed;
    for (const TRow& row : rows) {
        const std::string at = row.mode + " " + row.op[0] + " " + row.op[1] + " " + row.op[2] +
                               " (line " + std::to_string(row.line) + ")";
        if (row.mode.rfind("quantile", 0) != 0) continue;  // closed_form_tails_test
        long double quantile = 0;
        long double asked_log = 0;  // ln P of a quantile's P
        const long double df = Read(row.op[1]);
        const long double x = Read(row.op[0]);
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
        const __float128 want = strtoflt128(row.value.c_str(), nullptr);
        const long double relative = static_cast<long double>(fabsq(quantile / want - 1));
        // Near 0 x moves as P^(1/a): below df 2 the rounding of P (or of its decimal
        // complement) to 64 bits alone moves x by up to 1/a times as much.
        const long double sensitivity = std::max(1.0L, 2 / df);
        EXPECT_LE(relative, 4e-19L * std::max(1.0L, std::fabs(asked_log)) * sensitivity)
            << at << " got " << quantile;
        printed[row.mode].Add(UnitsApart(Printed(quantile, 15), RoundDecimal(row.value, 15)));
    }
    for (const auto& [mode, tally] : printed) {
        std::printf("%-22s printed %5d points: %5d correctly rounded, %3d one unit off, %d worse\n",
                    mode.c_str(), tally.Total(), tally.exact, tally.one_unit, tally.worse);
        EXPECT_GE(tally.exact, 0.995 * tally.Total()) << mode;
        EXPECT_EQ(tally.worse, 0) << mode;
        // Rounded once from the extended value, every point's 15 digits are mpmath's.
        EXPECT_EQ(tally.one_unit, 0) << mode;
    }
}

}  // namespace
}  // namespace chi2
