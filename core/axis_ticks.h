// Round-number ticks for the picture's axes: multiples of 1, 2 or 5 times a power of ten.
#pragma once

#include <string>
#include <vector>

namespace chi2 {

struct TTicks {
    long double step = 0;
    std::vector<long double> at;  // k·step within [from, to], ascending
};

// The finest such step that puts at most max_count ticks within [from, to] (from < to,
// max_count ≥ 2); each tick is an integer times the step, so 0 is exactly 0.
TTicks RoundTicks(long double from, long double to, int max_count);

// A tick's label in the general format, to the digits the step needs and no more
// ("0.3", not "0.300000000000000001").
std::string TickLabel(long double value, long double step, char separator);

// A tick of a log10 axis at a whole exponent, a multiple of step: 10^exponent, positional from
// 0.0001 to 10000
// ("0.001", "100"), else in E notation ("1E-100000").
std::string PowerTickLabel(long double exponent, long double step, char separator);

}  // namespace chi2
