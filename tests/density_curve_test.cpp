// The curve drawn (density_curve.h): its stretch and its samples.
#include <cmath>

#include <gtest/gtest.h>

#include "chi2/closed_form_tails.h"
#include "density_curve.h"

namespace chi2 {
namespace {

// The stretch drawn: from the origin for small df, around the mean for large df, and always
// reaching the points the question names.
TEST(DensityCurve, Stretch) {
    const TDensityCurve one = ComputeDensityCurve(1, {3.84L}, 101);
    EXPECT_EQ(one.from, 0);
    EXPECT_GT(one.to, 15);
    EXPECT_TRUE(std::isinf(one.f.front()));  // the density of 1 df at 0
    EXPECT_NEAR(static_cast<double>(one.top), static_cast<double>(ChiSquarePdf(one.x[1], 1).value),
                1e-12);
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
