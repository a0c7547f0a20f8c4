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

}  // namespace chi2
