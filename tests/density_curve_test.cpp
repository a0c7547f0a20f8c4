// The curve drawn (density_curve.h): its stretch and its samples.
#include <cmath>

#include <gtest/gtest.h>

#include "chi2/closed_form_quantiles.h"
#include "chi2/closed_form_tails.h"
#include "density_curve.h"

namespace chi2 {
namespace {

// The stretch drawn: from the origin for small df, around the mean for large df, reaching the
// points the question names in the log view always, in the density view only where they do not
// squeeze the bulk (the picture marks a farther one at its edge).
TEST(DensityCurve, Stretch) {
    const TDensityCurve one = ComputeDensityCurves(1, {3.84L}, 101).density;
    EXPECT_EQ(one.from, 0);
    EXPECT_GT(one.to, 15);
    EXPECT_TRUE(std::isinf(one.f.front()));  // the density of 1 df at 0
    // x = 30 lies within twice the bulk's width beyond it: taken in.
    EXPECT_EQ(ComputeDensityCurves(1, {30}, 101).density.to, 30);
    for (long double far : {100.0L, 1e6L, 1e4930L}) {
        const TDensityCurve density = ComputeDensityCurves(1, {far}, 101).density;
        EXPECT_LT(density.to, 50) << static_cast<double>(far);
        const TDensityCurve log = ComputeDensityCurves(1, {far}, 101).log;
        EXPECT_GT(log.to, far) << static_cast<double>(far);  // with some tail beyond it
        EXPECT_TRUE(std::isfinite(log.to));
        EXPECT_EQ(log.bottom, std::floor(log.bottom));  // whole powers of ten
        EXPECT_EQ(log.top, std::ceil(log.top));
        EXPECT_LE(log.bottom, log.f.back());
    }
    const TDensityCurve million = ComputeDensityCurves(1e6L, {}, 101).density;
    EXPECT_GT(million.from, 990000);
    EXPECT_LT(million.to, 1010000);
    // A point far below the bulk of a large df is left out too, not drawn from 0.
    EXPECT_GT(ComputeDensityCurves(1e6L, {0}, 101).density.from, 990000);
    const TDensityCurve huge = ComputeDensityCurves(2147483647, {}, 101).density;
    EXPECT_GT(huge.from, 2.147e9);
    EXPECT_GT(huge.to, huge.from);
}

// The height comes from the bulk, never from one far point: for df ≥ 2 between the density's
// maximum (at the mode df − 2) and 1.25 times it; below 2 df, where the density grows without
// bound at 0, under the density at the 0.05 quantile, so that the curve leaves the top.
TEST(DensityCurve, HeightFromTheBulk) {
    for (long double df : {2.0L, 2.5L, 4.0L, 30.0L, 1e4L, 2147483647.0L}) {
        for (long double x : {1.0L, 1e6L}) {
            const TDensityCurve curve = ComputeDensityCurves(df, {x}, 1025).density;
            const long double peak = ChiSquarePdf(df - 2, df).value;
            EXPECT_GE(curve.top, peak) << static_cast<double>(df);
            EXPECT_LE(curve.top, 1.25L * peak) << static_cast<double>(df);
        }
    }
    for (long double df : {1e-3L, 0.5L, 1.0L, 1.9L, 1.999L}) {
        for (long double x : {1.0L, 1e6L}) {
            const TDensityCurve curve = ComputeDensityCurves(df, {x}, 1025).density;
            const long double q05 = ChiSquareQuantile(0.05L, df, false);
            EXPECT_LT(curve.top, ChiSquarePdf(q05, df).value) << static_cast<double>(df);
            EXPECT_GT(curve.f.front(), curve.top);  // it leaves the top
            // the log view likewise, in whole powers of ten
            const TDensityCurve log = ComputeDensityCurves(df, {x}, 1025).log;
            EXPECT_GT(log.f.front(), log.top);
            EXPECT_LE(log.top, std::ceil(ChiSquarePdf(q05, df).log / std::log(10.0L)));
        }
    }
}

}  // namespace
}  // namespace chi2
