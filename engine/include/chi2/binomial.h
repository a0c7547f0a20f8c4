// The tails of the binomial distribution with success probability 1/2, for the exact McNemar
// test (a binomial test on the discordant pairs).
//
//   P(X ≤ k) = 2^-n · Σ_{j=0}^{k} C(n, j),   X ~ Binomial(n, 1/2)
//
// Method: for k < n/2 the sum from its last term down, by the ratios of neighbours
// C(n, j − 1)/C(n, j) = j/(n − j + 1), to terms below 2^-70 of the sum; the last term from its
// logarithm, ln C(n, k) − n·ln 2, with ln C from ln Γ in pairs of extended numbers (as Fisher's
// test, fisher.h), and formed afresh from it every 256 terms so that the rounding of the ratios
// does not pile up. For k ≥ n/2 the tail is 1 − P(X ≤ n − k − 1) (the distribution is
// symmetric), in pairs. The terms are summed with their rounding errors carried, so that a
// tail of millions of them keeps its digits. The result keeps its logarithm, also far below
// the extended range.
//
// Work: the terms fall by the factor k/(n − k) and faster, so a tail needs some
// min(25·n/(n − 2k), 5·√n) of them; BinomialWithinReach bounds that at kBinomialLargestSteps.
//
// References: Agresti (2002), Categorical Data Analysis, 2nd ed., §10.1.4 (the exact McNemar
// test); NIST DLMF 5.11.1 (Stirling's series).
#pragma once

#include "probability.h"

namespace chi2 {

// The most terms a tail may take: some 70 ms.
inline constexpr long double kBinomialLargestSteps = 0x1p22L;

// Whether BinomialHalfTail takes k and n: whole, 0 ≤ k, n ≤ 2^62 (every j on the way a whole
// extended number), and the terms within kBinomialLargestSteps.
bool BinomialWithinReach(long double k, long double n);

// P(X ≤ k) for X ~ Binomial(n, 1/2); k and n within reach (k ≥ n gives 1).
TProbability BinomialHalfTail(long double k, long double n);

// The two-sided p-value of k successes in n: min(1, 2·P(X ≤ min(k, n − k))), 0 ≤ k ≤ n.
TProbability BinomialHalfTwoSided(long double k, long double n);

}  // namespace chi2
