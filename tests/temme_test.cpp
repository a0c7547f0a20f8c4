// Temme's uniform expansion of the central tails (engine/detail/temme_gamma.h), which the
// noncentral distribution's integrals over j take at their nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "detail/gamma_ratio.h"
#include "detail/tail_logs.h"
#include "detail/temme_gamma.h"

namespace chi2::detail {
namespace {

// Temme's expansion, which the large noncentralities' integrals take at every node, against
// the closed forms (checked against mpmath themselves) over its whole reach: shapes from its
// smallest to 10^12, z/b from 0.3 to 2.6 (η from −1 to 1.15), both tails, far ones included;
// and it declines outside that reach.
TEST(Temme, AgreesWithTheClosedFormsOverItsReach) {
    for (const long double b : {4096.0L, 65536.5L, 5e6L, 1e12L})
        for (const long double ratio :
             {0.3L, 0.5L, 0.8L, 0.95L, 0.999L, 1.0L, 1.001L, 1.05L, 1.3L, 2.0L, 2.6L})
            for (const bool upper : {false, true}) {
                const long double x = 2 * b * ratio;
                SCOPED_TRACE("b " + std::to_string(static_cast<double>(b)) + " z/b " +
                             std::to_string(static_cast<double>(ratio)) +
                             (upper ? " upper" : " lower"));
                const TPair y2 = APhi(b, x, LogPair(b));
                TPair temme{};
                ASSERT_TRUE(TemmeTailLog(b, x, y2, upper, &temme));
                const TTailLogs logs = TailLogs(x, 2 * b, upper ? kNeedUpper : kNeedLower, nullptr);
                const TPair closed = upper ? logs.upper : logs.lower;
                // a tail of 1 − e^(−40000) is 0 in the logarithm either way
                EXPECT_NEAR((temme - closed).hi, 0,
                            4e-19L * std::fmax(1, std::fabs(closed.hi) / 1e4L));
            }
    TPair out{};
    const long double below = kTemmeSmallestShape - 1;
    EXPECT_FALSE(
        TemmeTailLog(below, 2 * below, APhi(below, 2 * below, LogPair(below)), true, &out));
    const long double b = 1e5L, x = 2 * b * 3;  // z/b = 3: η = 1.34
    EXPECT_FALSE(TemmeTailLog(b, x, APhi(b, x, LogPair(b)), true, &out));
}

}  // namespace
}  // namespace chi2::detail
