// The Cochran–Mantel–Haenszel test of K tables of one shape (strata), as R's mantelhaen.test.
//
//   2×2×K   Δ = Σ_k (a_k − m_k·c_k/t_k), X² = (|Δ| − ½)² / Σ_k m_k(t_k − m_k)c_k(t_k − c_k)/
//           (t_k²(t_k − 1)), the ½ with the continuity correction (default) where |Δ| ≥ ½;
//           df 1; one-sided alternatives from z = sign(Δ)·√X² (normal tails);
//           common odds ratio Σ a_k d_k/t_k / Σ b_k c_k/t_k, its interval on the log scale with
//           the Robins–Breslow–Greenland variance
//   I×J×K   the generalized statistic n'V⁻¹n on the (I − 1)(J − 1) cells, df (I − 1)(J − 1)
//
// Each stratum needs at least 2 observations.
//
// References: N. Mantel and W. Haenszel (1959), J. Natl. Cancer Inst. 22, 719–748; J. Robins,
// N. Breslow and S. Greenland (1986), Biometrics 42, 311–323; Landis, Heyman and Koch (1978),
// Int. Stat. Rev. 46, 237–254; Agresti (2002), §6.3.
#pragma once

#include <vector>

#include "contingency.h"
#include "count_table.h"

namespace chi2 {

// options.correction, options.alternative (2×2×K), options.conf_level. ETableError for fewer
// than 2 strata, strata of different shapes (naming the first that differs), a stratum of
// fewer than 2 observations, a singular covariance.
TTestResult RunStratifiedTest(const std::vector<TCountTable>& strata, const TTestOptions& options);

}  // namespace chi2
