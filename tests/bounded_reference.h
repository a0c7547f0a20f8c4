// What the fast path's tests check at a point of the reference file: the exact value lies
// within the bound, and digits the bound decides are the reference's, correctly rounded.
#pragma once

#include <quadmath.h>

#include <string>

#include <gtest/gtest.h>

#include "chi2/bounded_tails.h"
#include "number_writing.h"
#include "printed_digits.h"
#include "reference_file.h"

namespace chi2 {

// True where the bound decided the 15 digits.
inline bool CheckAgainstReference(const TBounded& b, const TRow& row) {
    const std::string at =
        row.mode + " " + row.op[0] + " " + row.op[1] + " (line " + std::to_string(row.line) + ")";
    const __float128 exact = strtoflt128(row.value.c_str(), nullptr);
    EXPECT_LE(static_cast<long double>(fabsq(exact - b.value)), b.error)
        << at << " value " << b.value << " error " << b.error;
    const auto d = DecidedDigits(b.value, 0, b.error, 15);
    if (!d) return false;
    std::string digits = d->digits;
    digits.resize(15, '0');
    EXPECT_EQ(UnitsApart({std::stoll(digits), d->exponent}, RoundDecimal(row.value, 15)), 0) << at;
    return true;
}

}  // namespace chi2
