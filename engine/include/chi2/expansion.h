// Exact sums and products of extended numbers, as floating-point expansions: a value held as
// a sum of extended numbers whose bits do not overlap, so that no digit is ever rounded away.
//
// Method: Shewchuk's Grow-Expansion (each new term added to every component in turn by the
// error-free sum, the errors kept as the new components) and Scale-Expansion (each component
// times a factor by the error-free product), zero components dropped (J. R. Shewchuk, "Adaptive
// precision floating-point arithmetic and fast robust geometric predicates", Discrete Comput.
// Geom. 18, 1997, §2.5–2.7). Exact while no component overflows and no product underflows:
// callers keep factors near 1 (Normalized) and scale results by powers of two themselves.
#pragma once

#include <vector>

namespace chi2 {

class TExpansion {
public:
    TExpansion() = default;
    explicit TExpansion(long double value);

    TExpansion& operator+=(long double value);
    TExpansion& operator+=(const TExpansion& other);
    TExpansion operator-() const;
    friend TExpansion operator-(TExpansion a, const TExpansion& b) { return a += -b; }
    friend TExpansion operator*(const TExpansion& a, const TExpansion& b);

    bool IsZero() const { return parts_.empty(); }
    // The value rounded to an extended number (within a unit in the last place; ±∞ beyond the
    // range).
    long double Value() const;
    // The exponent e of the largest component, 2^e ≤ |it| < 2^(e + 1); 0 for zero.
    long Exponent() const;
    // The expansion times 2^exponent; components that underflow are lost (exact where none
    // does).
    TExpansion Scaled(long exponent) const;
    // Scaled(−Exponent()): its largest component in [1, 2). Components more than some 2^16000
    // below it may be lost as they underflow, a change far below any digit kept.
    TExpansion Normalized() const { return Scaled(-Exponent()); }
    const std::vector<long double>& Parts() const { return parts_; }  // smallest first

private:
    std::vector<long double> parts_;
};

}  // namespace chi2
