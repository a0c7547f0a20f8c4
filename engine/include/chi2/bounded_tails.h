// The chi-square tails and density in plain extended arithmetic, each with a bound on its
// error: a fast path that a caller may trust wherever the bound decides what it needs (the 15
// digits a mode prints), and leave for the closed forms of closed_form_tails.h where not.
//
//   BoundedLowerTail(x, df) ≈ P(X2 < x),  BoundedUpperTail(x, df) ≈ P(X2 ≥ x),
//   BoundedPdf(x, df) ≈ f(x);  |value − exact| ≤ error.
//
// Method, with a = df/2 and z = x/2, every step with a bound on what its roundings can do
// (u = 2^-64, each operation within u of its exact result; the library's logarithm, erfc and
// the x87 exponential within the few units their makers state, doubled):
// - df whole up to 200: the finite sums of Q (Abramowitz and Stegun 6.5.13 and 26.4.4–26.4.5),
//   Q = e^(−z)·Σ_{k<a} z^k/k! for a whole, erfc(√z) + e^(−z)·Σ_{k=1}^{a−½} z^(k−½)/Γ(k + ½) for
//   a half-whole beyond the mean: sums of positive terms, within 4u per term.
// - otherwise the common factor z^a·e^(−z)/Γ(a) = e^E, E = −a·φ(z/a) + ½·ln(a/2π) − ln Γ*(a)
//   (as closed_form_tails.h) with its error from the size of E's terms, times the power series
//   of P (positive terms, stopped where the rest is below u/4 of the sum), Legendre's continued
//   fraction of Q evaluated from its last level up with a running bound carried through the
//   levels, or for a ≥ 50 near the mean the Gauss–Legendre integral of the tail with a bound
//   from the integrand's mean exponent.
// - the other side is 1 minus the side computed, its error the same in absolute terms.
// Where no bound is derived (df below 2·10^-6, x at the ends of the range, a result outside the
// normal numbers, a bound above 2^-20) the error is +∞: ask the closed form.
//
// Stopping rules as in the closed forms; the fraction's depth from the modified Lentz method
// to 2^-62, half as many levels again and 4. docs/method.md ("The checked fast path") derives
// each bound; a test checks on the reference file and a million random inputs, and the fuzz
// target on every input, that wherever the bound decides 15 digits they are the closed form's.
#pragma once

#include "probability.h"

namespace chi2 {

// A value and a bound on its error: the exact result lies in [value − error, value + error],
// error +∞ where no bound is known. The bound includes the rounding of value ± error.
struct TBounded {
    long double value = 0;
    long double error = 0;
};

// df > 0 and x as for closed_form_tails.h; stats as there, for the method that answered.
TBounded BoundedLowerTail(long double x, long double df, TClosedFormStats* stats = nullptr);
TBounded BoundedUpperTail(long double x, long double df, TClosedFormStats* stats = nullptr);
TBounded BoundedPdf(long double x, long double df, TClosedFormStats* stats = nullptr);

// A tail and the density at one point, sharing what they have in common (a quantile's step).
struct TBoundedPoint {
    TBounded tail, density;
};
TBoundedPoint BoundedTailAndPdf(long double x, long double df, bool upper,
                                TClosedFormStats* stats = nullptr);

}  // namespace chi2
