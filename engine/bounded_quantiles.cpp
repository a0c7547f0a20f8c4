#include "chi2/bounded_quantiles.h"

#include <cmath>

#include "chi2/constants.h"
#include "detail/quantile_start.h"

namespace chi2 {

TBounded BoundedQuantile(long double P, long double df, bool upper, TClosedFormStats* stats) {
    const TBounded none{0, kInf};
    const long double a = df / 2;
    if (!(P >= 0x1p-16000L && P < 1) || !(a >= 1e-6L)) return none;
    long double x = detail::StartFromLog(std::log(P), df, upper);
    TClosedFormStats counted;
    bool last = false;
    for (int i = 0; i < 40; ++i) {
        if (!(x >= 0x1p-16000L && x < kLargestExtended)) return none;
        const TBounded t =
            upper ? BoundedUpperTail(x, df, &counted) : BoundedLowerTail(x, df, &counted);
        const TBounded f = BoundedPdf(x, df);
        if (!(t.error < kInf) || !(f.error < f.value / 2)) return none;
        const long double r = t.value - P;
        const long double shape = (a - 1) / x - 0.5L;  // f'/f
        if (last) {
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
        long double next;
        if (!upper) {
            // in u = ln x: g = T − P, g' = x·f, g''/g' = 1 + x·f'/f
            const long double h = r / (x * f.value);
            const long double bend = 1 - h * (1 + x * shape) / 2;
            const long double step = bend > 0.5L && bend < 2 ? h / bend : h;
            last = std::fabs(step) <= 0x1p-25L;
            next = x * std::exp(-step);
        } else {
            // in x: g = T − P, g' = −f, g''/g' = f'/f
            const long double h = -r / f.value;
            const long double bend = 1 - h * shape / 2;
            const long double step = bend > 0.5L && bend < 2 ? h / bend : h;
            last = std::fabs(step) <= x * 0x1p-25L;
            next = x - step;
            if (!(next > 0)) next = x / 2;
        }
        x = next;
    }
    return none;
}

}  // namespace chi2
