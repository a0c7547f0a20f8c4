#include "test_conclusion.h"

#include "chi2/closed_form_quantiles.h"

namespace chi2 {

TConclusion Conclude(const TTestResult& result, long double alpha) {
    TConclusion conclusion;
    // A p-value below the extended range is 0 as a value; its logarithm says the same.
    conclusion.reject = result.p.value <= alpha;
    if (result.method != TTestMethod::Fisher) {
        try {
            conclusion.critical = ChiSquareQuantile(alpha, result.df, true);
            conclusion.has_critical = true;
        } catch (const EOutOfRange&) {  // α so small the critical value is beyond the range
        }
    }
    return conclusion;
}

}  // namespace chi2
