// Quantiles of the chi-square distribution in closed form: the x whose lower (or upper) tail
// is a given probability P, for whole and fractional df > 0, from ln P, so that P may lie far
// below the extended range.
//
// Method: Halley steps on ln T(x) − ln P (T the tail of closed_form_tails.h), in ln x on the lower
// side of the mean (there ln P grows as a·ln x) and in x on the upper (there ln Q falls as −x/2),
// the other side's 1 − P taken in pairs where the answer lies across the mean; started from the
// Wilson–Hilferty approximation or, far out, from the tail's leading term, and kept inside a
// bracket that bisection narrows whenever a step would leave it. The first steps evaluate the
// tail to extended precision only, the last ones (from 10^-8 of ln P on) in pairs. Stopping
// rule: a step from a precise value below 2^-40 of x (Halley's error being of the third order
// in it), or the bracket below 2^-66 of x or down to two neighbouring numbers (subnormal
// answers); an iteration that meets neither raises ENoConvergence, never returns its last x
// (docs/method.md, "Closed-form quantiles").
//
// References: Wilson and Hilferty (1931), "The distribution of chi-square", Proc. Natl. Acad.
// Sci. 17, 684–688, and Abramowitz and Stegun (1964) 26.4.17 (the start); Halley's method,
// of the third order, as in Traub (1964), Iterative Methods for the Solution of Equations.
#pragma once

#include <stdexcept>

#include "errors.h"
#include "closed_form_tails.h"

namespace chi2 {

// The answer lies outside the extended range: below its smallest number (some 3.6E-4951), or
// above its largest.
class EOutOfRange : public Exception {
public:
    EOutOfRange(const std::string& message, bool below) : Exception(message), below_(below) {}
    bool Below() const { return below_; }  // below the smallest number, else above the largest

private:
    bool below_;
};

// The x with P(X2 < x) = P (upper: P(X2 ≥ x) = P), 0 < P < 1, df > 0.
long double ChiSquareQuantile(long double P, long double df, bool upper,
                              TClosedFormStats* stats = nullptr);

// The same for P = mantissa·10^exponent, 0 < P < 1: P far below the extended range, or among
// its subnormal numbers, which keep few digits.
long double ChiSquareQuantileOfDecimal(long double mantissa, long exponent, long double df,
                                       bool upper, TClosedFormStats* stats = nullptr);

// The same from P's logarithm, log10 P (base10) or ln P, below 0.
long double ChiSquareQuantileOfLog(long double log_p, bool base10, long double df, bool upper,
                                   TClosedFormStats* stats = nullptr);

// The same from a logarithm so near 0 that it is subnormal or below the extended range, given
// as −mantissa·10^exponent (mantissa > 0, the logarithm below 2^-16000 in size): its digits
// give 1 − P, where the answer lies.
long double ChiSquareQuantileOfTinyLog(long double mantissa, long exponent, bool base10,
                                       long double df, bool upper,
                                       TClosedFormStats* stats = nullptr);

}  // namespace chi2
