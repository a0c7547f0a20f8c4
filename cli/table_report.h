// The report of a chi-square test from a table of counts, as text for people and as JSON for
// scripts.
//
// Text, one "name: value" line each, numbers to 15 significant digits in the locale's format:
//   test: independence | goodness of fit | symmetry | trend | strata
//   method: …                     (its name, with the continuity correction where applied)
//   alternative: …                (Fisher's test of a 2×2 table; strata of 2×2 tables)
//   statistic: …   df: …          (not for Fisher's test nor the exact McNemar test)
//   p-value: …     log10 p-value: … (below 1E-300)
//   Monte Carlo standard error, replicates, seed (a simulated p)
//   n: …   strata: …   scores: …   Cramér's V: …  (where they apply)
//   the odds ratios and relative risk, each with its interval "… 95% CI: lower to upper"
//   note: …   warning: …          (each)
// With verbose, the cells' statistics follow as tables under their row and column labels:
// expected counts, standardized residuals, contributions, Pearson residuals, and for
// independence the row and column percentages.
//
// JSON: one object, numbers with 17 significant digits and "." as separator, p_value written
// as the number it is also below the double range, an infinite bound as "Infinity"; see the
// manual page, "Tests from a table of counts".
#pragma once

#include <string>
#include <vector>

#include "count_table.h"
#include "contingency.h"

namespace chi2::cli {

// The warnings, each a sentence without a full stop.
std::vector<std::string> TestWarnings(const TTestResult& result);

std::string TestReportText(const TCountTable& table, const TTestResult& result, char separator,
                           bool verbose);
std::string TestReportJson(const TCountTable& table, const TTestResult& result);

}  // namespace chi2::cli
