// The density curve the distribution window draws: over which stretch of x, sampled where,
// and how high its axis goes.
//
// The stretch runs from the 10^-4 to the 1 − 10^-4 quantile, widened to take in the points the
// question names (those at or above 0: below, the density is 0), and from 0 where 0 is near
// (within a quarter of the stretch), so that small df show the curve rising from the origin. The
// height is the largest sampled density, except for df < 2, whose density grows without bound at 0:
// there the height is taken from 1/100 of the stretch on and the curve is cut off above it.
#pragma once

#include <atomic>
#include <vector>

namespace chi2 {

struct TDensityCurve {
    long double from = 0, to = 1;
    std::vector<long double> x, f;  // samples, evenly spaced from `from` to `to`
    long double top = 1;            // the height of the plot's area
};

// points: the finite x, a, b or critical values the picture must show. Throws ECancelled when
// cancel becomes true.
TDensityCurve ComputeDensityCurve(long double df, const std::vector<long double>& points,
                                  int samples, const std::atomic<bool>* cancel = nullptr);

}  // namespace chi2
