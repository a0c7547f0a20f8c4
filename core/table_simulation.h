// Monte Carlo p-values for the tests of a table of counts.
//
//   independence    B random tables with the observed margins (Patefield's algorithm, as R's
//                   r2dtable), each with Pearson's X², the likelihood ratio G, or for Fisher's
//                   test its probability, against the expected counts of the observed margins
//   goodness of fit B multinomial samples of n from the null proportions
//
//   p = (1 + #{T_b ≥ T_obs}) / (B + 1),  standard error √(p·(1 − p)/B)
//
// with T_b ≥ T_obs judged within 64 units of the last place, as R does, so that a table that
// ties with the observed one counts (for Fisher's test: a probability at most the observed
// one's). T_obs is computed by the same routine as every T_b.
//
// Determinism: the replicates are cut into blocks of a fixed size, block i drawing from its
// own generator seeded from (seed, i); the threads take blocks, the counts are added in block
// order. So the same seed gives the same p with any number of threads.
//
// Method. A table is drawn row by row, as Patefield's: cell (l, m) of the rows l… and the
// columns m… still to fill is hypergeometric, the row's remaining count drawn from the
// columns' remaining totals; the last column and the last row take what is left. A
// goodness-of-fit sample is drawn as conditional binomials, category i taking
// Bin(n − Σ_{j<i} x_j, w_i/Σ_{j≥i} w_j), the last the rest. Each hypergeometric or binomial
// draw is an inversion from the mode: the probability of the mode, then the probabilities
// outward by their ratios, the larger neighbour first, until their sum passes a uniform of 53
// bits; the steps are about the draw's standard deviation. The mode's probability is
// exp(ln a! + … − ln b! − …) from a table of ln k! in extended precision (lgammal) where
// n ≤ 2^16, and beyond in Loader's saddle-point form (Stirling's remainder and the deviance
// bd0, as R's dbinom and dhyper), whose terms are small near the mode; its exponential in
// double precision: a relative error near 10^-16 for any n. Should the rounded probabilities
// fall short of the uniform, a new one scaled by their sum is drawn (as AS 159 does).
//   The statistics, computed alike for the observed and every drawn table: Pearson's from the
// exact deviations D = O·n − R·C, X² = Σ D²/(R·C·n); G = 2·Σ (O·ln(O/E) − (O − E)), every
// term ≥ 0, with O − E = D/n and, where it is below a tenth of O + E, by the deviance's series
// (as R's bd0); Fisher's from Σ ln O! (a larger sum, a smaller probability).
// So ties are ties to far within the tolerance of 2^-46.
//   Generator: xoshiro256** (Blackman and Vigna, 2018), block i's seeded by SplitMix64 from
// (seed, i); blocks of 1024 replicates. Counts whole, n ≤ 2^53; the replicates 1 to
// kLargestReplicates; the work, about B·(cells + the draws' standard deviations), at most
// kLargestSimulationWork: ETableError SimulateTooLarge beyond.
//
// References: W. M. Patefield (1981), "Algorithm AS 159: An efficient method of generating
// random r×c tables with given row and column totals", Appl. Stat. 30, 91–97; A. C. A. Hope
// (1968), "A simplified Monte Carlo significance test procedure", J. R. Stat. Soc. B 30,
// 582–598; R's chisq.test(simulate.p.value = TRUE) and fisher.test.
#pragma once

#include <cstdint>
#include <vector>

#include "contingency.h"
#include "count_table.h"
#include "chi2/hypothesis.h"

namespace chi2 {

// The largest number of replicates taken.
inline constexpr std::uint64_t kLargestReplicates = 1000000000;
// The largest work a simulation takes, in units of a cell of a table or a step of a draw.
// Some 10 ns each: a minute or so on one core.
inline constexpr long double kLargestSimulationWork = 6e9L;

struct TSimulated {
    long double p = 0;
    long double standard_error = 0;
    std::uint64_t at_least = 0;  // the replicates at least as extreme as the observed table
    std::uint64_t replicates = 0;
    std::uint64_t seed = 0;
};

// Whole counts (ETableError NotWhole otherwise), margins > 0; statistic Pearson,
// LikelihoodRatio or Fisher (the table's probability). control: progress in replicates,
// threads, cancel (ECancelled).
TSimulated SimulateIndependence(const TCountTable& table, TTestMethod statistic,
                                const TSimulation& simulation, TWorkControl* control = nullptr);

// One row or column of whole counts; weights the null proportions (or counts), empty: equal.
// statistic Pearson or LikelihoodRatio.
TSimulated SimulateGoodnessOfFit(const TCountTable& table, const std::vector<long double>& weights,
                                 TTestMethod statistic, const TSimulation& simulation,
                                 TWorkControl* control = nullptr);

// One random table with these margins (equal sums, each total whole and ≥ 0), as the
// simulation draws them: the first table of block `block` of seed `seed`; row by row.
std::vector<std::uint64_t> RandomTable(const std::vector<std::uint64_t>& row_totals,
                                       const std::vector<std::uint64_t>& column_totals,
                                       std::uint64_t seed, std::uint64_t block = 0);

}  // namespace chi2
