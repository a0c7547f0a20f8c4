/*
 * Builds the points at which ChiSquareProb is compared with Boost, and the measures that judge
 * each point. For every df the x values are gathered in a set, which sorts them and drops exact
 * repeats, and both values are then computed at each x. An error raised by ChiSquareProb is stored
 * in its point, so one refusal does not end the sweep.
 */
#include "accuracy_grid.h"

#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <set>

#include "chi2/chisquare.h"
#include "number_writing.h"

namespace chi2 {

long double TAccuracyPoint::AbsoluteDifference() const { return std::fabs(ours - oracle); }

long double TAccuracyPoint::RelativeDifference() const {
    return oracle == 0 ? (ours == 0 ? 0 : INFINITY) : std::fabs(ours - oracle) / oracle;
}

bool TAccuracyPoint::DisplayDiffers() const {
    if (FormatFixed(ours, 9, 5, '.') == FormatFixed(oracle, 9, 5, '.')) return false;
    const long double scaled = oracle * 1e5L;
    // An oracle of 0.123455 scales to 12345.5, at distance 0 from the boundary, so differing texts
    // are excused there.
    const long double to_boundary = std::fabs(scaled - std::floor(scaled) - 0.5L) / 1e5L;
    return to_boundary > 1e-12L;
}

bool OverflowExpected(int df, long double x) {
    // For df = 3211 the factor is 1604.5, so overflow is expected from x of about 1185 on.
    return df >= 3 && (df / 2.0L - 1) * std::log(x) > 11356.0L;
}

std::vector<TAccuracyPoint> ComputeAccuracyGrid() {
    std::vector<int> dfs;
    for (int df = 1; df <= 60; ++df) dfs.push_back(df);
    for (int df : {100, 250, 500, 1000, 2000, 3000, 3211}) dfs.push_back(df);

    std::vector<TAccuracyPoint> points;
    for (int df : dfs) {
        std::set<long double> xs;
        for (int k = -60; k <= 40; ++k) xs.insert(std::pow(10.0L, k / 10.0L));
        const long double mean = df, sd = std::sqrt(2.0L * df);
        for (int k = -3; k <= 3; ++k)
            if (mean + k * sd > 0) xs.insert(mean + k * sd);
        xs.insert(mean / 2);
        xs.insert(mean * 2);

        for (long double x : xs) {
            if (x > 1e4L) continue;
            TAccuracyPoint p{df, x, 0, boost::math::gamma_p(df / 2.0L, x / 2), ""};
            // ChiSquareProb is passed only x; df reaches it through this global, which must be set
            // first.
            DegreesOfFreedom = df;
            try {
                p.ours = ChiSquareProb(x);
            } catch (const Exception& e) {
                p.error = e.Message();
            }
            points.push_back(p);
        }
    }
    return points;
}

}  // namespace chi2
