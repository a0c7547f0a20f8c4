// The regularized incomplete gamma functions for a large shape, by Temme's uniform expansion:
//
//   Q(b, z) = ½·erfc(y) + R,   P(b, z) = ½·erfc(−y) − R,   R ≈ e^(−y²)/√(2πb)·Σ_{k<6} c_k(η)·b^−k,
//
// with y² = b·φ(z/b) (φ(λ) = λ − 1 − ln λ, gamma_ratio.h's APhi, in pairs), y the sign of
// z − b, η = y·√(2/b); the c_k(η) by their Taylor series in η (temme_coefficients.h, exact
// rationals from scripts/make_temme_coefficients.py).
//
// Method: where y ≤ 100, ½·erfc(±y) from the C library, moved by the first-order part of y's
// rounding (−e^(−y²)/√π per unit of y), R added; beyond, the tail itself is e^(−y²) (from the
// pair, not from a rounded y) times ½·erfcx(y) ± the sum, erfcx by its asymptotic series (eight
// terms, the next below 10^-25 at y = 100). Error: the expansion's remainder, the next term
// c_6·b^-6, is below 10^-22 of the tail for b ≥ 4096 (c_k(0) all below 10^-2), and the Taylor
// series' truncation after η^55 below 10^-24 for |η| ≤ 1.2 (they converge for |η| < 2√π);
// erfc's own error, a few units in the last place; where y > 0 R opposes ½·erfc(y) by
// about η/3 of it, which costs at most two bits at |η| = 1.2.
//
// References: N. M. Temme (1979), "The asymptotic expansion of the incomplete gamma
// functions", SIAM J. Math. Anal. 10, 757–766; NIST DLMF 8.12.3–8.12.10 (the c_k), 7.12.1
// (erfc's asymptotic series); DiDonato and Morris (1986), ACM TOMS 12, 377–393, §5.
#pragma once

#include "detail/extended_pair.h"

namespace chi2::detail {

// The expansion's reach: shapes from here, |η| up to kTemmeLargestEta.
inline constexpr long double kTemmeSmallestShape = 4096, kTemmeLargestEta = 1.2L;

// ln Q(b, x/2) (upper) or ln P(b, x/2) for b ≥ kTemmeSmallestShape and 0 < x < ∞, in *out,
// given y2 = APhi(b, x, ln b) (which callers share with the density); false, *out untouched,
// where |η| > kTemmeLargestEta or b is below the reach.
bool TemmeTailLog(long double b, long double x, const TPair& y2, bool upper, TPair* out);

}  // namespace chi2::detail
