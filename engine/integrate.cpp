/*
 * Prices an integration in rule applications before any integrand call, refuses it if that is too
 * much, and otherwise runs the sequential or the parallel tree walk. Integrate is RefineIntegral
 * started from the estimate 0. The price is the width rule's count scaled to the real share of the
 * interval; it also sets the progress total.
 */
#include "integrate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "detail/parallel_walk.h"
#include "detail/rule.h"
#include "detail/tree_walk.h"
#include "errors.h"
#include "fpu.h"

namespace chi2 {

namespace {

// Below this much real work (well under a millisecond) threads cost more than they bring.
constexpr std::uint64_t kParallelFrom = 4094;

}  // namespace

long double GaussLegendre9(Integrand F, long double A, long double B) {
    return detail::RuleSum(F, A, B);
}

std::uint64_t MinimumRuleApplications(long double width) {
    // Negated so that a NaN width also gives 2, the two rules of a single step.
    if (!(width >= detail::kWidthLimit)) return 2;
    int exponent;
    std::frexp(width, &exponent);  // width < 2^exponent: exponent halvings bring it below 1
    // From exponent 62 on, 4·2^62 = 2^64 would overflow the type; a width of 8 has exponent 4 and
    // gives 62.
    if (exponent >= 62) return std::numeric_limits<std::uint64_t>::max();
    return 4 * (std::uint64_t{1} << exponent) - 2;
}

std::uint64_t ExpectedRuleApplications(long double A, long double B,
                                       const TIntegrandShape* shape) {
    const long double width = std::fabs(B - A);
    const std::uint64_t whole = MinimumRuleApplications(width);
    if (!shape || whole == std::numeric_limits<std::uint64_t>::max() || !(width > 0)) return whole;
    const long double lo = std::fmin(A, B);
    const long double end = std::fmin(std::fmax(A, B), shape->faults_from);
    long double real = std::fmax(0.0L, end - lo);
    for (int i = 0; i < shape->count; ++i) {
        const TZeroStretch& z = shape->stretches[i];
        // Subtracts the overlap, 0 if they miss: on [0, 8] with zeros on [2, 8], real falls to 2
        // and the result is 62·2/8 = 15.5, cut to 15.
        real -= std::fmax(0.0L, std::fmin(end, z.upper) - std::fmax(lo, z.lower));
    }
    // The pieces keep the width rule's size, so the work goes with the real share of width.
    const long double expected = static_cast<long double>(whole) * std::fmax(0.0L, real) / width;
    return std::max<std::uint64_t>(2, static_cast<std::uint64_t>(expected));
}

void RefineIntegral(long double& S, Integrand F, long double A, long double B,
                    TIntegrationStats* stats, TIntegrationControl* control,
                    const TIntegrandShape* shape) {
    SetExtendedPrecision();
    if (control && control->plain_order) shape = nullptr;
    const std::uint64_t expected = ExpectedRuleApplications(A, B, shape);
    ClearFaults();  // neither a stale flag of the caller's nor an infinite width is a fault
    if (control) {
        control->rules_expected.store(expected, std::memory_order_relaxed);
        control->rules_done.store(0, std::memory_order_relaxed);
    }
    // Saturated only where the counts themselves would not fit.
    if (shape && expected == std::numeric_limits<std::uint64_t>::max())
        throw EWorkLimit::Uncountable();
    // Both refusals come before write_back exists, so they leave *stats as it was.
    if (expected > kMaxRuleApplications) throw EWorkLimit::AtLeast(expected);

    TIntegrationStats counts;
    // The destructor also runs while an exception unwinds, so a failed walk still delivers its
    // counts; they replace *target rather than add to it.
    struct TWriteBack {
        TIntegrationStats& counts;
        TIntegrationStats* target;
        ~TWriteBack() {
            if (target) *target = counts;
        }
    } write_back{counts, stats};

    unsigned threads = control ? control->threads : 0;
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    const detail::TRunContext context{control, shape};
    // 4094 is 4·2^10 − 2, so without a shape widths from 512 up can go parallel.
    if (threads == 1 || expected < kParallelFrom) {
        detail::RefineTree(S, F, A, B, 0, counts, context);
    } else {
        S = detail::RefineInParallel(F, S, A, B, counts, context, threads);
    }
    // Skipped when a walk throws, so progress then keeps its last batch count.
    if (control) control->rules_done.store(expected, std::memory_order_relaxed);
}

long double Integrate(Integrand F, long double A, long double B, TIntegrationStats* stats,
                      TIntegrationControl* control, const TIntegrandShape* shape) {
    long double S = 0.0L;
    RefineIntegral(S, F, A, B, stats, control, shape);
    return S;
}

}  // namespace chi2
