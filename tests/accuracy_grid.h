// ChiSquareProb against an independent oracle: Boost.Math's regularised incomplete gamma
// function, P(X2 < x) = gamma_p(df/2, x/2), in long double. Shared by the accuracy test and by
// the program that writes docs/accuracy.md.
#pragma once

#include <string>
#include <vector>

namespace chi2 {

struct TAccuracyPoint {
    int df;
    long double x;
    long double ours;    // ChiSquareProb
    long double oracle;  // gamma_p(df/2, x/2)
    std::string error;   // the error ChiSquareProb raised instead, if any
    long double AbsoluteDifference() const;
    long double RelativeDifference() const;  // against the oracle
    // The two values shown with 5 decimals differ, and the oracle is not within 1e-12 of the
    // boundary between two shown values (where either side is right).
    bool DisplayDiffers() const;
};

// The grid: df 1 to 60, 100, 250, 500, 1000, 2000, 3000, 3211; x from 1e-6 to 1e4 at ten
// points a decade, and around each df's mean (from mean − 3 sd to mean + 3 sd, and 0.5 and 2
// times the mean).
std::vector<TAccuracyPoint> ComputeAccuracyGrid();

// True when the overflow is the one the design gives: the kernel's power at x, that is
// (df/2 − 1)·ln x within reach of ln(max extended) ≈ 11356.52.
bool OverflowExpected(int df, long double x);

}  // namespace chi2
