#include "density_curve.h"

#include <algorithm>
#include <cmath>

#include "chi2/closed_form_quantiles.h"
#include "chi2/closed_form_tails.h"
#include "chi2/constants.h"
#include "chi2/errors.h"

namespace chi2 {

namespace {

constexpr long double kEdge = 1e-4L;
// How far beyond the bulk, in its widths, a point still widens the density view.
constexpr long double kReach = 2;

// A quantile for the stretch; far below the extended range it is 0.
long double Quantile(long double p, long double df, bool upper) {
    try {
        return ChiSquareQuantile(p, df, upper);
    } catch (const EOutOfRange&) {
        return 0;
    }
}

long double Log10Pdf(long double x, long double df) {
    const TProbability f = ChiSquarePdf(x, df);
    return f.value == 0 && std::isinf(f.log) ? -kInf : f.log / kLn10;
}

}  // namespace

TDensityCurve ComputeDensityCurve(long double df, const std::vector<long double>& points,
                                  int samples, const std::atomic<bool>* cancel, bool log) {
    TDensityCurve curve;
    curve.log = log;
    const long double low = Quantile(kEdge, df, false), high = Quantile(kEdge, df, true);
    const long double width = high - low;
    long double from = low, to = high;
    // Points below 0 widen nothing: the density is 0 there.
    for (long double p : points) {
        if (!std::isfinite(p)) continue;
        p = std::max(p, 0.0L);
        if (!log && (p < low - kReach * width || p > high + kReach * width)) continue;
        from = std::min(from, p);
        to = std::max(to, p);
    }
    if (from > 0 && from < (to - from) / 4) from = 0;
    // A far point in the log view has some of the tail beyond it drawn, for its shade.
    if (log && to > high + kReach * width) to = std::min(to + (to - from) / 8, kLargestExtended);
    if (!(to > from)) to = from + 1;  // a single point: some room around it
    curve.from = from;
    curve.to = to;
    samples = std::max(samples, 2);
    curve.x.resize(samples);
    curve.f.resize(samples);
    const long double step = (to - from) / (samples - 1);
    for (int i = 0; i < samples; ++i) {
        if (cancel && cancel->load(std::memory_order_relaxed)) throw ECancelled();
        const long double x = i == samples - 1 ? to : from + step * i;
        curve.x[i] = x;
        curve.f[i] = log ? Log10Pdf(x, df) : ChiSquarePdf(x, df).value;
    }
    // Where the density is highest: at the mode, or, below 2 df, without bound at 0, where the
    // height is taken from a point within the bulk instead.
    const bool unbounded = df < 2;
    const long double bulk = Quantile(0.1L, df, false);
    const long double peak_at = !unbounded ? df - 2
                                : log      ? bulk
                                           : std::max(from + (to - from) / 100, bulk);
    long double high_f = log ? Log10Pdf(peak_at, df) : ChiSquarePdf(peak_at, df).value;
    if (!unbounded)
        for (long double f : curve.f)
            if (std::isfinite(f)) high_f = std::max(high_f, f);
    if (log) {
        long double low_f = high_f;
        for (long double f : curve.f)
            if (std::isfinite(f)) low_f = std::min(low_f, f);
        // A point's own density may lie below every sample's (x near 0 for a large df).
        for (long double p : points)
            if (std::isfinite(p) && p >= from && p <= to) {
                const long double f = Log10Pdf(p, df);
                if (std::isfinite(f)) low_f = std::min(low_f, f);
            }
        curve.top = std::isfinite(high_f) ? std::ceil(high_f) : 0;
        curve.bottom = std::isfinite(low_f) ? std::floor(low_f) : curve.top - 1;
        if (!(curve.top > curve.bottom)) curve.bottom = curve.top - 1;
    } else {
        curve.top = unbounded ? high_f : high_f * 1.1L;
        if (!(curve.top > 0) || !std::isfinite(curve.top)) curve.top = 1;
        curve.bottom = 0;
    }
    return curve;
}

}  // namespace chi2
