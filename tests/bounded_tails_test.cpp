// The checked fast path's tails and density (bounded_tails.h): every bound holds, and wherever
// it decides the 15 printed digits they are the closed form's.
// - the reference file (mpmath at 45 digits, scripts/make_reference.py): the exact value lies
//   within each bound, and the decided digits are the reference's correctly rounded digits;
// - a million random inputs over the whole df range, each at x on a grid of standard
//   deviations and far out: the closed form's value (within 2^-60 of itself: its widest error,
//   large df) lies within each bound, and decided digits are the closed form's printed ones.
#include <quadmath.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chi2/bounded_tails.h"
#include "chi2/closed_form_tails.h"
#include "number_writing.h"
#include "bounded_reference.h"
#include "printed_digits.h"
#include "reference_file.h"

namespace chi2 {
namespace {

struct TKind {
    const char* mode;
    TBounded (*bounded)(long double, long double, TClosedFormStats*);
    TProbability (*closed)(long double, long double, TClosedFormStats*);
};
const TKind kKinds[] = {
    {"lower", BoundedLowerTail, ChiSquareLowerTail},
    {"upper", BoundedUpperTail, ChiSquareUpperTail},
    {"density", BoundedPdf, ChiSquarePdf},
};

std::string Digits(const TDecimalDigits& d) { return d.digits + "E" + std::to_string(d.exponent); }

TEST(BoundedTails, BoundsHoldOnTheReferenceAndDecideItsDigits) {
    int bounded = 0, decided = 0;
    for (const TRow& row : ReadReference()) {
        for (const TKind& kind : kKinds) {
            if (row.mode != kind.mode) continue;
            const long double x = Read(row.op[0]), df = Read(row.op[1]);
            const TBounded b = kind.bounded(x, df, nullptr);
            if (!std::isfinite(b.error)) continue;
            ++bounded;
            decided += CheckAgainstReference(b, row);
        }
    }
    std::printf("reference: %d bounded, %d decided\n", bounded, decided);
    EXPECT_GT(bounded, 2000);
}

TEST(BoundedTails, NeverDisagreeWithTheClosedFormsOverAMillionInputs) {
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> unit(0, 1);
    long inputs = 0, bounded = 0, decided = 0, bulk = 0, bulk_decided = 0;
    for (int i = 0; inputs < 1000000; ++i) {
        long double df;
        switch (i % 4) {
        case 0: df = 1 + static_cast<int>(unit(random) * 200); break;  // whole, the finite sums
        case 1: df = std::pow(10.0L, -3 + 10 * unit(random)); break;   // 10^-3 … 10^7
        case 2: df = std::round(std::pow(10.0L, 4 + 3 * unit(random))); break;  // large, whole
        default: df = 0.5L + 200 * unit(random); break;                         // fractional
        }
        const long double sd = std::sqrt(2 * df);
        // x around the bulk, in the far tails, and anywhere on a log scale
        long double x;
        switch (i % 3) {
        case 0: x = df + sd * (-4 + 20 * unit(random)); break;
        case 1: x = df * std::pow(10.0L, -6 + 8 * unit(random)); break;
        default: x = std::pow(10.0L, -300 + 304 * unit(random)); break;
        }
        if (!(x > 0)) continue;
        x = static_cast<long double>(static_cast<double>(x)) * (1 + 0x1p-60L * unit(random));
        ++inputs;
        const bool in_bulk = i % 3 == 0 && df >= 0.5L;
        for (const TKind& kind : kKinds) {
            const TBounded b = kind.bounded(x, df, nullptr);
            bulk += in_bulk;
            if (!std::isfinite(b.error)) continue;
            ++bounded;
            const TProbability p = kind.closed(x, df, nullptr);
            char at[160];
            std::snprintf(at, sizeof at, "%s x %.21Lg df %.21Lg", kind.mode, x, df);
            ASSERT_LE(std::fabs(p.value - b.value), b.error + 0x1p-60L * p.value)
                << at << " bounded " << b.value << " ± " << b.error << " closed " << p.value;
            if (kind.closed != ChiSquarePdf) {
                // the density a quantile's step takes beside the tail holds its bound too
                const TBounded f =
                    BoundedTailAndPdf(x, df, kind.closed == ChiSquareUpperTail).density;
                if (std::isfinite(f.error)) {
                    const long double want = ChiSquarePdf(x, df).value;
                    ASSERT_LE(std::fabs(want - f.value), f.error + 0x1p-60L * want)
                        << at << " density beside the tail " << f.value << " ± " << f.error;
                }
            }
            if (const auto d = DecidedDigits(b.value, 0, b.error, 15)) {
                ++decided;
                bulk_decided += in_bulk;
                ASSERT_EQ(Digits(*d), Digits(RoundedDigits(p.value, p.value_lo, 15))) << at;
            }
        }
    }
    std::printf("random: %ld inputs, %ld bounded, %ld decided; around the mean %ld of %ld\n",
                inputs, bounded, decided, bulk_decided, bulk);
    // Around the mean (within 16 standard deviations) the fast path answers nearly all it is
    // asked, or it would not be one; far out the pair path takes more of the work.
    EXPECT_GT(bulk_decided, 0.95 * bulk);
}

}  // namespace
}  // namespace chi2
