/*
 * Samples the curves of the power page into vectors, settling each axis range before filling the
 * points along it. The densities come straight from the central and noncentral routines, the power
 * curve from PowerAt, and the marked sample sizes from fresh SolvePower calls. The two helpers
 * turn the out-of-range cases they catch into the markers 0 and −1, so those do not stop the
 * picture.
 */
#include "power_picture.h"

#include <algorithm>
#include <cmath>

#include "chi2/closed_form_quantiles.h"
#include "chi2/closed_form_tails.h"
#include "chi2/errors.h"
#include "chi2/noncentral.h"

namespace chi2 {

namespace {

// A quantile for the axis, or none (0) where it lies beyond the range.
long double AxisQuantile(long double p, long double df, long double ncp) {
    try {
        return ncp > 0 ? NoncentralQuantile(p, df, ncp, true) : ChiSquareQuantile(p, df, true);
    } catch (const EOutOfRange&) {
        // 0 drops out of the caller's maximum, leaving the other candidates to set the axis.
        return 0;
    }
}

// The exact n of a power for the answer's w, or −1 where the power is out of reach.
long double NForPower(const TPowerAnswer& answer, long double power) {
    // SolvePower would refuse such a power; with α = 0.85, for instance, there is no n for 80 %.
    if (!(power > answer.alpha)) return -1;
    try {
        TPowerQuestion question;
        question.df = answer.df;
        question.alpha = answer.alpha;
        question.w = answer.w;
        question.power = power;
        return SolvePower(question).n_exact;
    } catch (const EPowerProblem&) {
        return -1;
    }
}

}  // namespace

TPowerPicture ComputePowerPicture(const TPowerAnswer& answer, int samples, int curve_points) {
    TPowerPicture picture;
    picture.answer = answer;
    const long double df = answer.df, lambda = answer.lambda, c = answer.critical_value;
    // At least three points also keep samples − 1 and curve_points − 1 from being a zero divisor.
    samples = std::max(samples, 3);
    curve_points = std::max(curve_points, 3);

    long double to =
        std::max({AxisQuantile(1e-4L, df, 0), AxisQuantile(1e-3L, df, lambda), c * 1.15L});
    if (!(to > 0) || !std::isfinite(to)) to = std::max(c, 1.0L) * 2;
    picture.x_to = to;
    long double high = 0;
    for (int i = 0; i < samples; ++i) {
        const long double x = to * i / (samples - 1);
        const long double f0 = ChiSquarePdf(x, df).value;
        const long double f1 = NoncentralPdf(x, df, lambda).value;
        picture.x.push_back(x);
        picture.central.push_back(f0);
        picture.noncentral.push_back(f1);
        // Away from 0, where a density of df < 2 grows without bound.
        if (x >= to / 50) high = std::max({high, f0, f1});
    }
    picture.top = high > 0 && std::isfinite(high) ? high * 1.1L : 1;

    picture.n80 = NForPower(answer, 0.8L);
    picture.n90 = NForPower(answer, 0.9L);
    long double n_to = picture.n90 > 0 ? 2 * picture.n90 : 2 * answer.n;
    n_to = std::max(n_to, answer.n * 1.1L);
    // Applied last so that it overrides the wider ranges above: no point of the curve should ask
    // for a noncentrality past the limit. At w = 0 there is nothing to cap.
    if (answer.w > 0) n_to = std::min(n_to, kLargestNoncentrality / (answer.w * answer.w));
    if (!(n_to > 0) || !std::isfinite(n_to)) n_to = 1;
    picture.n_to = n_to;
    const long double w2 = answer.w * answer.w;
    for (int i = 0; i < curve_points; ++i) {
        const long double n = n_to * i / (curve_points - 1);
        picture.n.push_back(n);
        picture.power.push_back(PowerAt(n * w2, df, c));
    }
    return picture;
}

}  // namespace chi2
