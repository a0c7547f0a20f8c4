// The chi-square engine: P(X2 < x) for df = DegreesOfFreedom degrees of freedom.
//
//   df = 1:  P = (1/√(2π)) ∫_{−√x}^{√x} e^(−t²/2) dt
//   df ≥ 2:  P = ∫_0^x t^(df/2 − 1) e^(−t/2) dt / (2^(df/2) Γ(df/2))
//
// Both integrals are computed by Integrate, the engine's adaptive Gauss–Legendre integrator, in
// extended precision. Faults are errors (errors.h): EOverflow when the kernel's power overflows
// (large df and x) or when the normalising constant does (df ≥ 3212), EZeroDivide when a subnormal
// x makes an integration point 0 (df ≥ 2). Nothing is clamped: the result is returned as computed
// (docs/method.md, "The calculator's lower tail").
//
// Platform-free: no I/O; the only state is DegreesOfFreedom.
#pragma once

#include <cstdint>

#include "errors.h"
#include "fpu.h"
#include "integrand.h"

namespace chi2 {

// The degrees of freedom that ChiSquareProb reads at its start; set by the caller first.
extern std::int32_t DegreesOfFreedom;

// P(X2 < X) for df = DegreesOfFreedom; 0 when X is not greater than 0. The counts of the
// integration go to stats when given, also when a fault ends the computation; control, when
// given, cancels it, reports progress, sets the threads and may ask for the plain order.
long double ChiSquareProb(long double X, TIntegrationStats* stats = nullptr,
                          TIntegrationControl* control = nullptr);

// The same for df given: what ChiSquareProb computes once it has read DegreesOfFreedom. Safe to
// run on several threads at once with different df.
long double ChiSquareProb(long double X, std::int32_t df, TIntegrationStats* stats = nullptr,
                          TIntegrationControl* control = nullptr);

}  // namespace chi2
