// ChiSquareProb agrees with Boost.Math's gamma_p over the whole grid (see accuracy_grid.h).
#include <gtest/gtest.h>

#include "accuracy_grid.h"

namespace chi2 {
namespace {

TEST(Accuracy, AgreesWithBoostGammaP) {
    const std::vector<TAccuracyPoint> grid = ComputeAccuracyGrid();
    ASSERT_GT(grid.size(), 6000u);
    int compared = 0;
    for (const TAccuracyPoint& p : grid) {
        if (!p.error.empty()) {
            // Only the overflow of the kernel's power at large df and x, as designed.
            EXPECT_EQ(p.error, "Floating point overflow") << "df " << p.df << " x " << p.x;
            EXPECT_TRUE(OverflowExpected(p.df, p.x)) << "df " << p.df << " x " << p.x;
            continue;
        }
        ++compared;
        EXPECT_LT(p.AbsoluteDifference(), 1e-15L) << "df " << p.df << " x " << p.x;
        if (p.oracle >= 1e-3L) {
            EXPECT_LT(p.RelativeDifference(), 1e-12L) << "df " << p.df << " x " << p.x;
        }
        EXPECT_FALSE(p.DisplayDiffers()) << "df " << p.df << " x " << p.x;
    }
    EXPECT_GT(compared, 6000);
}

}  // namespace
}  // namespace chi2
