// What the power page draws, without the window: the central density (df) and the noncentral
// one (df, λ = n·w²) on one axis with the critical value between α and the power, and the power
// against n for the w of the answer, with the n of 80 % and 90 % power.
//
// The densities' axis runs from 0 to beyond both distributions' bulk (the central 1 − 10^-4
// and the noncentral 1 − 10^-3 quantile) and the critical value; its height is 1.1 times the
// larger density sampled away from 0 (below 2 df a density has no bound at 0). The power
// curve runs from n = 0 to twice the n of 90 % power (and beyond the chosen n), on evenly
// spaced points.
#pragma once

#include <vector>

#include "power.h"

namespace chi2 {

struct TPowerPicture {
    TPowerAnswer answer;
    // The densities, sampled at x.
    std::vector<long double> x, central, noncentral;
    long double x_to = 1, top = 1;
    // The power against n.
    std::vector<long double> n, power;
    long double n_to = 1;
    long double n80 = -1, n90 = -1;  // the exact n of 80 % and 90 % power; −1: none reached
};

// Throws what SolvePower throws for the quantiles it needs (the answer's own are good).
TPowerPicture ComputePowerPicture(const TPowerAnswer& answer, int samples = 241,
                                  int curve_points = 101);

}  // namespace chi2
