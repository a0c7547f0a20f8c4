// The calculator's integrands and the arithmetic around them, which ChiSquareProb
// (chisquare.h) puts together; the engine's own, open to its tests.
#pragma once

#include <cstdint>

#include "chi2/integrand.h"

namespace chi2 {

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

// Where e^(−t/2) is exactly 0 onwards, the same for every df (about t = 22799).
long double ChiSquareZerosFrom();

}  // namespace chi2
