// The density curve the distribution window draws: over which stretch of x, sampled where, and
// how high its axis goes, in two views: the density itself, and its log10.
//
// The density view shows the bulk: the stretch from the 10^-4 to the 1 − 10^-4 quantile (width
// w), widened to take in the points the question names where they lie within 2w of it, and from
// 0 where 0 is near (within a quarter of the stretch), so that small df show the curve rising
// from the origin. A point farther out would squeeze the bulk into a pixel and leave a flat line
// at 10^-2000; the picture marks it at its edge instead. The height is 1.1 times the density's
// maximum (the mode's density, or the largest sample); for df < 2, whose density grows without
// bound at 0, it is the density at the larger of the 0.1 quantile and 1/100 of the stretch, and
// the curve leaves the top there.
//
// The log view takes in every point (a tail of 10^-217151 is a line like any other there), and
// goes from the lowest finite log10 sampled, rounded down to a whole power, to the highest,
// rounded up (below 2 df, the log10 of the density at the same point as above).
#pragma once

#include <atomic>
#include <vector>

namespace chi2 {

struct TDensityCurve {
    bool log = false;                 // f holds log10 of the density (−∞ where it is 0)
    long double from = 0, to = 1;     // the stretch of x
    std::vector<long double> x, f;    // samples, evenly spaced from `from` to `to`
    long double bottom = 0, top = 1;  // the plot's vertical range, in f's units
};

struct TDensityCurves {
    TDensityCurve density, log;
};

// Both views, from one set of quantiles, and from one set of densities where their stretches
// agree (no point beyond the density view's). points: the x, a, b or critical values the
// picture should show (NaN: none). ncp: the noncentrality λ (0: the central distribution).
// Throws ECancelled when cancel becomes true.
TDensityCurves ComputeDensityCurves(long double df, const std::vector<long double>& points,
                                    int samples, const std::atomic<bool>* cancel = nullptr,
                                    long double ncp = 0);

}  // namespace chi2
