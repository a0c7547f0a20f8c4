#include "chi2/bounded_quantiles.h"

#include <cmath>

#include "chi2/constants.h"
#include "detail/quantile_start.h"

namespace chi2 {

TBounded BoundedQuantile(long double P, long double df, bool upper, TClosedFormStats* stats) {
    const TBounded none{0, kInf};
    const long double a = df / 2;
    if (!(P >= 0x1p-16000L && P < 1) || !(a >= 1e-6L)) return none;
    const long double log_p = std::log(P);
    long double x = detail::StartFromLog(log_p, df, upper);
    TClosedFormStats counted;
    bool last = false;
    for (int i = 0; i < 40; ++i) {
        if (!(x >= 0x1p-16000L && x < kLargestExtended)) return none;
        const TBoundedPoint point = BoundedTailAndPdf(x, df, upper, &counted);
        const TBounded &t = point.tail, &f = point.density;
        if (!(t.error < t.value / 2) || !(f.error < f.value / 2)) return none;
        const long double shape = (a - 1) / x - 0.5L;  // f'/f
        if (last) {
            const long double r = t.value - P;
            const long double width = 2 * (std::fabs(r) + t.error) / (f.value - f.error);
            if (!(width < x / 2 && width * (std::fabs(a - 1) / (x - width) + 0.5L) <= 0.5L))
                return none;
            if (stats) {
                stats->method = "Newton's method";
                stats->terms += counted.terms;
                stats->evaluations += counted.evaluations;
            }
            return {x, width};
        }
        // Halley's method on g = ln T − ln P, nearly straight: in ln x on the lower side (there
        // T grows as a power of x), in x on the upper (there ln Q falls as −x/2). With s = f/T:
        //   lower, in u = ln x:  g' = x·s,  g'' = g'·(1 + x·f'/f) − g'²
        //   upper, in x:         g' = −s,   g'' = g'·f'/f − g'²
        const long double g = std::log(t.value) - log_p, s = f.value / t.value;
        const long double g1 = upper ? -s : x * s;
        const long double g2 = upper ? g1 * shape - g1 * g1 : g1 * (1 + x * shape) - g1 * g1;
        const long double newton = -g / g1, bend = 1 - g * g2 / (2 * g1 * g1);
        const long double step = bend > 0.5L && bend < 2 ? newton / bend : newton;
        if (!upper) {
            last = std::fabs(step) <= 0x1p-25L;
            x *= std::exp(step);
        } else {
            last = std::fabs(step) <= x * 0x1p-25L;
            x = x + step > 0 ? x + step : x / 2;
        }
    }
    return none;
}

}  // namespace chi2
