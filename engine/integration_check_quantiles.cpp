#include "chi2/integration_check_quantiles.h"

#include <cmath>

#include "chi2/constants.h"
#include "detail/density.h"
#include "detail/quantile_start.h"
#include "detail/tail_integrals.h"

namespace chi2 {

long double IntegratedQuantile(long double P, std::int32_t df, bool upper, TIntegrationStats* stats,
                               TIntegrationControl* control) {
    detail::StartTail(stats);
    // Work on the side whose probability is at most 1/2: there it is exact and small.
    const bool flip = P > 0.5L;
    const long double target = flip ? 1 - P : P;
    const bool target_upper = upper != flip;
    // The density divided by the target, so that the tail sought is 1: the integrator's
    // absolute tolerance then means relative precision however small the target.
    detail::TDensity d = detail::DensityFor(df);
    d.log_scale = std::log(target);

    auto counted = [&](auto integrate) {
        TIntegrationStats counts;
        const long double value = integrate(&counts);
        if (stats) *stats += counts;
        return value;
    };
    // The target side's tail at x, integrated in full.
    auto full = [&](long double x) {
        return counted([&](TIntegrationStats* c) {
            return target_upper ? detail::UpperTailIntegral(x, d, c, control)
                                : detail::LowerTailIntegral(x, d, c, control);
        });
    };
    // ∫ f over [a, b]: how the tail changes between two nearby points, at a fraction of the
    // cost of the whole tail.
    auto between = [&](long double a, long double b) {
        return counted(
            [&](TIntegrationStats* c) { return detail::IntegralBetween(a, b, d, c, control); });
    };

    long double x = detail::QuantileStart(P, df, upper);

    long double tail = full(x);
    bool direct = true;             // tail integrated in full at x, not carried over by differences
    long double lo = 0, hi = kInf;  // the root lies between
    long double previous = kInf;
    for (int iteration = 0; iteration < 200; ++iteration) {
        const long double residual = tail > 0 ? std::log(tail) : -kInf;  // the target is 1
        // A tail above the target: an upper one wants x larger, a lower one smaller.
        ((residual > 0) == target_upper ? lo : hi) = x;
        const bool at_noise = std::fabs(residual) <= 1e-17L ||
                              (std::fabs(residual) <= 1e-14L && std::fabs(residual) > previous / 2);

        // Newton on ln T: in x for an upper tail (nearly linear there), in ln x for a lower one
        // (nearly linear for a power-like start).
        long double next = NAN;
        if (std::isfinite(residual) && !at_noise) {
            const long double slope = detail::DensityAt(d, x) / tail;  // |d ln T / dx|
            next = target_upper ? x + residual / slope : x * std::exp(-residual / (x * slope));
        }
        // A Newton step below the resolution of x: this is the root.
        const bool tiny_step = std::isfinite(next) && std::fabs(next - x) <= x * 0x1p-60L;
        const bool newton = next > lo && next < hi && !(std::fabs(residual) > previous / 2);
        if (!at_noise && !tiny_step && !newton) {
            if (!std::isfinite(hi))
                next = 2 * x + 1;
            else if (lo == 0)
                next = hi / 16;
            else if (hi / lo > 4)
                next = std::sqrt(lo * hi);
            else
                next = lo + (hi - lo) / 2;
        }
        const bool settled = at_noise || tiny_step || std::fabs(next - x) <= x * 0x1p-62L ||
                             (std::isfinite(hi) && hi - lo <= hi * 0x1p-62L);
        if (settled) {
            if (direct) return x;
            tail = full(x);  // the root of what the tail itself gives, not of the differences
            direct = true;
            previous = kInf;
            continue;
        }
        previous = std::fabs(residual);
        if (std::fabs(residual) < 0.5L && tail > 0) {
            const long double change = between(std::fmin(x, next), std::fmax(x, next));
            const bool rises = (next > x) != target_upper;
            const long double moved = rises ? tail + change : tail - change;
            if (moved > tail / 4) {  // no cancellation to speak of
                tail = moved;
                direct = false;
                x = next;
                continue;
            }
        }
        x = next;
        tail = full(x);
        direct = true;
    }
    return x;
}

}  // namespace chi2
