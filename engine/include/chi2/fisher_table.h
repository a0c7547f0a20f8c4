// Fisher's exact test of an r×c table, two-sided as R's fisher.test: the sum of the
// probabilities of every table with the observed margins that is no more probable than the
// observed one,
//
//   P(table) = Π R_i!·Π C_j! / (n!·Π n_ij!),   counted where ln P ≤ ln P_obs + 3.45254·10^-7
//
// (FEXACT's tolerance, which keeps tables that tie with the observed one but for rounding).
//
// Method: a network over the columns whose nodes are the multisets of the row sums still to
// fill; each path carries its partial ln Π 1/n_ij!; a path is settled wholesale where bounds on
// the rest's longest and shortest completions put every completion on one side of the limit
// (all of them counting by the closed form of their sum), and otherwise carried on. In log
// space, so that the p-value keeps 15 digits also far below the double range.
//
// Work: bounded by kFisherTableWorkLimit units (nodes and paths visited), the same on every
// machine; beyond, EFisherWorkLimit, never a hang.
//
// References: C. R. Mehta and N. R. Patel (1983), "A network algorithm for performing Fisher's
// exact test in r×c contingency tables", J. Am. Stat. Assoc. 78, 427–434; (1986) ACM TOMS 12,
// 154–161 (FEXACT); Agresti (2002), Categorical Data Analysis, 2nd ed., §3.5.
#pragma once

#include <cstdint>
#include <vector>

#include "errors.h"
#include "hypothesis.h"
#include "probability.h"

namespace chi2 {

// The work the test may do, in units of nodes and paths visited: about a second here.
extern const std::uint64_t kFisherTableWorkLimit;

// The test would do more than kFisherTableWorkLimit units of work.
class EFisherWorkLimit : public Exception {
public:
    EFisherWorkLimit();
};

// counts: rows·columns whole numbers ≥ 0, row by row, no row or column of zeros, at least two
// rows and two columns. The work done is added to control->done; control->cancelled throws
// ECancelled.
TProbability FisherExactTable(const std::vector<long double>& counts, int rows, int columns,
                              TWorkControl* control = nullptr);

}  // namespace chi2
