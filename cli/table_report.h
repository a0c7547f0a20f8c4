// The report of a chi-square test from a table of counts, as text for people and as JSON for
// scripts.
//
// Text, one "name: value" line each, numbers to 15 significant digits in the locale's format:
//   test: independence | goodness of fit
//   method: Pearson's chi-square [with Yates' continuity correction] | likelihood ratio (G) |
//           Fisher's exact test (two-sided)
//   statistic: …   df: …          (not for Fisher's test)
//   p-value: …     log10 p-value: … (below 1E-300)
//   n: …           Cramér's V: …  (independence)
//   warning: …                    (each)
// With verbose, the expected counts and the standardized residuals follow as tables under
// their row and column labels.
//
// JSON: one object, numbers with 17 significant digits and "." as separator, p_value written
// as the number it is also below the double range; see README, "Tests from a table of counts".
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
