#include "integrate.h"

#include <cmath>
#include <vector>

#include "fpu.h"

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

// Widths from this one on are always split.
constexpr long double kWidthLimit = 1.0L;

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

// The values one refinement step computes before its tests.
struct TStepValues {
    long double mid, left, right, sum, error, relative, negligible, width;
};

template <bool Checked>
TStepValues EvaluateStep(Integrand F, long double s, long double a, long double b) {
    TStepValues v;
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

// One step, with one flag check for all of it; a step that faulted is run again operation by
// operation, which raises the error of its first fault.
TStepValues Step(Integrand F, long double s, long double a, long double b) {
    const TStepValues v = EvaluateStep<false>(F, s, a, b);
    if (unsigned faults = FaultsAfter(v.sum, v.error, v.relative, v.negligible, v.width)) {
        ClearFaults();
        EvaluateStep<true>(F, s, a, b);
        ThrowFault(faults);  // not reached for an integrand that repeats itself
    }
    return v;
}

// A step waiting for its children: the refined left half once it is done, the running
// estimate of the right half until then.
struct TPendingStep {
    long double mid, right_end, left, right;
    bool on_right;
};

// Writes the counts out on every way out, faults included.
struct TStatsSink {
    TIntegrationStats counts;
    TIntegrationStats* target;
    ~TStatsSink() {
        if (target) *target = counts;
    }
};

}  // namespace

long double GaussLegendre9(Integrand F, long double A, long double B) {
    const long double result = ApplyRule<false>(F, A, B);
    if (unsigned faults = FaultsAfter(result)) {
        ClearFaults();
        ApplyRule<true>(F, A, B);
        ThrowFault(faults);
    }
    return result;
}

// The whole traversal lives here: the refinement order, the counts and the stack.
void RefineIntegral(long double& S, Integrand F, long double A, long double B,
                    TIntegrationStats* stats) {
    TStatsSink sink{{}, stats};
    SetExtendedPrecision();
    ClearFaults();  // a stale flag of the caller's must not read as a fault of ours
    std::vector<TPendingStep> pending;
    pending.reserve(64);

    long double s = S, a = A, b = B;
    for (;;) {
        const TStepValues v = Step(F, s, a, b);
        ++sink.counts.steps;
        sink.counts.rules += 2;
        if (static_cast<int>(pending.size()) > sink.counts.depth)
            sink.counts.depth = static_cast<int>(pending.size());

        const bool settled = v.error < v.relative || TOL > v.negligible;
        if (!settled || v.width >= kWidthLimit) {
            // Where halving no longer moves the midpoint the width limit can never be met, and
            // splitting would descend for ever.
            if (v.width >= kWidthLimit && (v.mid == a || v.mid == b)) throw EWorkLimit();
            pending.push_back({v.mid, b, v.left, v.right, false});
            s = v.left;
            b = v.mid;
            continue;
        }

        ++sink.counts.pieces;
        s = v.sum;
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

long double Integrate(Integrand F, long double A, long double B, TIntegrationStats* stats) {
    long double S = 0.0L;
    RefineIntegral(S, F, A, B, stats);
    return S;
}

}  // namespace chi2
