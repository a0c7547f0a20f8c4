#include "detail/rule.h"

#include <cmath>

#include "chi2/errors.h"
#include "chi2/fpu.h"

namespace chi2::detail {

namespace {

// Nodes and weights of the 9-point Gauss–Legendre rule on [−1, 1], written to 18 decimals and
// converted to the nearest extended value (a table rounded to double would be another table).
constexpr long double kNodes[9] = {
    -0.968160239507626090L,
    -0.836031107326635794L,
    -0.613371432700590397L,
    -0.324253423403808929L,
    0.0L,
    0.324253423403808929L,
    0.613371432700590397L,
    0.836031107326635794L,
    0.968160239507626090L,
};
constexpr long double kWeights[9] = {
    0.081274388361574412L, 0.180648160694857404L, 0.260610696402935462L,
    0.312347077040002840L, 0.330239355001259763L, 0.312347077040002840L,
    0.260610696402935462L, 0.180648160694857404L, 0.081274388361574412L,
};

// The rule itself. With Checked set, every operation is followed by a fault check, so that a
// rule application that raised a flag can be run again to find its first faulting call.
template <bool Checked>
long double ApplyRule(Integrand F, long double A, long double B, bool near_the_top) {
    const long double h = B - A;
    const long double half = h * 0.5L;
    const long double mid = Midpoint(B, A, near_the_top);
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
TStepValues EvaluateStep(Integrand F, long double s, long double a, long double b) {
    TStepValues v;
    const bool near_the_top = NearTheTop(a, b);  // the rules' bounds lie within [a, b]
    v.mid = Midpoint(a, b, near_the_top);
    if constexpr (Checked) CheckFaults(v.mid);
    v.left = ApplyRule<Checked>(F, a, v.mid, near_the_top);
    v.right = ApplyRule<Checked>(F, v.mid, b, near_the_top);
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

}  // namespace

long double RuleSum(Integrand F, long double A, long double B) {
    const bool near_the_top = NearTheTop(A, B);
    const long double result = ApplyRule<false>(F, A, B, near_the_top);
    if (unsigned faults = FaultsAfter(result)) {
        ClearFaults();
        ApplyRule<true>(F, A, B, near_the_top);
        ThrowFault(faults);
    }
    return result;
}

TStepValues Step(Integrand F, long double s, long double a, long double b) {
    const TStepValues v = EvaluateStep<false>(F, s, a, b);
    if (unsigned faults = FaultsAfter(v.sum, v.error, v.relative, v.negligible, v.width)) {
        ClearFaults();
        EvaluateStep<true>(F, s, a, b);
        ThrowFault(faults);  // not reached for an integrand that repeats itself
    }
    return v;
}

TStepEnd Settle(const TStepValues& v, long double s, long double a, long double b,
                bool endless_zeros) {
    const bool settled = v.error < v.relative || TOL > v.negligible;
    if (settled && v.width < kWidthLimit) return TStepEnd::Piece;
    if (v.width >= kWidthLimit && (v.mid == a || v.mid == b)) {
        const bool zeros = s == 0 && v.left == 0 && v.right == 0 && !std::signbit(v.sum);
        if (endless_zeros && zeros) return TStepEnd::EndlessZeros;
        throw EWorkLimit::Undividable();
    }
    return TStepEnd::Split;
}

}  // namespace chi2::detail
