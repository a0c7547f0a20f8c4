// The parallel order: the top of the tree expanded breadth first on the calling thread, the
// subtrees below it refined on all threads, the top then walked in the sequential order
// (docs/method.md, "All cores").
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "detail/parallel_walk.h"
#include "detail/rule.h"
#include "detail/skip.h"
#include "chi2/errors.h"
#include "chi2/fpu.h"

namespace chi2::detail {

namespace {

constexpr int kExpandLevels = 128;

struct TTopNode {
    enum Kind { Leaf, Split, Subtree, Skipped, Faulted };
    TTopNode(long double s_, long double a_, long double b_, int level_)
        : s(s_), a(a_), b(b_), level(level_) {}

    Kind kind = Subtree;
    long double s, a, b;
    int level;
    long double sibling_from = 0, sibling_to = 0;  // the other half of its step (not at the top)
    long double value = 0;  // Leaf: the piece; Subtree: its refined value; Skipped: +0, the
                            // value of a zero subtree and what a negligible half stands for
                            // (it changes no sum)
    int left = -1, right = -1;
    bool step_counted = false;       // Faulted: the fault came after the step's own counting
    TStepEnd end = TStepEnd::Piece;  // Leaf: an accepted piece, or one of endless zeros
    std::exception_ptr fault;        // Faulted, or a Subtree that faulted
    TIntegrationStats counts;        // Subtree, Skipped
    std::size_t order = 0;           // place among subtrees and faulted nodes, sequential order
};

class TParallelRefinement {
public:
    TParallelRefinement(Integrand F, const TRunContext& context, unsigned threads)
        : f_(F), control_(context.control), shape_(context.shape), threads_(threads) {}

    long double Run(long double S, long double A, long double B, TIntegrationStats& counts) {
        Expand(S, A, B);
        Order(0);
        RefineSubtrees();
        return Walk(0, counts);
    }

private:
    // Breadth first until there are enough subtrees with real work to keep every thread busy.
    // Skipped subtrees met on the way are counted at once and take no thread, so the expansion
    // follows the real work wherever in the interval it lies.
    void Expand(long double S, long double A, long double B) {
        const std::size_t target = 64 * threads_;
        nodes_.emplace_back(S, A, B, 0);
        std::size_t open = 1;
        std::uint64_t real_steps = 0;
        for (std::size_t i = 0; i < nodes_.size() && open < target; ++i) {
            // Below this level a subtree is left whole: the expansion and the walks over it
            // recurse, and far out (x up to 10^4932) a spine of skipped siblings runs some
            // 16,400 levels deep.
            if (nodes_[i].kind != TTopNode::Subtree || nodes_[i].level >= kExpandLevels) continue;
            if (control_ && control_->cancelled.load(std::memory_order_relaxed)) throw ECancelled();
            --open;
            TTopNode& n = nodes_[i];
            TStepValues v;
            try {
                // A sibling is not refined yet here: a lower bound of it stands in.
                TSibling sibling;
                sibling.from = n.sibling_from;
                sibling.to = n.sibling_to;
                const std::optional<TIntegrationStats> skipped = SkippedCounts(
                    f_, shape_, n.level > 0 ? &sibling : nullptr, n.s, n.a, n.b, n.level);
                if (skipped) {
                    n.counts = *skipped;
                    n.kind = TTopNode::Skipped;
                    n.value = 0.0L;
                    continue;
                }
                v = Step(f_, n.s, n.a, n.b);
                ++real_steps;
                n.step_counted = true;
                const TStepEnd end = Settle(v, n.s, n.a, n.b, shape_ != nullptr);
                if (end != TStepEnd::Split) {
                    n.kind = TTopNode::Leaf;
                    n.end = end;
                    n.value = v.sum;
                    continue;
                }
            } catch (...) {
                n.kind = TTopNode::Faulted;
                n.fault = std::current_exception();
                continue;
            }
            TTopNode left(v.left, n.a, v.mid, n.level + 1);
            TTopNode right(v.right, v.mid, n.b, n.level + 1);
            left.sibling_from = right.a;
            left.sibling_to = right.b;
            right.sibling_from = left.a;
            right.sibling_to = left.b;
            n.kind = TTopNode::Split;
            n.left = static_cast<int>(nodes_.size());
            n.right = n.left + 1;
            nodes_.push_back(left);  // invalidates n
            nodes_.push_back(right);
            open += 2;
        }
        if (control_) control_->rules_done.fetch_add(2 * real_steps, std::memory_order_relaxed);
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
        const void* integrand_context = CurrentIntegrandContext();
        auto work = [this, integrand_context] {
            const TIntegrandContext context_scope(integrand_context);
            SetExtendedPrecision();
            ClearFaults();
            for (;;) {
                const std::size_t k = next_subtree_.fetch_add(1);
                if (k >= subtrees_.size()) return;
                TTopNode& n = nodes_[subtrees_[k]];
                if (n.order > first_fault_.load()) continue;  // after a fault: never reached
                const TRunContext context{control_, shape_, &first_fault_, n.order};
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
        try {
            for (unsigned t = 1; t < threads_ && t < subtrees_.size(); ++t)
                helpers.emplace_back(work);
        } catch (const std::system_error&) {
            // A thread the system cannot give means fewer helpers, not a failed run.
        }
        work();
        for (std::thread& h : helpers) h.join();
    }

    // The sequential order: a step, everything below its left half, everything below its
    // right half, then the sum of the two.
    long double Walk(int i, TIntegrationStats& counts) {
        const TTopNode& n = nodes_[i];
        if (n.step_counted) CountStep(counts, n.level);
        switch (n.kind) {
        case TTopNode::Faulted: std::rethrow_exception(n.fault);
        case TTopNode::Leaf: CountBranchEnd(counts, n.end, n.a, n.b); return n.value;
        case TTopNode::Skipped: counts += n.counts; return n.value;
        case TTopNode::Subtree:
            counts += n.counts;
            if (n.fault) std::rethrow_exception(n.fault);
            return n.value;
        case TTopNode::Split: break;
        }
        const long double left_value = Walk(n.left, counts);
        const long double right_value = Walk(n.right, counts);
        const long double sum = left_value + right_value;
        CheckFaults(sum);
        return sum;
    }

    Integrand f_;
    TIntegrationControl* control_;
    const TIntegrandShape* shape_;
    unsigned threads_;
    std::vector<TTopNode> nodes_;
    std::vector<int> subtrees_;
    std::size_t next_order_ = 0;
    std::atomic<std::size_t> first_fault_{std::numeric_limits<std::size_t>::max()};
    std::atomic<std::size_t> next_subtree_{0};
};

}  // namespace

long double RefineInParallel(Integrand F, long double S, long double A, long double B,
                             TIntegrationStats& counts, const TRunContext& context,
                             unsigned threads) {
    return TParallelRefinement(F, context, threads).Run(S, A, B, counts);
}

}  // namespace chi2::detail
