// McNemar's test of a paired 2×2 table and Bowker's test of symmetry of a k×k table, as R's
// mcnemar.test; the exact McNemar test as a binomial test on the discordant pairs.
//
//   X² = Σ_{i<j} (n_ij − n_ji)²/(n_ij + n_ji),   df = k(k − 1)/2
//   2×2 with the continuity correction (by default, as R): (|b − c| − 1)²/(b + c)
//   exact: b of the b + c discordant pairs, Binomial(b + c, 1/2), two-sided
//          p = min(1, 2·P(X ≤ min(b, c)))
//
// A pair of cells with n_ij + n_ji = 0 carries no information: it is left out of the sum and
// of df (R gives NaN), with a note; a table whose pairs are all of that kind is refused.
//
// References: Q. McNemar (1947), Psychometrika 12, 153–157; A. H. Bowker (1948), "A test for
// symmetry in contingency tables", J. Am. Stat. Assoc. 43, 572–574; Agresti (2002), §10.1.
#pragma once

#include "contingency.h"
#include "count_table.h"

namespace chi2 {

// options.correction, options.exact (2×2 only), keep_cells; ETableError for a table that is not
// square (NotSquare), exact on a table that is not 2×2, no discordant pairs.
TTestResult RunMcNemarTest(const TCountTable& table, const TTestOptions& options);

}  // namespace chi2
