#include "test_conclusion.h"

#include "chi2/closed_form_quantiles.h"

namespace chi2 {

bool HasCriticalValue(const TTestResult& result) {
    return result.method != TTestMethod::Fisher && !result.exact && !result.simulated &&
           result.alternative == TAlternative::TwoSided && result.df > 0;
}

TConclusion Conclude(const TTestResult& result, long double alpha) {
    TConclusion conclusion;
    // A p-value below the extended range is 0 as a value; its logarithm says the same.
    conclusion.reject = result.p.value <= alpha;
    if (HasCriticalValue(result)) {
        try {
            conclusion.critical = ChiSquareQuantile(alpha, result.df, true);
            conclusion.has_critical = true;
        } catch (const EOutOfRange&) {  // α so small the critical value is beyond the range
        }
    }
    return conclusion;
}

}  // namespace chi2
