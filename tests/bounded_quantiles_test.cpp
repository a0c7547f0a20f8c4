// The checked fast path's quantiles (bounded_quantiles.h): on the reference file the exact
// quantile lies within each bound and decided digits are the reference's correctly rounded
// ones; over random inputs decided digits are those the closed form prints.
#include <quadmath.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "chi2/bounded_quantiles.h"
#include "chi2/closed_form_quantiles.h"
#include "number_writing.h"
#include "bounded_reference.h"
#include "printed_digits.h"
#include "reference_file.h"

namespace chi2 {
namespace {

TEST(BoundedQuantiles, BoundsHoldOnTheReferenceAndDecideItsDigits) {
    int bounded = 0;
    for (const TRow& row : ReadReference()) {
        const bool upper = row.mode == "quantile-upper";
        if (row.mode != "quantile" && !upper) continue;
        // P above 1/2 is its exact decimal: the program asks for the other side's 1 − P
        const long double p = Read(row.op[0]), df = Read(row.op[1]);
        if (p > 0.5L) continue;
        const TBounded b = BoundedQuantile(p, df, upper);
        if (!std::isfinite(b.error)) continue;
        ++bounded;
        CheckAgainstReference(b, row);
    }
    EXPECT_GT(bounded, 300);
}

TEST(BoundedQuantiles, NeverDisagreeWithTheClosedForms) {
    std::mt19937_64 random(16122026);
    std::uniform_real_distribution<double> unit(0, 1);
    long decided = 0, total = 0, realistic = 0, realistic_decided = 0;
    for (int i = 0; i < 100000; ++i) {
        const long double df = i % 2 ? 1 + static_cast<int>(unit(random) * 200)
                                     : std::pow(10.0L, -2 + 9 * unit(random));
        const long double p = std::pow(10.0L, -300 * unit(random) * unit(random)) * 0.5L;
        const bool upper = i % 3 != 0;
        const bool usual = p >= 1e-20L && df >= 1;  // the p-values and df of practice
        ++total;
        realistic += usual;
        const TBounded b = BoundedQuantile(p, df, upper);
        const auto d = DecidedDigits(b.value, 0, b.error, 15);
        if (!d) continue;
        ++decided;
        realistic_decided += usual;
        const long double q = ChiSquareQuantile(p, df, upper);
        ASSERT_EQ(*FormatDecided(b.value, b.error, '.'), FormatNumber(q, '.'))
            << "p " << p << " df " << df << (upper ? " upper" : " lower");
    }
    std::printf("quantiles: %ld asked, %ld decided; of p ≥ 1e-20 and df ≥ 1, %ld of %ld\n", total,
                decided, realistic_decided, realistic);
    EXPECT_GT(realistic_decided, 0.95 * realistic);
}

}  // namespace
}  // namespace chi2
