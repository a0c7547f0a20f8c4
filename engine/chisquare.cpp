#include "chisquare.h"

#include <cmath>
#include <cstring>

namespace chi2 {

std::int32_t DegreesOfFreedom = 0;

namespace {

// True when exp(Y · ln T) certainly stays finite, judged from T's binary exponent alone:
// ln T < (e + 1)·ln 2 for T < 2^(e+1), and the exponential overflows only above 11356.5.
bool PowerCannotOverflow(long double T, long double Y) {
    if (!(Y > 0)) return true;  // T > 1 here, so the power is at most 1
    std::uint16_t biased;
    std::memcpy(&biased, reinterpret_cast<const unsigned char*>(&T) + 8, sizeof biased);
    const int exponent = (biased & 0x7FFF) - 16383;
    return static_cast<double>(Y) * (exponent + 1) < 16000.0;  // 16000·ln 2 ≈ 11090
}

}  // namespace

long double ExtPower(long double X, long double Y) {
    if (Y == 0 && X > 0) return 1.0L;  // exp(±0): exactly 1
    const long double l = Ln(X);
    return Exp(l * Y);
}

long double HalfGamma(long double X) {
    const long double root_pi = std::sqrt(Pi);
    if (X <= 0.75L) return root_pi;
    if (X <= 1.25L) return 1.0L;
    const bool whole = X == std::floor(X);
    long double g = whole ? 1.0L : root_pi;
    const long double last = X - 1.0L;
    for (long double factor = whole ? 1.0L : 0.5L; factor <= last; factor += 1.0L) {
        g = g * factor;
        CheckFaults(g);  // stops at the overflow instead of running on to X
    }
    return g;
}

long double ChiSquareKernel(long double T) {
    const long double k = static_cast<long double>(DegreesOfFreedom) / 2 - 1;
    const long double u = (-T) / 2;
    // Where e^(−T/2) is exactly 0 and the power is finite, the product is exactly +0.
    if (u < kExpZeroBelow && PowerCannotOverflow(T, k)) return 0.0L;
    const long double p = ExtPower(T, k);
    const long double e = Exp(u);
    return e * p;
}

long double NormalKernel(long double T) { return Exp(-(T * T) / 2); }

long double ChiSquareProb(long double X, TIntegrationStats* stats, TIntegrationControl* control) {
    SetExtendedPrecision();
    ClearFaults();
    if (!(X > 0)) {
        if (stats) *stats = {};
        return 0.0L;
    }
    const std::int32_t df = DegreesOfFreedom;
    if (df <= 1) {
        const long double q = std::sqrt(X);
        const long double integral = Integrate(NormalKernel, -q, q, stats, control);
        const long double p = integral / std::sqrt(TwoPi);
        CheckFaults(p);
        return p;
    }
    const long double integral = Integrate(ChiSquareKernel, 0.0L, X, stats, control);
    const long double half_df = static_cast<long double>(df) / 2;
    const long double gamma = HalfGamma(half_df);
    const long double power = ExtPower(2.0L, half_df);
    CheckFaults(power);
    const long double divisor = power * gamma;
    CheckFaults(divisor);
    const long double p = integral / divisor;
    CheckFaults(p);
    return p;
}

}  // namespace chi2
