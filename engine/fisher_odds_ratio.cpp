#include "chi2/fisher_odds_ratio.h"

#include <cmath>
#include <limits>

#include "chi2/errors.h"
#include "chi2/fisher.h"
#include "detail/log_factorial.h"

namespace chi2 {

namespace {

constexpr int kAnchor = 256;
constexpr int kMostHalvings = 400;
// The widest |ln θ| searched for a bracket: θ beyond e^±11000 leaves the extended range.
constexpr long double kWidestLog = 11000;

// The noncentral hypergeometric distribution of x = a at ln θ = t, from its mode outwards:
// its total, mean, and both tails at a, each relative to the mode's term.
class TNoncentral {
public:
    TNoncentral(long double a, long double b, long double c, long double d)
        : a_(a), m_(a + c), n_(b + d), k_(a + b) {
        lo = std::fmax(0, k_ - n_);
        hi = std::fmin(k_, m_);
    }
    long double lo, hi;

    struct TSums {
        long double total = 0, above_mean = 0, at_most = 0, at_least = 0;
    };

    TSums At(long double t) const {
        const long double theta = std::exp(t);
        const long double mode = Mode(t);
        const long double log_mode = LogWeight(mode, t);
        TSums sums;
        auto add = [&](long double x, long double term) {
            sums.total += term;
            sums.above_mean += (x - a_) * term;
            if (x <= a_) sums.at_most += term;
            if (x >= a_) sums.at_least += term;
        };
        add(mode, 1);
        for (int step = -1; step <= 1; step += 2) {
            long double term = 1;
            int since = 0;
            for (long double x = mode; step < 0 ? x > lo : x < hi; x += step) {
                term *= step < 0 ? x * (n_ - k_ + x) / ((m_ - x + 1) * (k_ - x + 1)) / theta
                                 : (m_ - x) * (k_ - x) / ((x + 1) * (n_ - k_ + x + 1)) * theta;
                if (++since == kAnchor) {
                    since = 0;
                    term = std::exp(LogWeight(x + step, t) - log_mode);
                }
                add(x + step, term);
                if (term < std::ldexp(sums.total, -80)) break;
            }
        }
        return sums;
    }

private:
    long double LogWeight(long double x, long double t) const {
        const detail::TPair w = detail::LogChoose(m_, x) + detail::LogChoose(n_, k_ - x);
        return (w.hi + w.lo) + x * t;
    }
    // The first x whose successor is less likely (the weights are log-concave in x).
    long double Mode(long double t) const {
        long double low = lo, high = hi;
        while (low < high) {
            const long double x = std::floor((low + high) / 2);
            const long double rise =
                std::log((m_ - x) * (k_ - x)) - std::log((x + 1) * (n_ - k_ + x + 1)) + t;
            if (rise > 0)
                low = x + 1;
            else
                high = x;
        }
        return low;
    }

    long double a_, m_, n_, k_;
};

// The root in t = ln θ of an increasing g: a bracket grown from 0 by doubling, then halved
// until it holds no extended number between its ends or is 2^-62 wide.
template <class G>
long double RootInLogTheta(G g) {
    long double low = -1, high = 1;
    while (g(low) > 0) {
        high = low;
        low *= 2;
        if (low < -kWidestLog)
            throw ENoConvergence("The odds ratio's equation has no root in reach");
    }
    while (g(high) < 0) {
        low = high;
        high *= 2;
        if (high > kWidestLog)
            throw ENoConvergence("The odds ratio's equation has no root in reach");
    }
    for (int halving = 0; halving < kMostHalvings; ++halving) {
        const long double mid = low + (high - low) / 2;
        if (mid <= low || mid >= high || high - low <= 0x1p-62L) return mid;
        const long double value = g(mid);
        if (value == 0) return mid;
        (value < 0 ? low : high) = mid;
    }
    throw ENoConvergence("The odds ratio's root was not met");
}

}  // namespace

TEstimate FisherConditionalOddsRatio(long double a, long double b, long double c, long double d,
                                     long double conf_level, TAlternative alternative) {
    constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
    const TNoncentral h(a, b, c, d);
    TEstimate result;
    // The conditional ML estimate: E_θ(X) = a.
    if (a == h.lo)
        result.estimate = 0;
    else if (a == h.hi)
        result.estimate = kInfinity;
    else
        result.estimate = std::exp(RootInLogTheta([&](long double t) {
            const auto s = h.At(t);
            return s.above_mean / s.total;
        }));

    // θ_U: P_θ(X ≤ a) = α, falling in θ; θ_L: P_θ(X ≥ a) = α, rising.
    auto upper = [&](long double alpha) {
        if (a == h.hi) return kInfinity;
        return std::exp(RootInLogTheta([&](long double t) {
            const auto s = h.At(t);
            return alpha - s.at_most / s.total;
        }));
    };
    auto lower = [&](long double alpha) {
        if (a == h.lo) return 0.0L;
        return std::exp(RootInLogTheta([&](long double t) {
            const auto s = h.At(t);
            return s.at_least / s.total - alpha;
        }));
    };
    const long double alpha = 1 - conf_level;
    switch (alternative) {
    case TAlternative::Less:
        result.lower = 0;
        result.upper = upper(alpha);
        break;
    case TAlternative::Greater:
        result.lower = lower(alpha);
        result.upper = kInfinity;
        break;
    case TAlternative::TwoSided:
        result.lower = lower(alpha / 2);
        result.upper = upper(alpha / 2);
        break;
    }
    return result;
}

}  // namespace chi2
