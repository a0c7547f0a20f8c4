// Searches over the extended values themselves (internal to the engine).
#pragma once

#include <cstdint>
#include <cstring>

namespace chi2::detail {

// The smallest positive normal t in (lo, hi] with holds(t), for holds false at lo, true at hi
// and monotone between: bisection on the order of the bit patterns, at most some 80 calls.
template <typename Predicate>
long double FirstWhere(Predicate holds, long double lo, long double hi) {
    // For positive normal values the exponent and the fraction, read as one number, follow the
    // order of the values.
    auto key = [](long double v) {
        std::uint64_t significand;
        std::uint16_t exponent;
        std::memcpy(&significand, &v, 8);
        std::memcpy(&exponent, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
        return (static_cast<unsigned __int128>(exponent) << 63) | (significand & ~(1ULL << 63));
    };
    auto value = [](unsigned __int128 k) {
        const std::uint64_t significand =
            static_cast<std::uint64_t>(k & ((1ULL << 63) - 1)) | (1ULL << 63);
        const std::uint16_t exponent = static_cast<std::uint16_t>(k >> 63);
        long double v = 0;
        std::memcpy(&v, &significand, 8);
        std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &exponent, 2);
        return v;
    };
    unsigned __int128 below = key(lo), at = key(hi);
    while (at - below > 1) {
        const unsigned __int128 middle = below + (at - below) / 2;
        (holds(value(middle)) ? at : below) = middle;
    }
    return value(at);
}

}  // namespace chi2::detail
