#include "axis_ticks.h"

#include <algorithm>
#include <cmath>

#include "number_writing.h"

namespace chi2 {

TTicks RoundTicks(long double from, long double to, int max_count) {
    TTicks ticks;
    max_count = std::max(max_count, 2);
    const long double span = to - from;
    if (!(span > 0) || !std::isfinite(span)) return ticks;
    // Start a decade below the span over the count and go up 1, 2, 5, 10, ... until it fits.
    long double decade = std::pow(10.0L, std::floor(std::log10(span / max_count)) - 1);
    static const int kMultiples[] = {1, 2, 5};
    for (int round = 0; round < 12; ++round) {
        for (int m : kMultiples) {
            const long double step = m * decade;
            const long double first = std::ceil(from / step), last = std::floor(to / step);
            if (last - first + 1 <= max_count) {
                ticks.step = step;
                for (long double k = first; k <= last; k += 1) ticks.at.push_back(k * step);
                return ticks;
            }
        }
        decade *= 10;
    }
    return ticks;
}

std::string TickLabel(long double value, long double step, char separator) {
    if (value == 0) return "0";
    // Digits down to the step's own decade, 15 at most.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int step_decade = static_cast<int>(std::floor(std::log10(step)));
    int digits = std::clamp(magnitude - step_decade + 1, 1, 15);
    // Below 10^9 whole numbers stay positional (1000, not 1E3); above, E notation keeps the
    // labels short (2.1474E9).
    if (magnitude < 9) digits = std::max(digits, magnitude + 1);
    return FormatGeneral(value, digits, separator);
}

std::string PowerTickLabel(long double exponent, long double step, char separator) {
    if (std::fabs(exponent) <= 4) {
        const int e = static_cast<int>(exponent);
        std::string text = e >= 0 ? "1" : "0";
        if (e < 0) {
            text += separator;
            text.append(static_cast<std::size_t>(-e - 1), '0');
            text += '1';
        } else {
            text.append(static_cast<std::size_t>(e), '0');
        }
        return text;
    }
    // The exponent's own label: whole, in E notation itself only beyond 10^9.
    return "1E" + TickLabel(exponent, std::max(step, 1.0L), separator);
}

}  // namespace chi2
