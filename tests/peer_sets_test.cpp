// The closed forms on the sets measured beside the peers (tests/data/peer_sets.tsv, mpmath, made
// by scripts/make_peer_sets.py): correctly rounded to 64 bits at 99.5 % of the points of every
// set, large df included, and never a unit in the last place away. A reference too near a
// 64-bit midpoint for its 26 digits to tell is left out.
#include <quadmath.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "chi2/closed_form_quantiles.h"
#include "chi2/closed_form_tails.h"
#include "chi2/constants.h"

namespace chi2 {
namespace {

struct TCount {
    long exact = 0, total = 0, left_out = 0;
};

TEST(PeerSets, ClosedFormsCorrectlyRoundedAt64Bits) {
    std::ifstream in(CHI2_PEER_SETS_FILE);
    ASSERT_TRUE(in) << CHI2_PEER_SETS_FILE;
    std::map<std::string, TCount> sets;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string set, operand, df_text, value;
        std::getline(fields, set, '\t');
        std::getline(fields, operand, '\t');
        std::getline(fields, df_text, '\t');
        std::getline(fields, value, '\t');
        const long double o = std::strtold(operand.c_str(), nullptr),
                          df = std::strtold(df_text.c_str(), nullptr);
        const long double got = set.rfind("upper", 0) == 0 ? ChiSquareUpperTail(o, df).value
                                                           : ChiSquareQuantile(o, df, true);
        const __float128 want = strtoflt128(value.c_str(), nullptr);
        TCount& count = sets[set];
        // the neighbours of got and where the rounding changes between them
        const __float128 up = std::nextafter(got, kLargestExtended);
        const __float128 down = std::nextafter(got, 0.0L);
        const __float128 unit = up - static_cast<__float128>(got);
        const __float128 midpoint =
            want > got ? (got + up) / 2 : (static_cast<__float128>(got) + down) / 2;
        if (fabsq(want - midpoint) < static_cast<__float128>(1e-25L) * fabsq(want)) {
            ++count.left_out;
            continue;
        }
        ++count.total;
        const bool nearest = want > got ? want < midpoint : want > midpoint;
        count.exact += nearest;
        EXPECT_LT(static_cast<long double>(fabsq(want - got) / unit), 1.0L)
            << set << " " << operand << " " << df_text << " got " << got;
    }
    ASSERT_EQ(sets.size(), 4u);
    for (const auto& [set, count] : sets) {
        std::printf("%-26s %6ld points: %6ld correctly rounded (%.2f %%), %ld left out\n",
                    set.c_str(), count.total, count.exact, 100.0 * count.exact / count.total,
                    count.left_out);
        EXPECT_GE(count.exact, 0.995 * count.total) << set;
    }
}

}  // namespace
}  // namespace chi2
