// The decision a test's p-value leads to at a significance level α set beforehand: reject the
// hypothesis (independence, or the proportions of a goodness of fit) where p ≤ α. For the
// chi-square statistics, also the critical value x with P(X2 ≥ x) = α for the test's df: the
// statistic reaches it exactly where p ≤ α. Fisher's exact test has no statistic to compare,
// only p.
//
// Reference: Lehmann and Romano (2005), Testing Statistical Hypotheses, 3rd ed., §3.1
// (the level and the p-value); R's qchisq(α, df, lower.tail = FALSE).
#pragma once

#include "contingency.h"

namespace chi2 {

struct TConclusion {
    bool reject = false;
    bool has_critical = false;  // not for Fisher's test, nor where it lies beyond the range
    long double critical = 0;
};

// α in (0, 1), as a field checks it.
TConclusion Conclude(const TTestResult& result, long double alpha);

}  // namespace chi2
