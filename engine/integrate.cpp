#include "integrate.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "fpu.h"
#include "refinement.h"
#include "zero_subtree.h"

namespace chi2 {

namespace {

// Nodes and weights of the 9-point Gauss–Legendre rule on [−1, 1], written to 18 decimals and
// converted to the nearest extended value (a table rounded to double would be another table).
constexpr long double kNodes[9] = {
    -0.968160239507626090L, -0.836031107326635794L, -0.613371432700590397L,
    -0.324253423403808929L, 0.0L,                   0.324253423403808929L,
    0.613371432700590397L,  0.836031107326635794L,  0.968160239507626090L,
};
constexpr long double kWeights[9] = {
    0.081274388361574412L, 0.180648160694857404L, 0.260610696402935462L,
    0.312347077040002840L, 0.330239355001259763L, 0.312347077040002840L,
    0.260610696402935462L, 0.180648160694857404L, 0.081274388361574412L,
};

// The rule itself. With Checked set, every operation is followed by a fault check, so that a
// rule application that raised a flag can be run again to find its first faulting call.
template <bool Checked>
long double ApplyRule(Integrand F, long double A, long double B) {
    const long double h = B - A;
    const long double half = h * 0.5L;
    const long double mid = (B + A) * 0.5L;
    if constexpr (Checked) CheckFaults(half, mid);
    long double sum = 0.0L;
    for (int i = 0; i < 9; ++i) {
        const long double t = half * kNodes[i] + mid;
        if constexpr (Checked) CheckFaults(t);
        const long double f = F(t);
        if constexpr (Checked) CheckFaults(f);
        sum = f * kWeights[i] + sum;
        if constexpr (Checked) CheckFaults(sum);
    }
    const long double result = half * sum;
    if constexpr (Checked) CheckFaults(result);
    return result;
}

template <bool Checked>
detail::TStepValues EvaluateStep(Integrand F, long double s, long double a, long double b) {
    detail::TStepValues v;
    v.mid = (a + b) * 0.5L;
    if constexpr (Checked) CheckFaults(v.mid);
    v.left = ApplyRule<Checked>(F, a, v.mid);
    v.right = ApplyRule<Checked>(F, v.mid, b);
    v.sum = v.left + v.right;
    if constexpr (Checked) CheckFaults(v.sum);
    v.error = std::fabs((s - v.left) - v.right);
    if constexpr (Checked) CheckFaults(v.error);
    v.relative = TOL * std::fabs(v.sum);
    v.negligible = std::fabs(s) + std::fabs(v.sum);
    v.width = std::fabs(b - a);
    if constexpr (Checked) CheckFaults(v.relative, v.negligible, v.width);
    return v;
}

// Steps between two looks at cancellation and two progress reports: some 50 µs of work.
constexpr unsigned kCheckEvery = 64;

// A step waiting for its children: the refined left half once it is done, the running
// estimate of the right half until then.
struct TPendingStep {
    long double mid, right_end, left, right;
    bool on_right;
};

// Below this much real work (well under a millisecond) threads cost more than they bring.
constexpr std::uint64_t kParallelFrom = 4094;

// Widths from 2^61 on: the counts of such a run would not fit their 64-bit counters.
[[noreturn]] void ThrowUncountable() {
    throw EWorkLimit(
        "The value is too large to compute: its rule applications are more than can be counted");
}

thread_local const void* t_integrand_context = nullptr;

}  // namespace

const void* CurrentIntegrandContext() { return t_integrand_context; }

TIntegrandContext::TIntegrandContext(const void* context) : saved_(t_integrand_context) {
    t_integrand_context = context;
}

TIntegrandContext::~TIntegrandContext() { t_integrand_context = saved_; }

namespace detail {

TStepValues Step(Integrand F, long double s, long double a, long double b) {
    const TStepValues v = EvaluateStep<false>(F, s, a, b);
    if (unsigned faults = FaultsAfter(v.sum, v.error, v.relative, v.negligible, v.width)) {
        ClearFaults();
        EvaluateStep<true>(F, s, a, b);
        ThrowFault(faults);  // not reached for an integrand that repeats itself
    }
    return v;
}

void ThrowUndividable() {
    throw EWorkLimit("The value is too large to compute: its interval cannot be halved");
}

bool Accepts(const TStepValues& v, long double a, long double b) {
    const bool settled = v.error < v.relative || TOL > v.negligible;
    if (settled && v.width < kWidthLimit) return true;
    if (v.width >= kWidthLimit && (v.mid == a || v.mid == b)) ThrowUndividable();
    return false;
}

void RefineTree(long double& S, Integrand F, long double A, long double B, int base_depth,
                TIntegrationStats& counts, const TRunContext& context) {
    std::vector<TPendingStep> pending;
    pending.reserve(64);
    unsigned until_check = kCheckEvery;
    unsigned real_steps = 0;  // since the last progress report

    long double s = S, a = A, b = B;
    for (;;) {
        if (--until_check == 0) {
            until_check = kCheckEvery;
            if (TIntegrationControl* control = context.control) {
                control->rules_done.fetch_add(2 * real_steps, std::memory_order_relaxed);
                real_steps = 0;
                if (control->cancelled.load(std::memory_order_relaxed)) throw ECancelled();
            }
            if (context.first_fault &&
                context.first_fault->load(std::memory_order_relaxed) < context.index)
                throw TAbandoned{};
        }
        const int level = base_depth + static_cast<int>(pending.size());
        TSibling sibling{};
        if (!pending.empty()) {
            const TPendingStep& up = pending.back();
            sibling = up.on_right ? TSibling{true, up.left, 0, 0}
                                  : TSibling{false, 0, up.mid, up.right_end};
        }
        const std::optional<TIntegrationStats> skipped =
            SkippedCounts(F, context, pending.empty() ? nullptr : &sibling, s, a, b, level);
        if (skipped) {
            // The sum it enters is the same whatever it would have added.
            Accumulate(counts, *skipped);
            s = 0.0L;
        } else {
            const TStepValues v = Step(F, s, a, b);
            CountStep(counts, level);
            ++real_steps;
            if (!Accepts(v, a, b)) {
                pending.push_back({v.mid, b, v.left, v.right, false});
                s = v.left;
                b = v.mid;
                continue;
            }
            ++counts.pieces;
            s = v.sum;
        }
        // Hand the refined value up until a step still has its right half to do.
        for (;;) {
            if (pending.empty()) {
                S = s;
                return;
            }
            TPendingStep& up = pending.back();
            if (!up.on_right) {
                up.left = s;
                up.on_right = true;
                s = up.right;
                a = up.mid;
                b = up.right_end;
                break;
            }
            s = up.left + s;
            CheckFaults(s);
            pending.pop_back();
        }
    }
}

}  // namespace detail

long double GaussLegendre9(Integrand F, long double A, long double B) {
    const long double result = ApplyRule<false>(F, A, B);
    if (unsigned faults = FaultsAfter(result)) {
        ClearFaults();
        ApplyRule<true>(F, A, B);
        ThrowFault(faults);
    }
    return result;
}

std::uint64_t MinimumRuleApplications(long double width) {
    if (!(width >= detail::kWidthLimit)) return 2;
    int exponent;
    std::frexp(width, &exponent);  // width < 2^exponent: exponent halvings bring it below 1
    if (exponent >= 62) return std::numeric_limits<std::uint64_t>::max();
    return 4 * (std::uint64_t{1} << exponent) - 2;
}

std::uint64_t ExpectedRuleApplications(long double A, long double B,
                                       const TIntegrandZeros* zeros) {
    const long double width = std::fabs(B - A);
    const std::uint64_t whole = MinimumRuleApplications(width);
    if (!zeros || whole == std::numeric_limits<std::uint64_t>::max() || !(width > 0)) return whole;
    const long double lo = std::fmin(A, B);
    const long double end = std::fmin(std::fmax(A, B), zeros->faults_from);
    long double real = std::fmax(0.0L, end - lo);
    for (int i = 0; i < zeros->count; ++i) {
        const TZeroStretch& z = zeros->stretches[i];
        real -= std::fmax(0.0L, std::fmin(end, z.upper) - std::fmax(lo, z.lower));
    }
    // The pieces keep the width rule's size, so the work goes with the real share of width.
    const long double expected = static_cast<long double>(whole) * std::fmax(0.0L, real) / width;
    return std::max<std::uint64_t>(2, static_cast<std::uint64_t>(expected));
}

void RefineIntegral(long double& S, Integrand F, long double A, long double B,
                    TIntegrationStats* stats, TIntegrationControl* control,
                    const TIntegrandZeros* zeros) {
    SetExtendedPrecision();
    if (control && control->plain_order) zeros = nullptr;
    const std::uint64_t expected = ExpectedRuleApplications(A, B, zeros);
    ClearFaults();  // neither a stale flag of the caller's nor an infinite width is a fault
    if (control) {
        control->rules_expected.store(expected, std::memory_order_relaxed);
        control->rules_done.store(0, std::memory_order_relaxed);
    }
    // Saturated only where the counts themselves would not fit.
    if (zeros && expected == std::numeric_limits<std::uint64_t>::max()) ThrowUncountable();
    if (expected > kMaxRuleApplications) throw EWorkLimit(WorkLimitMessage(expected));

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
    const detail::TRunContext context{control, zeros};
    if (threads == 1 || expected < kParallelFrom) {
        detail::RefineTree(S, F, A, B, 0, counts, context);
    } else {
        S = detail::RefineInParallel(F, S, A, B, counts, context, threads);
    }
    if (control) control->rules_done.store(expected, std::memory_order_relaxed);
}

long double Integrate(Integrand F, long double A, long double B, TIntegrationStats* stats,
                      TIntegrationControl* control, const TIntegrandZeros* zeros) {
    long double S = 0.0L;
    RefineIntegral(S, F, A, B, stats, control, zeros);
    return S;
}

std::string WorkLimitMessage(std::uint64_t rules) {
    // At the fastest measured cost, 0.15 µs a rule application on one core.
    const double days = static_cast<double>(rules) * 0.15e-6 / 86400.0;
    char text[160];
    std::snprintf(text, sizeof text,
                  "The value is too large to compute: at least %.3g rule applications, "
                  "at least %.0f days of work on one processor core",
                  static_cast<double>(rules), days);
    return text;
}

}  // namespace chi2
