// The Cochran–Armitage test for a trend in proportions across ordered groups, as R's
// prop.trend.test: a 2×k table, its first row the successes x_j, the column totals n_j, scores
// s_j (1, …, k by default),
//
//   p = Σx/Σn,  s̄ = Σ n_j s_j / N,
//   X² = (Σ s_j x_j − s̄·Σ x_j)² / (p(1 − p)·Σ n_j (s_j − s̄)²),   df = 1
//
// References: W. G. Cochran (1954), Biometrics 10, 417–451; P. Armitage (1955), Biometrics 11,
// 375–386; Agresti (2002), §5.3.5.
#pragma once

#include "contingency.h"
#include "count_table.h"

namespace chi2 {

// options.scores: as many as columns, not all equal. ETableError for a table that is not 2×k
// (k ≥ 2), scores of the wrong number or all equal, a row of zeros.
TTestResult RunTrendTest(const TCountTable& table, const TTestOptions& options);

}  // namespace chi2
