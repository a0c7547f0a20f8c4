#include "integrate.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <thread>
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

// Whether a step is settled: accepted as a piece, or split into its two halves. Where halving
// no longer moves the midpoint the width limit can never be met and splitting would descend
// for ever: EWorkLimit instead.
bool Accepts(const TStepValues& v, long double a, long double b) {
    const bool settled = v.error < v.relative || TOL > v.negligible;
    if (settled && v.width < kWidthLimit) return true;
    if (v.width >= kWidthLimit && (v.mid == a || v.mid == b))
        throw EWorkLimit("The value is too large to compute: its interval cannot be halved");
    return false;
}

// Thrown inside a subtree that an earlier subtree's fault has made pointless.
struct TAbandoned {};

// What a refinement shares with its caller and, when parallel, with the other subtrees.
struct TRunContext {
    TIntegrationControl* control = nullptr;
    const std::atomic<std::size_t>* first_fault = nullptr;  // earliest faulting subtree
    std::size_t index = 0;                                   // this subtree's place in order
};

// One refinement step done, `level` steps below the top.
void CountStep(TIntegrationStats& counts, int level) {
    ++counts.steps;
    counts.rules += 2;
    if (level > counts.depth) counts.depth = level;
}

// Steps between two looks at cancellation and two progress reports: some 50 µs of work.
constexpr unsigned kCheckEvery = 64;

// A step waiting for its children: the refined left half once it is done, the running
// estimate of the right half until then.
struct TPendingStep {
    long double mid, right_end, left, right;
    bool on_right;
};

