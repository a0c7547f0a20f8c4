#include "density_curve.h"

#include <algorithm>
#include <cmath>

#include "chi2/errors.h"
#include "chi2/closed_form_quantiles.h"
#include "chi2/closed_form_tails.h"

namespace chi2 {

namespace {

constexpr long double kEdge = 1e-4L;

// A quantile for the stretch; far below the extended range it is 0.
long double EdgeQuantile(long double df, bool upper) {
    try {
        return ChiSquareQuantile(kEdge, df, upper);
    } catch (const EOutOfRange&) {
        return 0;
    }
}

}  // namespace

TDensityCurve ComputeDensityCurve(long double df, const std::vector<long double>& points,
                                  int samples, const std::atomic<bool>* cancel) {
    TDensityCurve curve;
    long double from = EdgeQuantile(df, false), to = EdgeQuantile(df, true);
    // Points below 0 widen nothing: the density is 0 there.
    for (long double p : points) {
        if (!std::isfinite(p)) continue;
        from = std::min(from, std::max(p, 0.0L));
        to = std::max(to, p);
    }
    if (from > 0 && from < (to - from) / 4) from = 0;
    if (!(to > from)) to = from + 1;  // a single point: some room around it
    curve.from = from;
    curve.to = to;
    samples = std::max(samples, 2);
    curve.x.resize(samples);
    curve.f.resize(samples);
    const long double step = (to - from) / (samples - 1);
    const long double top_from = df < 2 ? from + (to - from) / 100 : from;
    long double top = 0;
    for (int i = 0; i < samples; ++i) {
        if (cancel && cancel->load(std::memory_order_relaxed)) throw ECancelled();
        const long double x = i == samples - 1 ? to : from + step * i;
        const long double f = ChiSquarePdf(x, df).value;
        curve.x[i] = x;
        curve.f[i] = f;
        if (x >= top_from && std::isfinite(f)) top = std::max(top, f);
    }
    curve.top = top > 0 ? top : 1;
    return curve;
}

}  // namespace chi2
