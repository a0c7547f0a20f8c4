#include "chi2/chisquare.h"

#include "detail/integrate.h"
#include "detail/kernels.h"
#include "detail/search.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace chi2 {

using detail::FirstWhere;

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

namespace {

long double ChiSquareExponent(long double T) { return (-T) / 2; }
long double NormalExponent(long double T) { return -(T * T) / 2; }

// Whether computing the value raised the overflow flag; leaves the flags clear.
template <typename Compute>
bool Overflows(Compute compute) {
    ClearFaults();
    const long double v = compute();
    const bool overflow = FaultsAfter(v) & kFaultOverflow;
    ClearFaults();
    return overflow;
}

// The largest value: a stretch reaches it where nothing faults before, so that every bound a
// run accepts lies in it.
constexpr long double kFarEnd = std::numeric_limits<long double>::max();

// Where the searches for a kernel's points look first: the points they find below it do not
// depend on how far beyond it the extended range goes.
constexpr long double kSearchEnd = 0x1p16000L;

// The first t in [1, kFarEnd] where holds(t), for holds monotone: searched below kSearchEnd
// first, beyond only where it does not hold there.
template <typename Predicate>
long double FirstFrom1(Predicate holds) {
    if (holds(kSearchEnd)) return FirstWhere(holds, 1, kSearchEnd);
    return FirstWhere(holds, kSearchEnd, kFarEnd);
}

// Where the kernel's stretch of zeros ends below the first point where its power overflows.
// Whether exp(k·ln t) overflows is decided by ln t alone (the product and the exponential's
// threshold are monotone); only ln t, the x87's fyl2x, may stray from monotony, by less than
// one unit in its last place. Eight such units below, as a relative step of t, every t is clear
// of the fault. A wider margin would leave, far out, a sliver of zeros too wide to refine.
long double BelowPowerFault(long double fault) {
    int exponent;
    std::frexp(Ln(fault), &exponent);
    return fault * (1 - std::ldexp(8.0L, exponent - 64));
}

// The same for the normal kernel's square, which is correctly rounded and so monotone: a
// margin of a few units for the rounding of rule points alone.
constexpr long double kBelowSquareFault = 1 - 0x1p-60L;

}  // namespace

std::int32_t KernelDegreesOfFreedom() {
    const auto* own = static_cast<const std::int32_t*>(CurrentIntegrandContext());
    return own ? *own : DegreesOfFreedom;
}

long double ChiSquareKernel(long double T) {
    const long double k = static_cast<long double>(KernelDegreesOfFreedom()) / 2 - 1;
    const long double u = ChiSquareExponent(T);
    // Where e^(−T/2) is exactly 0 and the power is finite, the product is exactly +0.
    if (u < kExpZeroBelow && PowerCannotOverflow(T, k)) return 0.0L;
    const long double p = ExtPower(T, k);
    const long double e = Exp(u);
    return e * p;
}

long double NormalKernel(long double T) { return Exp(NormalExponent(T)); }

long double ChiSquareZerosFrom() {
    static const long double lower = [] {
        SetExtendedPrecision();
        return FirstFrom1([](long double t) { return ChiSquareExponent(t) < kExpZeroBelow; });
    }();
    return lower;
}

namespace {

// Up to here e^(−t/2) is a normal number (its argument stays above ln of the smallest normal,
// about −11355.14), so the product keeps the relative rounding of its factors; beyond, a
// subnormal factor times a large power could stray far from the kernel's true shape.
constexpr long double kExpNormalUntil = 22700;

// Where the kernel only rises (up to its mode t = df − 2) or only falls (from the mode on),
// within the bounds that keep its rounding relative: e^(−t/2) normal, and the power at most
// e^11000, so that no call there can overflow.
void AddShape(TIntegrandShape& shape, std::int32_t df) {
    const long double k = static_cast<long double>(df) / 2 - 1;
    const long double finite_power = k > 0 ? std::exp(11000 / k) : kFarEnd;
    const long double until = std::fmin(kExpNormalUntil, finite_power);
    const long double mode = std::fmax(0.0L, 2 * k);
    if (mode < until) {
        shape.falls_from = mode;
        shape.falls_until = until;
    }
    if (k > 0) shape.rises_until = std::fmin(mode, until);
}

}  // namespace

TIntegrandShape ChiSquareKernelSlopes(std::int32_t df) {
    TIntegrandShape shape;
    AddShape(shape, df);
    return shape;
}

TIntegrandShape ChiSquareKernelZerosAndSlopes(std::int32_t df) {
    SetExtendedPrecision();
    TIntegrandShape shape;
    AddShape(shape, df);
    // Exactly +0 where the exponential is (the kernel itself takes that shortcut) and the power
    // is finite; where the power overflows every call faults.
    const long double lower = ChiSquareZerosFrom();
    const long double k = static_cast<long double>(df) / 2 - 1;
    long double upper = kFarEnd;
    if (k > 0 && Overflows([&] { return ExtPower(kFarEnd, k); })) {
        shape.faults_from =
            FirstFrom1([&](long double t) { return Overflows([&] { return ExtPower(t, k); }); });
        upper = BelowPowerFault(shape.faults_from);
    }
    if (lower <= upper) shape.stretches[shape.count++] = {lower, upper};
    return shape;
}

TIntegrandShape NormalKernelZeros() {
    static const TIntegrandShape shape = [] {
        SetExtendedPrecision();
        TIntegrandShape z;
        const long double lower =
            FirstFrom1([](long double t) { return NormalExponent(t) < kExpZeroBelow; });
        // Far out the square overflows: near √x for the largest x.
        const long double upper =
            FirstFrom1([](long double t) { return Overflows([&] { return NormalExponent(t); }); }) *
            kBelowSquareFault;
        z.stretches[z.count++] = {-upper, -lower};
        z.stretches[z.count++] = {lower, upper};
        return z;
    }();
    return shape;
}

long double ChiSquareProb(long double X, TIntegrationStats* stats, TIntegrationControl* control) {
    return ChiSquareProb(X, DegreesOfFreedom, stats, control);
}

long double ChiSquareProb(long double X, std::int32_t df, TIntegrationStats* stats,
                          TIntegrationControl* control) {
    SetExtendedPrecision();
    ClearFaults();
    if (!(X > 0)) {
        if (stats) *stats = {};
        return 0.0L;
    }
    // The kernel reads this calculation's df, on whichever thread evaluates it.
    const TIntegrandContext own_df(&df);
    if (df <= 1) {
        const long double q = std::sqrt(X);
        const TIntegrandShape shape = NormalKernelZeros();
        const long double integral = Integrate(NormalKernel, -q, q, stats, control, &shape);
        const long double p = integral / std::sqrt(TwoPi);
        CheckFaults(p);
        return p;
    }
    // Short intervals reach no zero stretch: they need not look for its end.
    const bool far = X > ChiSquareZerosFrom();
    const TIntegrandShape shape =
        far ? ChiSquareKernelZerosAndSlopes(df) : ChiSquareKernelSlopes(df);
    const long double integral = Integrate(ChiSquareKernel, 0.0L, X, stats, control, &shape);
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
