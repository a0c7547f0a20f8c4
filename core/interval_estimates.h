// Two textbook uses of chi-square quantiles: the confidence interval of a normal variance (and
// standard deviation) with the test of a variance, and the exact confidence interval of a
// Poisson mean from a count.
//
//   variance, level 1 − α:  [(n − 1)·s²/χ²(1 − α/2; n − 1), (n − 1)·s²/χ²(α/2; n − 1)]
//   test of σ² = σ0²:       X2 = (n − 1)·s²/σ0² with n − 1 df; lower, upper and two-sided
//                           p = min(1, 2·min(lower, upper))
//   Poisson (Garwood 1936): [χ²(α/2; 2x)/2, χ²(1 − α/2; 2x + 2)/2], the lower bound 0 at x = 0
//
// χ²(p; k) the lower-tail quantile; the one of 1 − α/2 is taken as the upper-tail quantile of
// α/2, so that no 1 − α/2 is rounded. References: Garwood (1936), "Fiducial limits for the
// Poisson distribution", Biometrika 28, 437–442; any textbook for the variance (e.g. Casella
// and Berger, Statistical Inference, 2nd ed., §9.2).
#pragma once

#include "chi2/errors.h"
#include "chi2/probability.h"

namespace chi2 {

// Inputs out of range, named with the reason in English.
class EIntervalProblem : public Exception {
public:
    using Exception::Exception;
};

struct TVarianceInterval {
    long double df = 0;
    long double lower = 0, upper = 0;        // the variance's
    long double sd_lower = 0, sd_upper = 0;  // their square roots
};

// n whole from 2, s² > 0 finite, 0 < level < 1.
TVarianceInterval VarianceInterval(long double n, long double variance, long double level);

struct TVarianceTest {
    long double statistic = 0, df = 0;
    TProbability lower, upper, two_sided;
};

// σ0² > 0 finite.
TVarianceTest VarianceTest(long double n, long double variance, long double sigma0_squared);

struct TPoissonInterval {
    long double lower = 0, upper = 0;
};

// count whole from 0, 0 < level < 1.
TPoissonInterval PoissonInterval(long double count, long double level);

}  // namespace chi2
