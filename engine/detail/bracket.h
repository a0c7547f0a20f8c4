// The safeguard of the quantiles' root searches: a bracket around the root that every value
// sure of its side narrows, and the step that replaces one that would leave it or crawl.
//
// A step that leaves the bracket, or the third in a row that did not halve the one before (a
// tail nearly flat in the variable, as the upper tail of a tiny df far below its answer, would
// otherwise crawl a factor 10^4 a step), is replaced by bisection: geometric where the bracket
// spans more than a factor 4, else arithmetic. So the bracket halves (in ln x where it is wide)
// at least every fourth step.
#pragma once

#include <cmath>

#include "chi2/constants.h"

namespace chi2::detail {

class TBracket {
public:
    TBracket(long double low, long double high) : low_(low), high_(high) {}
    long double Low() const { return low_; }
    long double High() const { return high_; }

    // x lies below the root (too_small) or above it.
    void Narrow(long double x, bool too_small) { (too_small ? low_ : high_) = x; }

    // The ends are neighbours: it can narrow no further (among the subnormal numbers x keeps
    // few digits, and 2^-66 of x is below their spacing).
    bool Closed() const { return !(std::nextafter(low_, high_) < high_); }

    // The next x: next itself, or the bisection that replaces it. moved: the step's size in the
    // variable the iteration steps in.
    long double Next(long double next, long double moved) {
        slow_ = moved > last_step_ / 2 ? slow_ + 1 : 0;
        last_step_ = moved;
        if (slow_ >= 3 || !(next > low_ && next < high_)) {
            slow_ = 0;
            last_step_ = kInf;
            next =
                high_ / low_ > 4 ? std::sqrt(low_) * std::sqrt(high_) : low_ + (high_ - low_) / 2;
        }
        return next;
    }

private:
    long double low_, high_;
    long double last_step_ = kInf;
    int slow_ = 0;
};

}  // namespace chi2::detail
