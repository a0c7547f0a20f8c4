/*
 * Builds the EWorkLimit texts, which share one opening and then give the reason or the size of the
 * work.
 */
#include "chi2/errors.h"

#include <cstdio>

namespace chi2 {

namespace {
constexpr const char* kTooLarge = "The value is too large to compute";
}  // namespace

EWorkLimit EWorkLimit::Undividable() {
    return EWorkLimit(std::string(kTooLarge) + ": its interval cannot be halved");
}

// For example, 5.76e11 rules take 86400 s, shown as 1 day.
EWorkLimit EWorkLimit::AtLeast(long double rules) {
    // At the fastest measured cost, 0.15 µs a rule application on one core.
    const double days = static_cast<double>(rules) * 0.15e-6 / 86400.0;
    // Days print in full digits, so a huge count could outgrow the buffer; snprintf then cuts the
    // text at 159 characters.
    char text[160];
    std::snprintf(text, sizeof text,
                  "%s: at least %.3g rule applications, at least %.0f days of work on one "
                  "processor core",
                  kTooLarge, static_cast<double>(rules), days);
    return EWorkLimit(text);
}

EWorkLimit EWorkLimit::Terms(long double terms) {
    char text[160];
    std::snprintf(text, sizeof text, "%s: a sum of at least %.3g terms", kTooLarge,
                  static_cast<double>(terms));
    return EWorkLimit(text);
}

}  // namespace chi2
