// Writes the accuracy report (docs/accuracy.md) on standard output.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <boost/math/special_functions/gamma.hpp>
#include <cmath>

#include "accuracy_grid.h"
#include "chi2/chisquare.h"

using chi2::TAccuracyPoint;

namespace {

// Takes the pointers by value, so sorting here leaves the caller's selection in its grid order.
// Prints at most the ten worst rows, fewer when the selection is shorter.
void Table(const char* title, std::vector<const TAccuracyPoint*> rows, bool relative) {
    std::printf(
        "\n### %s\n\n| df | x | ChiSquareProb | Boost gamma_p | absolute | relative |\n"
        "|---:|---:|---:|---:|---:|---:|\n",
        title);
    std::sort(rows.begin(), rows.end(),
              [relative](const TAccuracyPoint* a, const TAccuracyPoint* b) {
                  // `relative` chooses the ranking alone; both differences are printed for each
                  // row either way. Greater-than puts the worst first, and an infinite relative
                  // difference (oracle 0, ours not) would lead the table.
                  return relative ? a->RelativeDifference() > b->RelativeDifference()
                                  : a->AbsoluteDifference() > b->AbsoluteDifference();
              });
    for (std::size_t i = 0; i < rows.size() && i < 10; ++i) {
        const TAccuracyPoint& p = *rows[i];
        std::printf("| %d | %.6Lg | %.18Lg | %.18Lg | %.2Lg | %.2Lg |\n", p.df, p.x, p.ours,
                    p.oracle, p.AbsoluteDifference(), p.RelativeDifference());
    }
}

}  // namespace

int main() {
    const std::vector<TAccuracyPoint> grid = chi2::ComputeAccuracyGrid();
    // These hold pointers into `grid`, which is const and lives to the end of main, so they stay
    // valid while the tables are sorted and printed.
    std::vector<const TAccuracyPoint*> all, large, small_odd;
    int errors = 0, display = 0;
    for (const TAccuracyPoint& p : grid) {
        // A refused point still has ours = 0, which would count as a huge difference, so it is
        // only counted and kept out of every selection.
        if (!p.error.empty()) {
            ++errors;
            continue;
        }
        all.push_back(&p);
        if (p.oracle >= 1e-3L) large.push_back(&p);
        // The selections overlap: each compared point is in `all`, and at most one of the other
        // two. A small P with even df, or with df = 1, is in `all` only.
        if (p.oracle < 1e-3L && p.df % 2 == 1 && p.df >= 3) small_odd.push_back(&p);
        if (p.DisplayDiffers()) ++display;
    }
    // Starts from 0, so an empty selection reports 0 rather than failing.
    auto worst = [](const std::vector<const TAccuracyPoint*>& rows, bool relative) {
        long double m = 0;
        for (const TAccuracyPoint* p : rows)
            m = std::max(m, relative ? p->RelativeDifference() : p->AbsoluteDifference());
        return m;
    };
    std::printf(
        "# Accuracy\n\n"
        "ChiSquareProb against an independent oracle, Boost.Math's regularised incomplete gamma\n"
        "function in long double: P(X2 < x) = gamma_p(df/2, x/2). Written by\n"
        "`scripts/accuracy-report.sh`; the test `Accuracy.AgreesWithBoostGammaP` checks the same "
        "grid.\n\n"
        "Grid: df 1 to 60, 100, 250, 500, 1000, 2000, 3000 and 3211; x from 1e-6 to 1e4 at ten\n"
        "points a decade, and around each df's mean (mean ± 1, 2, 3 sd, half and twice the "
        "mean).\n\n"
        "| | |\n|---|---|\n");
    std::printf("| points | %zu |\n", grid.size());
    std::printf("| compared | %zu |\n", all.size());
    std::printf("| refused with the designed overflow (large df and x) | %d |\n", errors);
    // The bounds in this line and the next are plain text; accuracy_test.cpp enforces the same
    // 1e-15 and 1e-12, so a change to one belongs in the other too.
    std::printf("| largest absolute difference | %.2Lg (bound 1e-15) |\n", worst(all, false));
    std::printf("| largest relative difference where P >= 1e-3 | %.2Lg (bound 1e-12) |\n",
                worst(large, true));
    std::printf("| 5-decimal display differs (away from a rounding boundary) | %d |\n", display);
    std::printf("| largest relative difference, odd df >= 3 and P < 1e-3 | %.2Lg |\n",
                worst(small_odd, true));
    Table("Largest absolute differences", all, false);
    Table("Largest relative differences where P >= 1e-3", large, true);
    std::printf(
        "\nTiny probabilities for odd df of 3 or more are less accurate by design: near 0 the\n"
        "kernel behaves like a fractional power, so the relative test of the refinement cannot\n"
        "pass there, and a whole interval below 1e-14 is accepted as negligible at once. Their\n"
        "absolute error stays far below what the 5 decimals show.\n");
    Table("Largest relative differences, odd df >= 3 and P < 1e-3", small_odd, true);

    // Below the grid the effect grows: the whole of [0, 1e-10] is one negligible piece.
    chi2::DegreesOfFreedom = 3;
    // Relies on the df = 3 set just above, since the grid left the global at its last df, 3211.
    const long double ours = chi2::ChiSquareProb(1e-10L);
    // The arguments are df/2 = 1.5 and x/2 = 0.5e-10. For so small a z the result is close to
    // z^1.5/Γ(2.5), about 2.7e-16, well below the 1e-14 under which an interval is accepted at
    // once.
    const long double oracle = boost::math::gamma_p(1.5L, 0.5e-10L);
    std::printf(
        "\nBelow the grid, x = 1e-10 with df = 3: ChiSquareProb %.6Lg, Boost gamma_p %.6Lg, "
        "relative difference %.2Lg (shown as 0.00000 either way).\n",
        ours, oracle, std::fabs(ours - oracle) / oracle);
    return 0;
}
