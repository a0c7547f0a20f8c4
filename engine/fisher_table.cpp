#include "chi2/fisher_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "chi2/fisher.h"
#include "detail/extended_pair.h"
#include "detail/log_factorial.h"

namespace chi2 {

// Measured: some 1 s of work on a 2 GHz Xeon core (bench/bench_table_tests.cpp,
// TableTest/fisher_rxc_refusal).
const std::uint64_t kFisherTableWorkLimit = 3000000;

namespace {

// The most paths one stage of the network may hold at once (32 bytes each, some 130 MB).
constexpr std::size_t kPathLimit = 4000000;
// FEXACT's tolerance on ln P: a table this much more probable than the observed one still
// counts, so that ties split by rounding are kept.
constexpr long double kTolerance = 3.45254e-7L;
// Paths into a node whose past values agree this closely are merged into one.
constexpr long double kMergeGap = 1e-9L;
// Work between looks at the control.
constexpr std::uint64_t kPollEvery = 1 << 14;

std::string LimitText() {
    char text[200];
    std::snprintf(text, sizeof text,
                  "Fisher's exact test would take too long for this table (more than %llu "
                  "steps); --simulate gives a Monte Carlo p-value",
                  static_cast<unsigned long long>(kFisherTableWorkLimit));
    return text;
}

// A set of partial tables into a node: their past Σ −ln n_ij! (the first one's), and their
// Σ e^(past − value), the weight.
struct TPath {
    long double value, weight;
};

using TKey = std::vector<int>;  // the row sums still to fill, ascending, zeros dropped

struct TKeyHash {
    std::size_t operator()(const TKey& key) const {
        std::uint64_t h = 1469598103934665603ull;
        for (int v : key) {
            h ^= static_cast<std::uint64_t>(v);
            h *= 1099511628211ull;
        }
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// A node: the bounds on its completions' Σ −ln n!, the log of their Σ Π 1/n!, and the paths
// into it that its bounds leave open.
struct TNode {
    long double longest = 0, shortest = 0, log_all = 0;
    bool exact = false;  // longest is the longest completion itself
    std::vector<TPath> paths;
    std::size_t merged = 0;  // the size at the last merge
};

using TStage = std::unordered_map<TKey, TNode, TKeyHash>;

// Sorts a node's paths by value and merges those within kMergeGap of a set's first.
void Merge(TNode& node) {
    std::vector<TPath>& paths = node.paths;
    std::sort(paths.begin(), paths.end(),
              [](const TPath& x, const TPath& y) { return x.value < y.value; });
    std::size_t out = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (out > 0 && paths[i].value - paths[out - 1].value <= kMergeGap) {
            paths[out - 1].weight +=
                paths[i].weight * std::exp(paths[i].value - paths[out - 1].value);
        } else {
            paths[out++] = paths[i];
        }
    }
    paths.resize(out);
    node.merged = out;
}

class TNetwork {
public:
    TNetwork(std::vector<int> rows, std::vector<int> columns, TWorkControl* control)
        : rows_(std::move(rows)), columns_(std::move(columns)), control_(control) {
        long long total = 0;
        for (int c : columns_) total += c;
        total_ = total;
        Work(static_cast<std::uint64_t>(total) + 1);
        log_factorial_.resize(static_cast<std::size_t>(total) + 1);
        for (long long v = 0; v <= total; ++v) {
            const detail::TPair f = detail::LogFactorial(static_cast<long double>(v));
            log_factorial_[static_cast<std::size_t>(v)] = f.hi + f.lo;
        }
        // The remaining columns from each stage on, ascending, and their Σ ln c!.
        const int count = static_cast<int>(columns_.size());
        sorted_rest_.resize(count + 1);
        rest_log_.assign(count + 1, 0);
        for (int j = count - 1; j >= 0; --j) {
            sorted_rest_[j].assign(columns_.begin() + j, columns_.end());
            std::sort(sorted_rest_[j].begin(), sorted_rest_[j].end());
            rest_log_[j] = rest_log_[j + 1] + LnF(columns_[j]);
        }
    }

    long double LnF(long long v) const { return log_factorial_[static_cast<std::size_t>(v)]; }

