#include "chi2/expansion.h"

#include <cmath>

#include "detail/extended_pair.h"

namespace chi2 {

using detail::TPair;

TExpansion::TExpansion(long double value) {
    if (value != 0) parts_.push_back(value);
}

TExpansion& TExpansion::operator+=(long double value) {
    // Grow-Expansion: value travels up through the components, leaving each sum's error behind,
    // in place (a component written never lies beyond the one read).
    std::size_t kept = 0;
    long double carry = value;
    for (long double part : parts_) {
        const TPair s = detail::TwoSum(carry, part);
        if (s.lo != 0) parts_[kept++] = s.lo;
        carry = s.hi;
    }
    parts_.resize(kept);
    if (carry != 0) parts_.push_back(carry);
    return *this;
}

TExpansion& TExpansion::operator+=(const TExpansion& other) {
    for (long double part : other.parts_) *this += part;
    return *this;
}

TExpansion TExpansion::operator-() const {
    TExpansion negated = *this;
    for (long double& part : negated.parts_) part = -part;
    return negated;
}

TExpansion operator*(const TExpansion& a, const TExpansion& b) {
    TExpansion product;
    for (long double x : a.parts_)
        for (long double y : b.parts_) {
            const TPair p = detail::TwoProduct(x, y);
            product += p.lo;
            product += p.hi;
        }
    return product;
}

long double TExpansion::Value() const {
    // Smallest first: the components do not overlap, so each sum rounds at most once more.
    long double sum = 0;
    for (long double part : parts_) sum += part;
    return sum;
}

long TExpansion::Exponent() const { return parts_.empty() ? 0 : std::ilogb(parts_.back()); }

TExpansion TExpansion::Scaled(long exponent) const {
    TExpansion scaled;
    // Beyond ±2^15 every component under- or overflows whatever it is: ldexp takes an int.
    const int shift =
        static_cast<int>(std::fmax(-40000.0, std::fmin(40000.0, static_cast<double>(exponent))));
    for (long double part : parts_)
        if (const long double s = std::ldexp(part, shift); s != 0) scaled.parts_.push_back(s);
    return scaled;
}

}  // namespace chi2
