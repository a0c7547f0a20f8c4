#include "detail/elementary.h"

namespace chi2::detail {

// Kept out of line: inlined, it slows the density's other x87 code.
[[gnu::noinline]] long double Log1pmx(long double u) {
    if (!(std::fabs(u) <= 0.5L)) return std::log1p(u) - u;
    const long double s = u / (2 + u), s2 = s * s, a = std::fabs(s);
    const int top = a < 1e-3L ? 9 : a < 1e-2L ? 13 : a < 0.1L ? 21 : 41;
    long double series = 0;
    for (int n = top; n >= 3; n -= 2) series = series * s2 + 1.0L / n;
    return -(u * u) / (2 + u) + 2 * s * s2 * series;
}

}  // namespace chi2::detail