    // ln Σ P over the tables counted, given the observed table's Σ −ln n_ij!.
    detail::TPair LogPValue(long double observed) {
        limit_ = observed + kTolerance;
        constant_ = rest_log_[0] - LnF(total_);
        for (int r : rows_) constant_ += LnF(r);
        reference_ = constant_ + observed;

        TStage stage;
        TKey root = rows_;
        std::sort(root.begin(), root.end());
        TNode& node = stage[root];
        Bound(0, root, node);
        node.longest = Longest(0, root);
        // The root's one path, settled or open as any other.
        if (node.longest <= limit_)
            Count(constant_ + node.log_all);
        else if (node.shortest <= limit_)
            node.paths.push_back({0, 1});
        for (int j = 0; j < static_cast<int>(columns_.size()); ++j) {
            TStage next;
            stored_ = 0;
            for (auto& [key, parent] : stage) {
                if (!parent.paths.empty()) Expand(j, key, parent, next);
                parent = TNode();  // done with: give back its memory
            }
            stage = std::move(next);
        }
        Poll();
        return detail::TPair{reference_, 0} + detail::LogPair(sum_);
    }

private:
    void Work(std::uint64_t units) {
        work_ += units;
        if (work_ > kFisherTableWorkLimit) throw EFisherWorkLimit();
        if (work_ - polled_ >= kPollEvery) Poll();
    }
    void Poll() {
        if (control_) {
            control_->done.fetch_add(work_ - polled_, std::memory_order_relaxed);
            if (control_->Cancelled()) throw ECancelled();
        }
        polled_ = work_;
    }

    // Adds e^log_term·times to the sum, kept relative to a reference that moves up to the
    // largest term, so that nothing overflows or underflows.
    void Count(long double log_term, long double times = 1) {
        if (!(times > 0x1p-512L && times < 0x1p512L)) {
            log_term += std::log(times);
            times = 1;
        }
        const long double x = log_term - reference_;
        if (x > 64) {
            sum_ = sum_ * std::exp(-x) + times;
            reference_ = log_term;
        } else {
            sum_ += std::exp(x) * times;
        }
    }

    // The greatest Σ −ln n! of total split into cells of the given capacities (ascending):
    // as evenly as they allow (−ln n! is concave).
    long double MostEven(long long total, const std::vector<int>& caps) const {
        long double value = 0;
        long long left = static_cast<long long>(caps.size());
        for (int cap : caps) {
            const long long share = total / left;
            if (cap <= share) {
                value -= LnF(cap);
                total -= cap;
                --left;
                continue;
            }
            const long long extra = total % left;
            return value - (left - extra) * LnF(share) - extra * LnF(share + 1);
        }
        return value;
    }
    // The least: as unevenly, the largest capacities filled first.
    long double MostUneven(long long total, const std::vector<int>& caps) const {
        long double value = 0;
        for (auto cap = caps.rbegin(); cap != caps.rend() && total > 0; ++cap) {
            const long long take = std::min<long long>(*cap, total);
            value -= LnF(take);
            total -= take;
        }
        return value;
    }

    // The longest completion itself: the table of the margins with the least Σ ln n!, a
    // transportation problem with convex costs, by successive shortest paths one unit at a
    // time (a row's next unit into column j costs ln(n_ij + 1), one taken back −ln n_ij), with
    // Bellman–Ford on the residual graph, which has no negative cycle at each step's optimum.
    long double Longest(int j, const TKey& key) {
        const std::vector<int>& rest = sorted_rest_[j];
        const int k = static_cast<int>(key.size()), m = static_cast<int>(rest.size());
        std::vector<int> supply(key), demand(rest), flow(static_cast<std::size_t>(k) * m, 0);
        std::vector<long double> dist(k + m);
        std::vector<int> from(k + m);
        long long units = 0;
        for (int r : key) units += r;
        Work(static_cast<std::uint64_t>(units) * static_cast<std::uint64_t>(k + m) / 4 + 1);
        constexpr long double kFar = 1e300L, kGain = 1e-12L;
        long double cost = 0;
        for (long long unit = 0; unit < units; ++unit) {
            for (int i = 0; i < k; ++i) {
                dist[i] = supply[i] > 0 ? 0 : kFar;
                from[i] = -1;
            }
            for (int c = 0; c < m; ++c) dist[k + c] = kFar;
            for (int round = 0; round < k + m; ++round) {
                bool changed = false;
                for (int i = 0; i < k; ++i)
                    for (int c = 0; c < m; ++c) {
                        const int n = flow[i * m + c];
                        // Only a clear gain moves a distance: rounding makes no cycle.
                        const long double in = dist[i] + (LnF(n + 1) - LnF(n));
                        if (dist[i] < kFar && in < dist[k + c] - kGain) {
                            dist[k + c] = in;
                            from[k + c] = i;
                            changed = true;
                        }
                        if (n == 0 || dist[k + c] >= kFar) continue;  // nothing to take back
                        const long double out = dist[k + c] - (LnF(n) - LnF(n - 1));
                        if (out < dist[i] - kGain) {
                            dist[i] = out;
                            from[i] = k + c;
                            changed = true;
                        }
                    }
                if (!changed) break;
            }
            int best = -1;
            for (int c = 0; c < m; ++c)
                if (demand[c] > 0 && (best < 0 || dist[k + c] < dist[k + best])) best = c;
            // Along the path back: into columns forward, out of them backward.
            int at = k + best;
            --demand[best];
            for (int step = 0;; ++step) {
                if (step > k * m) throw ENoConvergence("Fisher's exact test: no shortest path");
                const int i = from[at];
                ++flow[i * m + (at - k)];
                if (from[i] < 0) {
                    --supply[i];
                    break;
                }
                at = from[i];
                --flow[i * m + (at - k)];
            }
        }
        for (int n : flow) cost -= LnF(n);
        return cost;
    }

