// The chi-square distribution in closed form: both tails, the probability of an interval and
// the density, for whole and fractional df > 0, in extended precision with logarithms that
// reach far below the extended range.
//
//   ChiSquareLowerTail(x, df) = P(X2 < x)  = P(a, z)      a = df/2, z = x/2, the regularized
//   ChiSquareUpperTail(x, df) = P(X2 ≥ x)  = Q(a, z)      incomplete gamma functions
//   ChiSquareBetween(x1, x2, df) = P(x1 < X2 < x2)
//   ChiSquarePdf(x, df) = x^(a−1)·e^(−x/2)/(2^a·Γ(a))
//
// Method: every quantity is carried in pairs of extended numbers (some 128 bits) and rounded
// once at the end. The common factor z^a·e^(−z)/Γ(a) is taken in logarithms as
// −a·φ(z/a) − ln Γ*(a) + ½·ln(a/2π), φ(λ) = λ − 1 − ln λ, so that its large terms never cancel;
// for z ≤ a the power series gives P, beyond Legendre's continued fraction gives Q (modified
// Lentz). The other side is 1 minus that one in pairs: for z ≤ a it is Q ≥ Q(a, a) ≥ 0.003
// (df ≥ 10^-3), for z > a it is P > 1/2, so nothing of the 128 bits' precision is lost that
// the result needs. An interval is the difference of the tails on the side where both are
// small, taken as T1·(1 − e^(ln T2 − ln T1)); where that difference is below 2^-30 of T1 the
// interval is narrow beside the density's scale and a 3-point Gauss–Legendre rule on the
// density takes over. Stopping rules: series and fraction stop once a term changes the sum by
// less than 2^-72.
//
// Error: the pair arithmetic, the series and the fraction are good to some 2^-110; ln P to
// some 2^-110·|ln P| absolute. The value is then rounded once: within one unit in the last
// place, and to nearest but where P lies within 2^-40 of a unit of a midpoint. The cost
// grows with √a near the mean: some 10·√a terms (docs/method.md, "Closed-form tails").
#pragma once

#include "probability.h"

namespace chi2 {

// df > 0 finite (at most some 2^31 for answers within milliseconds). x may be anything but
// NaN: x ≤ 0 gives lower 0 and upper 1, x = ∞ the other way round.
TProbability ChiSquareLowerTail(long double x, long double df, TClosedFormStats* stats = nullptr);
TProbability ChiSquareUpperTail(long double x, long double df, TClosedFormStats* stats = nullptr);

// x1 < x2 (either may be infinite).
TProbability ChiSquareBetween(long double x1, long double x2, long double df,
                              TClosedFormStats* stats = nullptr);

// 0 below 0; at 0 infinite for df < 2, 1/2 for df = 2, 0 above.
TProbability ChiSquarePdf(long double x, long double df, TClosedFormStats* stats = nullptr);

}  // namespace chi2
