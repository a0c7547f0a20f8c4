/*
 * Sets up the density's integral over either tail or between two points and leaves the refinement
 * to Integrate. Each integral keeps a TIntegrandContext on d alive through that call, since the
 * integrand itself is handed only t.
 */
#include "detail/tail_integrals.h"

#include <limits>

#include "chi2/fpu.h"
#include "detail/integrate.h"

namespace chi2::detail {

void StartTail(TIntegrationStats* stats) {
    SetExtendedPrecision();
    ClearFaults();
    if (stats) *stats = {};
}

long double UpperTailIntegral(long double X, const TDensity& d, TIntegrationStats* stats,
                              TIntegrationControl* control) {
    // The negated test also returns 0 for a NaN end; stats then keep what they held.
    const long double end = DensityZeroFrom(d, X);
    if (!(end > X)) return 0.0L;  // f is 0 all the way
    const TIntegrandContext context(&d);
    const TIntegrandShape shape = DensityShape(d);
    return Integrate(ChiSquareDensity, X, end, stats, control, &shape);
}

long double LowerTailIntegral(long double X, const TDensity& d, TIntegrationStats* stats,
                              TIntegrationControl* control) {
    // Stretch 0 is overwritten and count set to 1, so subtrees past the density's end that are
    // handed estimate 0 are counted, not refined.
    const TIntegrandContext context(&d);
    TIntegrandShape shape = DensityShape(d);
    shape.stretches[0] = {DensityZeroFrom(d, 0), std::numeric_limits<long double>::max()};
    shape.count = 1;
    return Integrate(ChiSquareDensity, 0.0L, X, stats, control, &shape);
}

long double IntegralBetween(long double a, long double b, const TDensity& d,
                            TIntegrationStats* stats, TIntegrationControl* control) {
    const TIntegrandContext context(&d);
    const TIntegrandShape shape = DensityShape(d);
    return Integrate(ChiSquareDensity, a, b, stats, control, &shape);
}

}  // namespace chi2::detail
