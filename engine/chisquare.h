// The chi-square engine: P(X2 < x) for df = DegreesOfFreedom degrees of freedom.
//
//   df = 1:  P = (1/√(2π)) ∫_{−√x}^{√x} e^(−t²/2) dt
//   df ≥ 2:  P = ∫_0^x t^(df/2 − 1) e^(−t/2) dt / (2^(df/2) Γ(df/2))
//
// Both integrals are computed by Integrate (integrate.h) in extended precision. Faults are
// errors (errors.h): EOverflow when the kernel's power overflows (large df and x) or when the
// normalising constant does (df ≥ 3212), EZeroDivide when a subnormal x makes an integration
// point 0 (df ≥ 2). Nothing is clamped: the result is returned as computed (docs/method.md,
// "The calculator's lower tail").
//
// Platform-free: no I/O; the only state is DegreesOfFreedom.
#pragma once

#include <cstdint>

#include "errors.h"
#include "fpu.h"
#include "integrate.h"

namespace chi2 {

// The degrees of freedom that ChiSquareProb reads at its start; set by the caller first.
extern std::int32_t DegreesOfFreedom;

// The degrees of freedom ChiSquareKernel works with: within a ChiSquareProb, the value that
// calculation started with, on every thread that works for it (so that calculations on
// several threads may each have their own); elsewhere DegreesOfFreedom.
std::int32_t KernelDegreesOfFreedom();

// X to the power Y as exp(Y · ln X). ln 0 is a division by zero; no other special cases
// (Y = 0 and X > 0 give exactly 1, so that case skips the two calls).
long double ExtPower(long double X, long double Y);

// Γ(X) for a positive multiple of 1/2, as the ascending product
// Γ(n) = 1·1·2·…·(n − 1) or Γ(n + 1/2) = √π·(1/2)·(3/2)·…·(n − 1/2), smallest factor first.
// Overflows (EOverflow) from X = 1756 on.
long double HalfGamma(long double X);

// t^(df/2 − 1) · e^(−t/2), the power first; reads KernelDegreesOfFreedom() on every call.
long double ChiSquareKernel(long double T);

// e^(−t²/2).
long double NormalKernel(long double T);

// The kernels' shapes, from their own arithmetic, for Integrate to skip what can change
// nothing (integrate.h). ChiSquareKernelZerosAndSlopes: exactly +0 without a fault from just
// above t = 22799, where e^(−t/2) is 0, up to just below the point where the power
// t^(df/2 − 1) overflows (from which point on every call faults); and its slopes.
// ChiSquareKernelSlopes alone: where it only rises and only falls, up to and from its mode
// t = df − 2, as far as e^(−t/2) stays a normal number (t ≤ 22700) and the power cannot
// overflow. NormalKernelZeros: exactly +0 for |t| from about 150.99.
TIntegrandShape ChiSquareKernelZerosAndSlopes(std::int32_t df);
TIntegrandShape ChiSquareKernelSlopes(std::int32_t df);
TIntegrandShape NormalKernelZeros();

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
