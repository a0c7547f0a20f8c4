// The plot's ticks (axis_ticks.h): round steps and their labels.
#include <string>

#include <gtest/gtest.h>

#include "axis_ticks.h"

namespace chi2 {
namespace {

// `count` is the most ticks allowed, not the number wanted. Over 0 to 15.2 a step of 1 gives 16
// ticks, so a count of 8 forces step 2 and the ticks 0 to 14, while a count of 16 allows step 1.
TEST(AxisTicks, RoundSteps) {
    struct TCase {
        long double from, to;
        int count;
        long double step, first, last;
    } cases[] = {
        {0, 15.2L, 8, 2, 0, 14},
        {0, 15.2L, 16, 1, 0, 15},
        {0, 1.1L, 6, 0.2L, 0, 1},
        {994700, 1005300, 6, 2000, 996000, 1004000},
        {2147240000, 2147730000, 5, 100000, 2147300000, 2147700000},
        {0.0001L, 0.00042L, 4, 0.0001L, 0.0001L, 0.0004L},
    };
    for (const TCase& c : cases) {
        const TTicks ticks = RoundTicks(c.from, c.to, c.count);
        SCOPED_TRACE(std::to_string(static_cast<double>(c.from)) + ".." +
                     std::to_string(static_cast<double>(c.to)));
        // The ratio makes the tolerance relative, as the steps run from 0.0001 to 100000.
        EXPECT_NEAR(static_cast<double>(ticks.step / c.step), 1, 1e-15);
        // Must stop the test here, because front() and back() on an empty vector are undefined.
        ASSERT_FALSE(ticks.at.empty());
        // Tick positions are held to a billionth of a step, so one tolerance suits every scale.
        EXPECT_NEAR(static_cast<double>(ticks.at.front()), static_cast<double>(c.first),
                    1e-9 * static_cast<double>(c.step));
        EXPECT_NEAR(static_cast<double>(ticks.at.back()), static_cast<double>(c.last),
                    1e-9 * static_cast<double>(c.step));
        EXPECT_LE(static_cast<int>(ticks.at.size()), c.count);
    }
    // Exactly 0 is required: a rounding residue would pass the tolerance above.
    EXPECT_EQ(RoundTicks(0, 1, 5).at.front(), 0);
}

// Tick labels: to the digits the step needs; on a log view's axis, powers of ten, positional
// near 1 and in E notation beyond.
TEST(AxisTicks, Labels) {
    // The products 3 * 0.1L may carry a rounding error that must not show in the label. The power
    // cases reach exponents such as -217150, far below what an extended number can hold, so their
    // labels have to come from the exponent and not from the power itself.
    struct TCase {
        bool power;  // PowerTickLabel: the value is the exponent
        long double value, step;
        char separator;
        const char* label;
    } cases[] = {
        {false, 0, 0.1L, '.', "0"},
        {false, 3 * 0.1L, 0.1L, '.', "0.3"},
        {false, 3 * 0.1L, 0.1L, ',', "0,3"},
        {false, 12, 2, '.', "12"},
        {false, 1000, 500, '.', "1000"},
        {false, 1004000, 2000, '.', "1004000"},
        {false, 2147400000, 100000, '.', "2.1474E9"},
        {false, 0.00015L, 0.00005L, '.', "0.00015"},
        {false, 5e-5L, 1e-5L, '.', "5E-5"},
        {true, 0, 1, '.', "1"},
        {true, 2, 1, '.', "100"},
        {true, 4, 2, '.', "10000"},
        {true, -1, 1, '.', "0.1"},
        {true, -4, 1, ',', "0,0001"},
        {true, 5, 5, '.', "1E5"},
        {true, -5, 1, '.', "1E-5"},
        {true, -100000, 20000, '.', "1E-100000"},
        {true, -217150, 50000, '.', "1E-217150"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.power ? PowerTickLabel(c.value, c.step, c.separator)
                          : TickLabel(c.value, c.step, c.separator),
                  c.label)
            << c.label;
}

}  // namespace
}  // namespace chi2
