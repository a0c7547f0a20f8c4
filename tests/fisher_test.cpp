// Fisher's exact test of a 2×2 table against direct summation over every table of up to 20
// observations, and exactly 1 where both tails hold every table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chi2/fisher.h"

namespace {

// d(x) for every table with the margins, by lgamma in extended precision: exact enough at
// these sizes (some 10^-18) to check the search for the tails, ties and the mode.
long double DirectFisher(int a, int b, int c, int d) {
    const int m = a + b, n = c + d, k = a + c;
    auto log_choose = [](int top, int bottom) {
        return std::lgamma(top + 1.0L) - std::lgamma(bottom + 1.0L) -
               std::lgamma(top - bottom + 1.0L);
    };
    auto prob = [&](int x) {
        return std::exp(log_choose(m, x) + log_choose(n, k - x) - log_choose(m + n, k));
    };
    const long double observed = prob(a) * (1 + 1e-7L);
    long double p = 0;
    for (int x = std::max(0, k - n); x <= std::min(k, m); ++x)
        if (prob(x) <= observed) p += prob(x);
    return std::min(p, 1.0L);
}

TEST(Fisher, EveryTableUpTo20AgreesWithDirectSummation) {
    int tables = 0;
    for (int total = 1; total <= 20; ++total)
        for (int a = 0; a <= total; ++a)
            for (int b = 0; a + b <= total; ++b)
                for (int c = 0; a + b + c <= total; ++c) {
                    const int d = total - a - b - c;
                    const long double p = chi2::FisherExactTwoSided(a, b, c, d).value;
                    const long double want = DirectFisher(a, b, c, d);
                    ASSERT_LE(std::fabs(p - want), 1e-16L * want)
                        << a << ' ' << b << ' ' << c << ' ' << d;
                    // the same tables, rows or columns swapped or transposed
                    ASSERT_LE(std::fabs(chi2::FisherExactTwoSided(c, d, a, b).value - p),
                              1e-17L * p);
                    ASSERT_LE(std::fabs(chi2::FisherExactTwoSided(a, c, b, d).value - p),
                              1e-17L * p);
                    ++tables;
                }
    EXPECT_GT(tables, 10000);
}

TEST(Fisher, ExactlyOneWhereEveryTableCounts) {
    // The observed table is the most probable: both tails hold every table.
    for (long double count : {2.0L, 2500.0L, 250000000000.0L})
        EXPECT_EQ(chi2::FisherExactTwoSided(count, count, count, count).value, 1.0L) << count;
}

}  // namespace