    // A node's bounds, the columns from j on still to fill: each constraint kept in turn (the
    // columns with the rows as capacities, the rows with the columns), the tighter.
    void Bound(int j, const TKey& key, TNode& node) {
        Work(1);
        const std::vector<int>& rest = sorted_rest_[j];
        long double longest_by_columns = 0, shortest_by_columns = 0;
        for (int c : rest) {
            longest_by_columns += MostEven(c, key);
            shortest_by_columns += MostUneven(c, key);
        }
        long double longest_by_rows = 0, shortest_by_rows = 0;
        long long remaining = 0;
        for (int r : key) {
            longest_by_rows += MostEven(r, rest);
            shortest_by_rows += MostUneven(r, rest);
            remaining += r;
        }
        node.longest = std::min(longest_by_columns, longest_by_rows);
        node.shortest = std::max(shortest_by_columns, shortest_by_rows);
        // Σ over the completions of Π 1/n! = N'!/(Π r'!·Π c'!).
        node.log_all = LnF(remaining) - rest_log_[j];
        for (int r : key) node.log_all -= LnF(r);
    }

    // Every way to fill column j from the rows of key (rows of equal sums taken once, in
    // non-increasing order, with the count of their arrangements), the parent's open paths
    // carried into the node each leads to: there those its bounds settle are counted (a
    // prefix of the paths, by value, through their running sums) or dropped (a suffix), and
    // the rest kept open.
    void Expand(int j, const TKey& key, TNode& parent, TStage& next) {
        Merge(parent);
        const std::vector<TPath>& open = parent.paths;
        const std::size_t count = open.size();
        Work(1 + count);
        const long double top = open.back().value;
        std::vector<long double> values(count), running(count + 1, 0);
        for (std::size_t i = 0; i < count; ++i) {
            values[i] = open[i].value;
            running[i + 1] = running[i] + open[i].weight * std::exp(open[i].value - top);
        }

        const int k = static_cast<int>(key.size());
        std::vector<long long> cap_after(k + 1, 0);
        for (int i = k - 1; i >= 0; --i) cap_after[i] = cap_after[i + 1] + key[i];
        std::vector<int> cell(k, 0);
        TKey child;
        child.reserve(k);

        auto leaf = [&]() {
            long double delta = 0, arrangements = 1;
            child.clear();
            int run = 1, group = 1;
            for (int i = 0; i < k; ++i) {
                delta -= LnF(cell[i]);
                if (key[i] > cell[i]) child.push_back(key[i] - cell[i]);
                if (i > 0 && key[i] == key[i - 1]) {
                    ++group;
                    run = cell[i] == cell[i - 1] ? run + 1 : 1;
                    arrangements = arrangements * group / run;
                } else {
                    group = run = 1;
                }
            }
            std::sort(child.begin(), child.end());
            auto [place, fresh] = next.try_emplace(child);
            TNode& target = place->second;
            if (fresh) Bound(j + 1, child, target);
            const auto first = values.begin();
            std::size_t settled =
                std::upper_bound(first, values.end(), limit_ - delta - target.longest) - first;
            if (settled < count && !target.exact &&
                values[settled] + delta + target.shortest <= limit_) {
                // Some stay open on the cheap bound: the longest completion itself.
                target.longest = Longest(j + 1, child);
                target.exact = true;
                settled =
                    std::upper_bound(first, values.end(), limit_ - delta - target.longest) - first;
            }
            const std::size_t kept = std::max(
                settled,
                static_cast<std::size_t>(
                    std::upper_bound(first, values.end(), limit_ - delta - target.shortest) -
                    first));
            Work(1 + kept - settled);
            if (settled > 0)
                Count(constant_ + top + delta + target.log_all, arrangements * running[settled]);
            for (std::size_t i = settled; i < kept; ++i)
                target.paths.push_back({open[i].value + delta, open[i].weight * arrangements});
            stored_ += kept - settled;
            if (target.paths.size() >= 2 * std::max<std::size_t>(target.merged, 32)) {
                const std::size_t before = target.paths.size();
                Merge(target);
                stored_ -= before - target.paths.size();
            }
            if (stored_ > kPathLimit) throw EFisherWorkLimit();
        };
        // Row i onwards, with left still to place.
        auto place = [&](auto& self, int i, long long left) -> void {
            if (i == k) {
                leaf();
                return;
            }
            long long high = std::min<long long>(key[i], left);
            if (i > 0 && key[i] == key[i - 1]) high = std::min<long long>(high, cell[i - 1]);
            const long long low = std::max<long long>(0, left - cap_after[i + 1]);
            for (long long v = high; v >= low; --v) {
                cell[i] = static_cast<int>(v);
                self(self, i + 1, left - v);
            }
        };
        place(place, 0, columns_[j]);
    }

