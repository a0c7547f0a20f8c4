// The sample odds ratio and relative risk of a 2×2 table, with Wald intervals on the log scale.
//
//   a b     odds ratio  ad/(bc),              SE of its log √(1/a + 1/b + 1/c + 1/d)
//   c d     relative risk (a/(a + b))/(c/(c + d)), the first column's risk, row 1 over row 2;
//                                             SE of its log √(1/a − 1/(a + b) + 1/c − 1/(c + d))
//
//   interval exp(ln θ ± z·SE), z the normal quantile of (1 + conf_level)/2
//
// Where a cell is 0, 0.5 is added to every cell first (Haldane–Anscombe), and the result says so.
//
// References: Agresti (2002), Categorical Data Analysis, 2nd ed., §3.1 (eq. 3.1, 3.2);
// J. B. S. Haldane (1956), Ann. Hum. Genet. 20, 309–311.
#pragma once

#include "chi2/hypothesis.h"

namespace chi2 {

struct TTwoByTwoMeasures {
    TEstimate odds_ratio, relative_risk;
    bool zero_cell_adjusted = false;
};

// Counts ≥ 0 (whole or not); 0 < conf_level < 1.
TTwoByTwoMeasures TwoByTwoMeasures(long double a, long double b, long double c, long double d,
                                   long double conf_level);

// The normal quantile: z with Φ(z) = p, 0 < p < 1, to the extended precision's digits.
long double NormalQuantile(long double p);

}  // namespace chi2
