/*
 * Both tails take the same path: StartTail runs on the caller's stats first, then the density
 * chosen for df goes to that side's integral, which also receives stats and control.
 */
#include "chi2/integration_check_tails.h"

#include "detail/density.h"
#include "detail/tail_integrals.h"

namespace chi2 {

long double IntegratedUpperTail(long double X, std::int32_t df, TIntegrationStats* stats,
                                TIntegrationControl* control) {
    detail::StartTail(stats);
    return detail::UpperTailIntegral(X, detail::DensityFor(df), stats, control);
}

long double IntegratedLowerTail(long double X, std::int32_t df, TIntegrationStats* stats,
                                TIntegrationControl* control) {
    detail::StartTail(stats);
    return detail::LowerTailIntegral(X, detail::DensityFor(df), stats, control);
}

}  // namespace chi2
