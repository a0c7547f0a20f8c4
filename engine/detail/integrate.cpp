#include "detail/integrate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <thread>

#include "detail/parallel_walk.h"
#include "detail/rule.h"
#include "detail/tree_walk.h"
#include "chi2/errors.h"
#include "chi2/fpu.h"

namespace chi2 {

namespace {

// Below this much real work (well under a millisecond) threads cost more than they bring.
constexpr std::uint64_t kParallelFrom = 4094;

}  // namespace

long double GaussLegendre9(Integrand F, long double A, long double B) {
    return detail::RuleSum(F, A, B);
}

namespace {

// 4·2^d − 2 for W ≥ 1, d the halvings that bring W below 1; 2 below. Exact below 2^62.
long double LeastRuleApplications(long double width) {
    if (!(width >= detail::kWidthLimit)) return 2;
    int exponent;
    std::frexp(width, &exponent);  // width < 2^exponent: exponent halvings bring it below 1
    if (exponent >= std::numeric_limits<long double>::max_exponent - 2)
        return std::numeric_limits<long double>::infinity();  // not formed: no overflow flag
    return std::ldexp(4.0L, exponent) - 2;
}

// The real work of [lo, end] for widths whose counts pass 64 bits: the parts outside the zero
// stretches in pieces of width 1 to 2 (some 4 rule applications each, 2 a unit of width) up to
// 2^63, and of one unit in the last place beyond, where no piece is narrower.
long double WorkBeyondCounts(long double lo, long double end, const TIntegrandShape& shape) {
    long double parts[3][2] = {{lo, end}};
    int count = 1;
    for (int i = 0; i < shape.count; ++i) {
        const TZeroStretch& z = shape.stretches[i];
        for (int j = 0; j < count; ++j) {
            auto& [u, v] = parts[j];
            if (z.upper <= u || z.lower >= v) continue;
            if (z.lower > u && z.upper < v && count < 3) {
                parts[count][0] = z.upper;
                parts[count][1] = v;
                ++count;
            }
            if (z.lower > u)
                v = z.lower;
            else
                u = std::fmin(z.upper, v);
        }
    }
    long double rules = 0;
    for (int j = 0; j < count; ++j) {
        const long double width = parts[j][1] - parts[j][0];
        const long double largest = std::fmax(std::fabs(parts[j][0]), std::fabs(parts[j][1]));
        rules += 4 * (width / std::fmax(0.5L, std::ldexp(largest, -63))) + 2;
    }
    return rules;
}

std::uint64_t Saturated(long double rules) {
    constexpr auto kMost = std::numeric_limits<std::uint64_t>::max();
    return rules >= 0x1p64L ? kMost : static_cast<std::uint64_t>(rules);
}

}  // namespace

std::uint64_t MinimumRuleApplications(long double width) {
    return Saturated(LeastRuleApplications(width));
}

std::uint64_t ExpectedRuleApplications(long double A, long double B, const TIntegrandShape* shape) {
    const long double width = std::fabs(B - A);
    const long double whole = LeastRuleApplications(width);
    if (!shape || !(width > 0) || !std::isfinite(width)) return Saturated(whole);
    const long double lo = std::fmin(A, B);
    const long double end = std::fmin(std::fmax(A, B), shape->faults_from);
    if (!(whole < 0x1p64L))
        return std::max<std::uint64_t>(2, Saturated(WorkBeyondCounts(lo, end, *shape)));
    long double real = std::fmax(0.0L, end - lo);
    for (int i = 0; i < shape->count; ++i) {
        const TZeroStretch& z = shape->stretches[i];
        real -= std::fmax(0.0L, std::fmin(end, z.upper) - std::fmax(lo, z.lower));
    }
    // The pieces keep the width rule's size, so the work goes with the real share of width.
    const long double expected = whole * std::fmax(0.0L, real) / width;
    return std::max<std::uint64_t>(2, Saturated(expected));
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
    if (expected > kMaxRuleApplications) {
        // The plain order (no shape: the expected work is the least work) says why it could
        // never finish where pieces of width 1 or more could not be halved, else how much.
        if (!shape && std::fmax(std::fabs(A), std::fabs(B)) > 0x1p63L)
            throw EWorkLimit::Undividable();
        throw EWorkLimit::AtLeast(shape ? expected : LeastRuleApplications(std::fabs(B - A)));
    }

    TIntegrationStats counts;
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
    if (threads == 1 || expected < kParallelFrom) {
        detail::RefineTree(S, F, A, B, 0, counts, context);
    } else {
        const long double start = S;
        try {
            S = detail::RefineInParallel(F, S, A, B, counts, context, threads);
        } catch (const std::bad_alloc&) {
            // Memory the parallel order needs, and cannot have, degrades it to the sequential
            // order, as a thread that cannot be had does: bit for bit the same outcome.
            counts = {};
            S = start;
            detail::RefineTree(S, F, A, B, 0, counts, context);
        }
    }
    if (control) control->rules_done.store(expected, std::memory_order_relaxed);
}

long double Integrate(Integrand F, long double A, long double B, TIntegrationStats* stats,
                      TIntegrationControl* control, const TIntegrandShape* shape) {
    long double S = 0.0L;
    RefineIntegral(S, F, A, B, stats, control, shape);
    return S;
}

}  // namespace chi2
