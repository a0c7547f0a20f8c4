#include "detail/tree_walk.h"

#include <cmath>
#include <optional>
#include <vector>

#include "detail/rule.h"
#include "detail/skip.h"
#include "chi2/errors.h"
#include "chi2/fpu.h"

namespace chi2::detail {

namespace {

// Steps between two looks at cancellation and two progress reports: some 50 µs of work.
constexpr unsigned kCheckEvery = 64;

// A step waiting for its children: the refined left half once it is done, the running
// estimate of the right half until then.
struct TPendingStep {
    long double mid, right_end, left, right;
    bool on_right;
};

}  // namespace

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
        TSibling sibling;
        if (!pending.empty()) {
            const TPendingStep& up = pending.back();
            if (up.on_right) {
                sibling.refined = true;
                sibling.refined_value = up.left;
            } else {
                sibling.from = up.mid;
                sibling.to = up.right_end;
            }
        }
        const std::optional<TIntegrationStats> skipped =
            SkippedCounts(F, context.shape, pending.empty() ? nullptr : &sibling, s, a, b, level);
        if (skipped) {
            // The sum it enters is the same whatever it would have added.
            counts += *skipped;
            s = 0.0L;
        } else {
            const TStepValues v = Step(F, s, a, b);
            CountStep(counts, level);
            ++real_steps;
            const TStepEnd end = Settle(v, s, a, b, context.shape != nullptr);
            if (end == TStepEnd::Split) {
                pending.push_back({v.mid, b, v.left, v.right, false});
                s = v.left;
                b = v.mid;
                continue;
            }
            CountBranchEnd(counts, end, a, b);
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

}  // namespace chi2::detail