    std::vector<int> rows_, columns_;
    TWorkControl* control_;
    long long total_ = 0;
    std::vector<long double> log_factorial_;
    std::vector<std::vector<int>> sorted_rest_;
    std::vector<long double> rest_log_;
    long double limit_ = 0, constant_ = 0, reference_ = 0, sum_ = 0;
    std::uint64_t work_ = 0, polled_ = 0;
    std::size_t stored_ = 0;
};

}  // namespace

EFisherWorkLimit::EFisherWorkLimit() : Exception(LimitText()) {}

TProbability FisherExactTable(const std::vector<long double>& counts, int rows, int columns,
                              TWorkControl* control) {
    if (rows < 2 || columns < 2 || counts.size() != static_cast<std::size_t>(rows) * columns)
        throw Exception("Fisher's exact test needs a table of at least two rows and columns");
    for (long double v : counts)
        if (!(v >= 0) || v != std::floor(v) || v > static_cast<long double>(kFisherTableWorkLimit))
            throw Exception("Fisher's exact test needs whole counts");
    if (rows == 2 && columns == 2)
        return FisherExactTwoSided(counts[0], counts[1], counts[2], counts[3]);
    if (control && control->Cancelled()) throw ECancelled();

    // The smaller side is the rows: the nodes are their multisets.
    const bool transpose = rows > columns;
    const int r = transpose ? columns : rows, c = transpose ? rows : columns;
    auto cell = [&](int i, int j) {
        return static_cast<long long>(transpose ? counts[j * columns + i]
                                                : counts[i * columns + j]);
    };
    std::vector<int> row_sums(r, 0), column_sums(c, 0);
    long long total = 0;
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j) {
            row_sums[i] += static_cast<int>(cell(i, j));
            column_sums[j] += static_cast<int>(cell(i, j));
            total += cell(i, j);
        }
    if (total > static_cast<long long>(kFisherTableWorkLimit)) throw EFisherWorkLimit();
    for (int v : row_sums)
        if (v == 0) throw Exception("Fisher's exact test needs a table without empty rows");
    for (int v : column_sums)
        if (v == 0) throw Exception("Fisher's exact test needs a table without empty columns");

    std::vector<int> order(c);
    for (int j = 0; j < c; ++j) order[j] = j;
    // The largest columns first.
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return column_sums[x] > column_sums[y]; });
    std::vector<int> sorted_columns(c);
    for (int j = 0; j < c; ++j) sorted_columns[j] = column_sums[order[j]];

    if (control && control->expected.load() == 0)
        control->expected.store(kFisherTableWorkLimit, std::memory_order_relaxed);
    TNetwork network(row_sums, sorted_columns, control);
    long double observed = 0;
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j) observed -= network.LnF(cell(i, j));
    const detail::TPair log_p = network.LogPValue(observed);
    if (log_p.hi + log_p.lo >= 0) return {1, 0, 0};
    return {detail::ScaledToExtended(detail::ExpPair(log_p)), log_p.hi, log_p.lo};
}

}  // namespace chi2