// The refinement of one (sub)tree in the specified order, on an explicit stack. Counts go
// into `counts` as they happen, so that they are right also when a fault ends the run.
// `base_depth` is the level of the tree's root below the top.
void RefineTree(long double& S, Integrand F, long double A, long double B, int base_depth,
                TIntegrationStats& counts, const TRunContext& context) {
    std::vector<TPendingStep> pending;
    pending.reserve(64);
    unsigned until_check = kCheckEvery;

    long double s = S, a = A, b = B;
    for (;;) {
        if (--until_check == 0) {
            until_check = kCheckEvery;
            if (TIntegrationControl* control = context.control) {
                control->rules_done.fetch_add(2 * kCheckEvery, std::memory_order_relaxed);
                if (control->cancelled.load(std::memory_order_relaxed)) throw ECancelled();
            }
            if (context.first_fault &&
                context.first_fault->load(std::memory_order_relaxed) < context.index)
                throw TAbandoned{};
        }
        const TStepValues v = Step(F, s, a, b);
        CountStep(counts, base_depth + static_cast<int>(pending.size()));

        if (!Accepts(v, a, b)) {
            pending.push_back({v.mid, b, v.left, v.right, false});
            s = v.left;
            b = v.mid;
            continue;
        }

        ++counts.pieces;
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

void Accumulate(TIntegrationStats& total, const TIntegrationStats& part) {
    total.rules += part.rules;
    total.steps += part.steps;
    total.pieces += part.pieces;
    if (part.depth > total.depth) total.depth = part.depth;
}

// ---- Parallel refinement -------------------------------------------------------------------
//
// A subtree's values depend only on its bounds and the estimate handed to it, and sums combine
// in a fixed order. So the top of the tree is expanded breadth first on the calling thread, the
// subtrees below it are refined on all threads, and the top is then walked in the sequential
// order: counts are added, the first fault in that order is raised, and the halves are summed
// exactly as the sequential run sums them.

struct TTopNode {
    enum Kind { Leaf, Split, Subtree, Faulted };
    TTopNode(long double s_, long double a_, long double b_, int level_)
        : s(s_), a(a_), b(b_), level(level_) {}

    Kind kind = Subtree;
    long double s, a, b;
    int level;
    long double value = 0;  // Leaf: the piece; Subtree: its refined value
    int left = -1, right = -1;
    bool step_counted = false;   // Faulted: the fault came after the step's own counting
    std::exception_ptr fault;    // Faulted, or a Subtree that faulted
    TIntegrationStats counts;    // Subtree
    std::size_t order = 0;       // place among subtrees and faulted nodes, sequential order
};

class TParallelRefinement {
public:
    TParallelRefinement(Integrand F, TIntegrationControl* control, unsigned threads)
        : f_(F), control_(control), threads_(threads) {}

    long double Run(long double S, long double A, long double B, TIntegrationStats& counts) {
        Expand(S, A, B);
        Order(0);
        RefineSubtrees();
        return Walk(0, counts);
    }

private:
    // Breadth first until there are enough subtrees to keep every thread busy.
    void Expand(long double S, long double A, long double B) {
        const std::size_t target = 64 * threads_;
        nodes_.emplace_back(S, A, B, 0);
        std::size_t open = 1;
        for (std::size_t i = 0; i < nodes_.size() && open < target; ++i) {
            if (nodes_[i].kind != TTopNode::Subtree) continue;
            if (control_ && control_->cancelled.load(std::memory_order_relaxed)) throw ECancelled();
            --open;
            TTopNode& n = nodes_[i];
            TStepValues v;
            try {
                v = Step(f_, n.s, n.a, n.b);
                n.step_counted = true;
                if (Accepts(v, n.a, n.b)) {
                    n.kind = TTopNode::Leaf;
                    n.value = v.sum;
                    continue;
                }
            } catch (...) {
                n.kind = TTopNode::Faulted;
                n.fault = std::current_exception();
                continue;
            }
            const TTopNode left(v.left, n.a, v.mid, n.level + 1);
            const TTopNode right(v.right, v.mid, n.b, n.level + 1);
            n.kind = TTopNode::Split;
            n.left = static_cast<int>(nodes_.size());
            n.right = n.left + 1;
            nodes_.push_back(left);  // invalidates n
            nodes_.push_back(right);
            open += 2;
        }
        if (control_) control_->rules_done.fetch_add(2 * nodes_.size(), std::memory_order_relaxed);
    }

    // Numbers the subtrees and faulted nodes in the sequential order.
    void Order(int i) {
        TTopNode& n = nodes_[i];
        if (n.kind == TTopNode::Split) {
            Order(n.left);
            Order(n.right);
            return;
        }
        if (n.kind == TTopNode::Subtree) subtrees_.push_back(i);
        if (n.kind == TTopNode::Subtree || n.kind == TTopNode::Faulted) {
            n.order = next_order_++;
            if (n.kind == TTopNode::Faulted) LowerFirstFault(n.order);
        }
    }

    void LowerFirstFault(std::size_t order) {
        std::size_t seen = first_fault_.load();
        while (order < seen && !first_fault_.compare_exchange_weak(seen, order)) {
        }
    }

    void RefineSubtrees() {
        auto work = [this] {
            SetExtendedPrecision();
            ClearFaults();
            for (;;) {
                const std::size_t k = next_subtree_.fetch_add(1);
                if (k >= subtrees_.size()) return;
                TTopNode& n = nodes_[subtrees_[k]];
                if (n.order > first_fault_.load()) continue;  // after a fault: never reached
                const TRunContext context{control_, &first_fault_, n.order};
                try {
                    long double s = n.s;
                    RefineTree(s, f_, n.a, n.b, n.level, n.counts, context);
                    n.value = s;
                } catch (const TAbandoned&) {
                } catch (...) {
                    n.fault = std::current_exception();
                    LowerFirstFault(n.order);
                }
            }
        };
        std::vector<std::thread> helpers;
        for (unsigned t = 1; t < threads_ && t < subtrees_.size(); ++t) helpers.emplace_back(work);
        work();
        for (std::thread& h : helpers) h.join();
    }

    // The sequential order: a step, everything below its left half, everything below its
    // right half, then the sum of the two.
    long double Walk(int i, TIntegrationStats& counts) {
        const TTopNode& n = nodes_[i];
        if (n.step_counted) CountStep(counts, n.level);
        switch (n.kind) {
        case TTopNode::Faulted:
            std::rethrow_exception(n.fault);
        case TTopNode::Leaf:
            ++counts.pieces;
            return n.value;
        case TTopNode::Subtree:
            Accumulate(counts, n.counts);
            if (n.fault) std::rethrow_exception(n.fault);
            return n.value;
        case TTopNode::Split:
            break;
        }
        const long double left_value = Walk(n.left, counts);
        const long double right_value = Walk(n.right, counts);
        const long double sum = left_value + right_value;
        CheckFaults(sum);
        return sum;
    }

    Integrand f_;
    TIntegrationControl* control_;
    unsigned threads_;
    std::vector<TTopNode> nodes_;
    std::vector<int> subtrees_;
    std::size_t next_order_ = 0;
    std::atomic<std::size_t> first_fault_{std::numeric_limits<std::size_t>::max()};
    std::atomic<std::size_t> next_subtree_{0};
};

// Below this lower bound on rule applications (well under a millisecond) threads cost more
// than they bring.
constexpr std::uint64_t kParallelFrom = 4094;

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

std::uint64_t MinimumRuleApplications(long double width) {
    if (!(width >= kWidthLimit)) return 2;
    int exponent;
    std::frexp(width, &exponent);  // width < 2^exponent: exponent halvings bring it below 1
    if (exponent >= 62) return std::numeric_limits<std::uint64_t>::max();
    return 4 * (std::uint64_t{1} << exponent) - 2;
}

void RefineIntegral(long double& S, Integrand F, long double A, long double B,
                    TIntegrationStats* stats, TIntegrationControl* control) {
    SetExtendedPrecision();
    const long double width = std::fabs(B - A);
    ClearFaults();  // neither a stale flag of the caller's nor an infinite width is a fault
    const std::uint64_t bound = MinimumRuleApplications(width);
    if (control) {
        control->rules_lower_bound.store(bound, std::memory_order_relaxed);
        control->rules_done.store(0, std::memory_order_relaxed);
    }
    if (bound > kMaxRuleApplications) throw EWorkLimit(WorkLimitMessage(bound));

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
    if (threads == 1 || bound < kParallelFrom) {
        RefineTree(S, F, A, B, 0, counts, TRunContext{control});
    } else {
        S = TParallelRefinement(F, control, threads).Run(S, A, B, counts);
    }
    if (control) control->rules_done.store(counts.rules, std::memory_order_relaxed);
}

long double Integrate(Integrand F, long double A, long double B, TIntegrationStats* stats,
                      TIntegrationControl* control) {
    long double S = 0.0L;
    RefineIntegral(S, F, A, B, stats, control);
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
