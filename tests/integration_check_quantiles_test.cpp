// The quantiles by integration (integration_check_quantiles.h) against Boost.Math: gamma_p,
// gamma_q and their inverses gamma_p_inv and gamma_q_inv in long double.
#include <cmath>
#include <string>
#include <vector>

#include <boost/math/special_functions/gamma.hpp>
#include <gtest/gtest.h>

#include "chi2/integration_check_quantiles.h"
#include "chi2/integration_check_tails.h"

namespace chi2 {
namespace {

using boost::math::gamma_p;
using boost::math::gamma_q;

const int kDfs[] = {1, 2, 3, 10, 100, 1000, 3212, 100000};

long double Relative(long double got, long double want) { return std::fabs(got / want - 1); }

TEST(Quantile, TailAtTheResultIsTheProbability) {
    for (int df : kDfs) {
        const long double half = df / 2.0L;
        for (long double p : {1e-300L, 1e-10L, 0.01L, 0.05L, 0.5L, 0.95L, 0.999999L}) {
            const long double lower = IntegratedQuantile(p, df, false);
            EXPECT_LE(Relative(gamma_p(half, lower / 2), p), 1e-13L) << "df " << df << " P " << p;
            const long double upper = IntegratedQuantile(p, df, true);
            EXPECT_LE(Relative(gamma_q(half, upper / 2), p), 1e-13L)
                << "upper, df " << df << " P " << p;
            // Boost's own inverse, where the tail is not too flat to tell x apart
            if (p >= 1e-10L && p <= 0.5L) {
                EXPECT_LE(Relative(lower, 2 * boost::math::gamma_p_inv(half, p)), 1e-12L)
                    << df << " " << p;
                EXPECT_LE(Relative(upper, 2 * boost::math::gamma_q_inv(half, p)), 1e-12L)
                    << df << " " << p;
            }
        }
    }
}

TEST(Quantile, CountsAddUpOverEveryTailItEvaluated) {
    TIntegrationStats once, search;
    IntegratedUpperTail(7.81472790325118L, 3, &once);
    IntegratedQuantile(0.05L, 3, true, &search);
    EXPECT_GT(search.rules, once.rules);  // more than one tail
    EXPECT_EQ(search.rules, 2 * search.steps);
}

}  // namespace
}  // namespace chi2
