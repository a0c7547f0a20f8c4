// The decision a test's p-value leads to at a significance level α set beforehand: reject the
// hypothesis (independence, or the proportions of a goodness of fit) where p ≤ α. For the
// chi-square statistics, also the critical value x with P(X2 ≥ x) = α for the test's df: the
// statistic reaches it exactly where p ≤ α. Where p is not that tail of a statistic (Fisher's
// test, the exact McNemar test, a Monte Carlo p, a one-sided alternative) only p is compared.
//
// Reference: Lehmann and Romano (2005), Testing Statistical Hypotheses, 3rd ed., §3.1
// (the level and the p-value); R's qchisq(α, df, lower.tail = FALSE).
#pragma once

#include "contingency.h"

namespace chi2 {

struct TConclusion {
    bool reject = false;
    bool has_critical = false;  // where HasCriticalValue, and it lies within the range
    long double critical = 0;
};

// Whether p is the chi-square upper tail of the statistic with its df.
bool HasCriticalValue(const TTestResult& result);

// α in (0, 1), as a field checks it.
TConclusion Conclude(const TTestResult& result, long double alpha);

}  // namespace chi2
