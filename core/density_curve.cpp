#include "density_curve.h"

#include <algorithm>
#include <cmath>

#include "chi2/closed_form_quantiles.h"
#include "chi2/closed_form_tails.h"
#include "chi2/constants.h"
#include "chi2/errors.h"
#include "chi2/noncentral.h"

namespace chi2 {

namespace {

constexpr long double kEdge = 1e-4L;
// How far beyond the bulk, in its widths, a point still widens the density view.
constexpr long double kReach = 2;

// A quantile for the stretch; far below the extended range it is 0.
long double Quantile(long double p, long double df, long double ncp, bool upper) {
    try {
        return ncp > 0 ? NoncentralQuantile(p, df, ncp, upper) : ChiSquareQuantile(p, df, upper);
    } catch (const EOutOfRange&) {
        return 0;
    }
}

// The distribution's bulk: from its 10^-4 to its 1 − 10^-4 quantile, and its 0.1 quantile.
struct TBulk {
    long double low, high, tenth;
    long double Width() const { return high - low; }
};

long double Log10(const TProbability& f) { return f.log / kLn10; }

TProbability Pdf(long double x, long double df, long double ncp) {
    return ncp > 0 ? NoncentralPdf(x, df, ncp) : ChiSquarePdf(x, df);
}

// The stretch of x a view draws.
void Stretch(TDensityCurve& curve, const TBulk& bulk, const std::vector<long double>& points) {
    const long double reach = kReach * bulk.Width();
    long double from = bulk.low, to = bulk.high;
    // Points below 0 widen nothing: the density is 0 there.
    for (long double p : points) {
        if (!std::isfinite(p)) continue;
        p = std::max(p, 0.0L);
        if (!curve.log && (p < bulk.low - reach || p > bulk.high + reach)) continue;
        from = std::min(from, p);
        to = std::max(to, p);
    }
    if (from > 0 && from < (to - from) / 4) from = 0;
    // A far point in the log view has some of the tail beyond it drawn, for its shade.
    if (curve.log && to > bulk.high + reach) to = std::min(to + (to - from) / 8, kLargestExtended);
    if (!(to > from)) to = from + 1;  // a single point: some room around it
    curve.from = from;
    curve.to = to;
}

// The samples of a view, and of the log view too (also) where it has the same stretch.
void Sample(TDensityCurve& curve, TDensityCurve* also, long double df, long double ncp, int samples,
            const std::atomic<bool>* cancel) {
    samples = std::max(samples, 2);
    const long double step = (curve.to - curve.from) / (samples - 1);
    curve.x.resize(samples);
    curve.f.resize(samples);
    if (also) also->f.resize(samples);
    for (int i = 0; i < samples; ++i) {
        if (cancel && cancel->load(std::memory_order_relaxed)) throw ECancelled();
        const long double x = i == samples - 1 ? curve.to : curve.from + step * i;
        const TProbability f = Pdf(x, df, ncp);
        curve.x[i] = x;
        curve.f[i] = curve.log ? Log10(f) : f.value;
        if (also) also->f[i] = Log10(f);
    }
    if (also) also->x = curve.x;
}

// How high a view goes: from the density's maximum, at the mode (the noncentral one's lies
// beyond df − 2: the largest sample decides), or, below 2 df, without bound at 0, where the
// height is taken from a point within the bulk instead.
void Height(TDensityCurve& curve, const TBulk& bulk, long double df, long double ncp,
            const std::vector<long double>& points) {
    const bool unbounded = df < 2;
    const long double peak_at =
        !unbounded  ? df - 2
        : curve.log ? bulk.tenth
                    : std::max(curve.from + (curve.to - curve.from) / 100, bulk.tenth);
    const TProbability peak = Pdf(peak_at, df, ncp);
    long double high_f = curve.log ? Log10(peak) : peak.value;
    if (!unbounded)
        for (long double f : curve.f)
            if (std::isfinite(f)) high_f = std::max(high_f, f);
    if (curve.log) {
        long double low_f = high_f;
        for (long double f : curve.f)
            if (std::isfinite(f)) low_f = std::min(low_f, f);
        // A point's own density may lie below every sample's (x near 0 for a large df).
        for (long double p : points)
            if (std::isfinite(p) && p >= curve.from && p <= curve.to) {
                const long double f = Log10(Pdf(p, df, ncp));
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
}

}  // namespace

TDensityCurves ComputeDensityCurves(long double df, const std::vector<long double>& points,
                                    int samples, const std::atomic<bool>* cancel, long double ncp) {
    const TBulk bulk{Quantile(kEdge, df, ncp, false), Quantile(kEdge, df, ncp, true),
                     Quantile(0.1L, df, ncp, false)};
    TDensityCurves curves;
    curves.log.log = true;
    Stretch(curves.density, bulk, points);
    Stretch(curves.log, bulk, points);
    const bool same = curves.density.from == curves.log.from && curves.density.to == curves.log.to;
    Sample(curves.density, same ? &curves.log : nullptr, df, ncp, samples, cancel);
    if (!same) Sample(curves.log, nullptr, df, ncp, samples, cancel);
    Height(curves.density, bulk, df, ncp, points);
    Height(curves.log, bulk, df, ncp, points);
    return curves;
}

}  // namespace chi2
