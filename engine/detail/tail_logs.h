// Both tails and the density of the chi-square distribution at one point, as logarithms in
// pairs (closed_form_tails.h describes the method).
#pragma once

#include "detail/extended_pair.h"
#include "chi2/probability.h"

namespace chi2::detail {

struct TTailLogs {
    TPair lower, upper;  // ln P(X2 < x), ln P(X2 ≥ x)
    TPair density;       // ln f(x)
};

// What a caller needs of TTailLogs; the rest is left 0 (each costs a logarithm or two).
// kCoarse: the series or fraction to extended precision only (a quantile's first steps).
enum : unsigned { kNeedLower = 1, kNeedUpper = 2, kNeedDensity = 4, kCoarse = 8 };

// For df > 0 and 0 < x < ∞.
TTailLogs TailLogs(long double x, long double df, unsigned need, TClosedFormStats* stats);

// ln(1 − e^L) for L ≤ 0 (−∞ for L = 0).
TPair LogComplement(TPair log);

// e^L rounded to extended (0 below the range); for a TProbability.
TProbability FromLog(TPair log);

}  // namespace chi2::detail
