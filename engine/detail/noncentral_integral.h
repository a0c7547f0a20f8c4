// The noncentral chi-square's mixtures (noncentral_sum.h) as integrals over j, where their
// terms are too many to take one by one. By Poisson's summation formula,
//
//   Σ_j F(j) = ∫ F(t) dt + Σ_{k≠0} F̂(k),
//   h·Σ_m F(t0 + m·h) = ∫ F(t) dt + Σ_{k≠0} F̂(k/h)·e^(2πi·k·t0/h),
//
// F(t) = w(t)·T(a + t, z) for a tail, w(t)·f(x; df + 2t) for the density, with the weights
// w(t) = e^(−μ)·μ^t/Γ(t + 1) taken at real t. F is entire and about a Gaussian of the width σ
// of its peak (mixture_terms.h), its transform falling as e^(−2π²σ²ω²): the sum over j and the
// trapezoidal rule of step h agree with the integral to some e^(−2π²σ²) and e^(−2π²σ²/h²). The
// step is h = σ/2.2, which leaves e^(−95) (σ/1.6 and e^(−50) for a quantile's coarse steps),
// a whole number so that every node's shape is one. The nodes run outward from the peak until
// they are below 2^-72 of the largest (2^-44 coarse), F being log-concave in t; a run that
// would reach j = 0 first is not this method's (the sum's end is not the integral's); from a
// width of 256 (j* ≥ 65 000) none does but very near it.
//
// Each node: the shape B = a + t a whole number, t = B − a exact as a pair; the weight's and
// the central tail's large exponents, t·φ(μ/t) and y² = B·φ(z/B), in pairs at the central node
// and by increments free of cancellation at the others (noncentral_integral.cpp); T(B, z) by
// Temme's expansion (temme_gamma.h), else by the closed forms (tail_logs.h); the central
// density from the same y². The error: the nodes' own (some 10^-19 of each), the rule's and
// the cut ends' below 2^-70 of the sum.
//
// References: Poisson's summation formula and the trapezoidal rule's exponential convergence,
// L. N. Trefethen and J. A. C. Weideman (2014), "The exponentially convergent trapezoidal
// rule", SIAM Review 56, 385–458, §5.
#pragma once

#include "detail/extended_pair.h"
#include "detail/mixture_terms.h"
#include "chi2/probability.h"

namespace chi2::detail {

// From this width of the terms' peak the integral is the faster way: some 45 nodes of a few
// microseconds against 20 widths of terms at some 11 ns each.
inline constexpr long double kIntegralWidth = 256;

// ln P(X2 < x) or ln P(X2 ≥ x), and density and shape as MixtureTailLog gives them, in *out,
// given the tail's peak (TailPeak); false where the integral does not apply (its run reaches
// j = 0, or, unless force, Temme's expansion does not reach the nodes: the closed forms there
// cost more than the sum would).
bool MixtureIntegralTailLog(long double x, long double df, long double ncp, bool upper,
                            const TPeak& peak, bool coarse, bool force, TClosedFormStats* stats,
                            TPair* out, long double* density = nullptr,
                            long double* shape = nullptr);

// ln f(x) likewise, given the density's peak (DensityPeak), its nodes elementary; false where
// its run would reach j = 0.
bool MixtureIntegralDensityLog(long double x, long double df, long double ncp, long double peak,
                               TClosedFormStats* stats, TPair* out);

}  // namespace chi2::detail
