// The pieces of the regularized incomplete gamma functions
//
//   P(a, z) = γ(a, z)/Γ(a) = z^a·e^(−z)/Γ(a + 1) · Σ_{n≥0} z^n / ((a + 1)(a + 2)…(a + n))
//   Q(a, z) = Γ(a, z)/Γ(a) = z^a·e^(−z)/Γ(a) · 1/(z + 1 − a − 1·(1 − a)/(z + 3 − a − 2·(2 − a)/…))
//
// each in pairs of extended numbers (extended_pair.h). The common factor is taken in
// logarithms, written so that its large terms never cancel:
//
//   ln(z^a·e^(−z)/Γ(a)) = −a·φ(z/a) − ln Γ*(a) + ½·ln(a/2π),   φ(λ) = λ − 1 − ln λ,
//
// Γ*(a) = Γ(a)/(√(2π/a)·a^a·e^(−a)), Stirling's remainder (docs/method.md, "Closed-form tails").
//
// References: Abramowitz and Stegun (1964) 6.5.29 and 6.5.31; DiDonato and Morris (1986), ACM
// TOMS 12, 377–393; NIST DLMF 5.11.1 and 5.11.3 (Stirling's series and Γ*).
#pragma once

#include "detail/extended_pair.h"

namespace chi2::detail {

// a·φ(z/a) ≥ 0 for a > 0 and z = x/2, x ≥ 0 finite: near z = a by the series of atanh (no
// cancellation), elsewhere as (z − a) − a·(ln z − ln a), ln z = ln x − ln 2 (x rather than z:
// half the smallest subnormals rounds to 0, their logarithm does not).
TPair APhi(long double a, long double x, const TPair& log_a);

// ln Γ*(a), a > 0: Stirling's series from 20 on, below by Γ's recurrence.
TPair LogGammaStar(long double a);

// ln Γ*(a) in extended arithmetic alone, for the many shapes of an integral's nodes: from 2^12
// on the series' first three terms, 1/(12a) − 1/(360a³) + 1/(1260a⁵) (the next below 10^-30),
// at some 7 ns where LogGammaStar takes some 240; below, LogGammaStar's high part.
long double LogGammaStarExtended(long double a);

// What depends on a alone, kept for the last a of each thread: a batch's lines and a
// quantile's steps mostly share it.
struct TShapeConstants {
    long double a;
    TPair log_a, log_gamma_star;
};
const TShapeConstants& ShapeConstants(long double a);

// ln(z^a·e^(−z)/Γ(a)) for a > 0 and z = x/2 > 0, given x.
TPair LogPowerOverGamma(long double a, long double x);

// Σ_{n≥0} z^n/((a + 1)…(a + n)) for 0 ≤ z ≤ a (up to a + 4 for a small a that is not whole;
// tail_logs.cpp chooses); terms counts the terms summed. In pairs while a term is above 2^-40
// of the sum, then in extended arithmetic; stops once a term is below 2^-100 of the sum and
// the terms fall. coarse: in extended arithmetic alone, to 2^-64 (a quantile's first steps).
TPair LowerSeries(long double a, long double z, long* terms, bool coarse = false);

// The continued fraction of Q without its factor, for z > a (it converges for any z > 0, fast
// once z is past a; beyond z = 10^30 its first level is all of it). The modified Lentz method
// in extended arithmetic finds how many levels reach 2^-62; half as many again (and 4) are
// then taken from the last level up in pairs. terms counts those levels.
TPair UpperFraction(long double a, long double z, long* terms, bool coarse = false);

// The levels at which the modified Lentz method in extended arithmetic settles the fraction to
// 2^-62 (a level changing it by less: two units in the last place, which its rounding alone
// can reach), and the fraction there (value); the fraction converges about geometrically, so
// half as many levels again (and 4) reach below 2^-100. Above 10^6 levels: no convergence.
long LentzLevels(long double a, long double z, long double* value);

// Q(a, z) itself for a < 10^-6 and 0 < z = x/2 < 1, where P is 1 within pairs' precision (Q is
// some a·E1(z)):
//
//   Q = −expm1(L + log1p(T)),  L = a·ln z − ln Γ(1 + a),  T = a·Σ_{n≥1} (−z)^n/(n!·(a + n)),
//
// ln Γ(1 + a) = −γ·a + Σ_{k≥2} (−1)^k·ζ(k)·a^k/k (to k = 4: a^5 is below 2^-66 of γ·a), in
// extended arithmetic: the terms of L + T are within a factor 4 of Q/a. terms counts the
// series' terms.
long double SmallShapeUpperTail(long double a, long double x, long* terms);  // z = x/2

// Where the tail integral is the way for a large a: within a/2 of the mean (so that z − a is
// exact), but not from two standard deviations above it, where the fraction settles within
// some 200 levels whatever a.
bool IntegralNearTheMean(long double a, long double z, bool upper);

// For large a near the mean, where the series and the fraction would need thousands of terms:
// with t = z·e^(±Δ) the tail is the common factor times
//
//   ∫_0^∞ e^(−D(Δ)) dΔ,   D = (z − a)·Δ + z·(e^Δ − 1 − Δ)     upper tail, z ≥ a
//                          D = (a − z)·Δ + z·(e^(−Δ) − 1 + Δ)  lower tail, z ≤ a
//
// D rises from 0, convex, with slope |z − a| and curvature about z; the integral is taken by
// 20-point Gauss–Legendre rules on panels 3/√z or 10/|z − a| wide, whichever is narrower, up
// to where D passes 64. Both D and the rule are in extended arithmetic. For |z − a| ≤ a/2 (so
// that z − a is exact); points counts the integrand's values. mean_d, where asked, receives the
// integrand's weighted mean of D (Σ w·D·e^(−D)/Σ w·e^(−D)), which bounds the relative error that
// the rounding of D leaves in the integral.
long double TailIntegral(long double a, long double z, bool upper, long* points,
                         long double* mean_d = nullptr);

// The same integral in pairs, for the precise values: D, e^(−D) and the rule's nodes and
// weights in pairs, up to where D passes 72, to some 2^-100 of the integral. Some 75 µs.
TPair TailIntegralPair(long double a, long double z, bool upper, long* points);

// The 20-point Gauss–Legendre rule on [−1, 1], nodes and weights to a unit in the last place.
struct TGaussLegendre20 {
    long double node[20], weight[20];
};
const TGaussLegendre20& GaussLegendre20();

// The same to pairs' precision.
struct TGaussLegendre20Pairs {
    TPair node[20], weight[20];
};
const TGaussLegendre20Pairs& GaussLegendre20Pairs();

}  // namespace chi2::detail
