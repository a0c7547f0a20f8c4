#include "table_simulation.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "chi2/errors.h"
#include "number_writing.h"

namespace chi2 {

namespace {

using Count = std::int64_t;

constexpr std::uint64_t kBlock = 1024;
constexpr Count kLargestCount = Count{1} << 53;
// Up to this n the mode's probability comes from a table of ln k!, whose sums of terms near
// n·ln n then still keep 12 digits; beyond, from Loader's form, whose terms are small.
constexpr Count kTableReach = Count{1} << 16;
constexpr long double kLn2Pi = 1.837877066409345483560659472811235279723L;
// R's allowance for a tie: 64 units of the last place of a double.
constexpr long double kTolerance = 64 * static_cast<long double>(DBL_EPSILON);

// SplitMix64's output function (Steele, Lea and Flood, 2014).
std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// xoshiro256** (Blackman and Vigna), its state four outputs of SplitMix64 started from the
// seed's mix and the block's number: no two blocks' states related in any simple way.
class TGenerator {
public:
    TGenerator(std::uint64_t seed, std::uint64_t stream) {
        std::uint64_t x = Mix(seed) ^ stream;
        for (std::uint64_t& s : s_) s = Mix(x += 0x9E3779B97F4A7C15ULL);
    }
    std::uint64_t Next() {
        const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }
    // A multiple of 2^-53 in [0, 1).
    long double Uniform() { return static_cast<long double>(Next() >> 11) * 0x1p-53L; }

private:
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t s_[4];
};

long double LogGamma(long double x) {
    int sign = 0;
    return lgammal_r(x, &sign);  // lgammal would write the global signgam from every thread
}

// ln k! and ln k, from tables up to min(n, kTableReach).
class TLogFactorial {
public:
    explicit TLogFactorial(Count n)
        : table_(static_cast<std::size_t>(std::min(n, kTableReach)) + 1), logs_(table_.size()) {
        for (std::size_t k = 0; k < table_.size(); ++k) {
            table_[k] = LogGamma(static_cast<long double>(k) + 1);
            logs_[k] = std::log(static_cast<long double>(k));
        }
    }
    long double operator()(Count k) const {
        return static_cast<std::size_t>(k) < table_.size()
                   ? table_[static_cast<std::size_t>(k)]
                   : LogGamma(static_cast<long double>(k) + 1);
    }
    long double Log(Count k) const {
        return static_cast<std::size_t>(k) < logs_.size() ? logs_[static_cast<std::size_t>(k)]
                                                          : std::log(static_cast<long double>(k));
    }

private:
    std::vector<long double> table_, logs_;
};

// Stirling's remainder ln n! − (n + ½)·ln n + n − ½·ln 2π for n ≥ 1: below 16 from ln n!
// itself, above by its asymptotic series, whose first term left out is below 10^-21 there.
long double StirlingError(Count n) {
    static const std::array<long double, 16> small = [] {
        std::array<long double, 16> values{};
        for (int k = 1; k < 16; ++k)
            values[k] = LogGamma(k + 1.0L) - (k + 0.5L) * std::log(static_cast<long double>(k)) +
                        k - kLn2Pi / 2;
        return values;
    }();
    if (n < 16) return small[static_cast<std::size_t>(n)];
    const long double x = static_cast<long double>(n), r = 1 / (x * x);
    return (1.0L / 12 -
            r * (1.0L / 360 -
                 r * (1.0L / 1260 -
                      r * (1.0L / 1680 -
                           r * (1.0L / 1188 -
                                r * (691.0L / 360360 -
                                     r * (1.0L / 156 -
                                          r * (3617.0L / 122400 - r * (43867.0L / 244188))))))))) /
           x;
}

// The deviance x·ln(x/m) + m − x (x ≥ 0, m > 0), near x = m by its series in
// v = (x − m)/(x + m), |v| < 1/10, without the cancellation of its terms.
long double Deviance(long double x, long double m) {
    if (x == 0) return m;
    if (std::fabs(x - m) >= 0.1L * (x + m)) return x * std::log(x / m) + m - x;
    const long double v = (x - m) / (x + m), v2 = v * v;
    long double sum = (x - m) * v, term = 2 * x * v;
    for (int j = 1; j < 100; ++j) {
        term *= v2;
        const long double next = sum + term / (2 * j + 1);
        if (next == sum) return sum;
        sum = next;
    }
    throw ENoConvergence("the deviance's series met no stopping rule");
}

// ln P(X = x) for X ~ Bin(n, p), q = 1 − p given apart, in Loader's saddle-point form.
long double LogBinomial(Count x, Count n, long double p, long double q) {
    const long double size = static_cast<long double>(n);
    if (x == 0) return size * (p < 0.5L ? std::log1p(-p) : std::log(q));
    if (x == n) return size * (q < 0.5L ? std::log1p(-q) : std::log(p));
    const long double k = static_cast<long double>(x);
    const long double core = StirlingError(n) - StirlingError(x) - StirlingError(n - x) -
                             Deviance(k, size * p) - Deviance(size - k, size * q);
    return core - (kLn2Pi + std::log(k) + std::log1p(-k / size)) / 2;
}

// ln P(X = x), X the successes among m drawn from N that hold K.
long double LogHypergeometric(Count x, Count N, Count K, Count m, const TLogFactorial& lf) {
    if (N <= kTableReach)
        return (lf(K) - lf(x) - lf(K - x)) + (lf(N - K) - lf(m - x) - lf(N - K - m + x)) -
               (lf(N) - lf(m) - lf(N - m));
    const long double p = static_cast<long double>(m) / static_cast<long double>(N);
    const long double q = static_cast<long double>(N - m) / static_cast<long double>(N);
    return LogBinomial(x, K, p, q) + LogBinomial(m - x, N - K, p, q) - LogBinomial(m, N, p, q);
}

// e^x for the mode's log probability, a few tens at most: the double exponential's relative
// error, some 10^-16, is far below anything a simulation can see, and it is much quicker.
long double Exp(long double x) { return std::exp(static_cast<double>(x)); }

// A draw of a unimodal distribution on [low, high] by inversion from `start` (its mode, or
// next to it): up(k) = P(k + 1)/P(k), down(k) = P(k − 1)/P(k). The probabilities are added
// outward, the larger neighbour first, until the sum passes the uniform. Where the rounded
// probabilities fall short of it (the rest below 2^-70 of the sum on both sides), a uniform
// scaled by the sum is drawn again.
template <class Up, class Down>
Count FromMode(TGenerator& random, Count low, Count high, Count start, long double p_start, Up up,
               Down down) {
    long double u = random.Uniform();
    for (;;) {
        long double sum = p_start;
        if (u < sum) return start;
        Count lo = start, hi = start;
        long double next_hi = hi < high ? p_start * up(hi) : 0;
        long double next_lo = lo > low ? p_start * down(lo) : 0;
        for (;;) {
            if (next_hi >= next_lo) {
                if (!(next_hi > sum * 0x1p-70L)) break;
                ++hi;
                sum += next_hi;
                if (u < sum) return hi;
                next_hi = hi < high ? next_hi * up(hi) : 0;
            } else {
                if (!(next_lo > sum * 0x1p-70L)) break;
                --lo;
                sum += next_lo;
                if (u < sum) return lo;
                next_lo = lo > low ? next_lo * down(lo) : 0;
            }
        }
        u = random.Uniform() * sum;
    }
}

Count DrawHypergeometric(TGenerator& random, Count N, Count K, Count m, const TLogFactorial& lf) {
    const Count low = std::max<Count>(0, m + K - N), high = std::min(m, K);
    if (low == high) return low;
    // ⌊(m + 1)·(K + 1)/(N + 2)⌋, in 64 bits where the product fits.
    const Count mode = std::clamp(
        N < (Count{1} << 31) ? (m + 1) * (K + 1) / (N + 2)
                             : static_cast<Count>(static_cast<__int128>(m + 1) * (K + 1) / (N + 2)),
        low, high);
    const long double rest = static_cast<long double>(N - K - m);
    const long double successes = static_cast<long double>(K), draws = static_cast<long double>(m);
    auto up = [&](Count x) {
        const long double k = static_cast<long double>(x);
        return (successes - k) * (draws - k) / ((k + 1) * (rest + k + 1));
    };
    auto down = [&](Count x) {
        const long double k = static_cast<long double>(x);
        return k * (rest + k) / ((successes - k + 1) * (draws - k + 1));
    };
    return FromMode(random, low, high, mode, Exp(LogHypergeometric(mode, N, K, m, lf)), up, down);
}

// Bin(n, p), q = 1 − p and odds = p/q given apart; q > 0.
Count DrawBinomial(TGenerator& random, Count n, long double p, long double q, long double odds) {
    if (n == 0) return 0;
    const long double size = static_cast<long double>(n);
    const Count mode = std::clamp(static_cast<Count>(std::floor((size + 1) * p)), Count{0}, n);
    auto up = [&](Count x) {
        const long double k = static_cast<long double>(x);
        return (size - k) / (k + 1) * odds;
    };
    auto down = [&](Count x) {
        const long double k = static_cast<long double>(x);
        return k / (size - k + 1) / odds;
    };
    return FromMode(random, 0, n, mode, Exp(LogBinomial(mode, n, p, q)), up, down);
}

// One table with these margins into `table` (row by row), Patefield's way; `left` holds the
// columns' totals still to fill.
void DrawTable(TGenerator& random, const std::vector<Count>& rows,
               const std::vector<Count>& columns, Count n, const TLogFactorial& lf,
               std::vector<Count>& left, Count* table) {
    const std::size_t r = rows.size(), c = columns.size();
    left = columns;
    Count below = n;  // the rows from l on
    for (std::size_t l = 0; l + 1 < r; ++l) {
        Count row = rows[l];       // row l's count not yet placed
        Count population = below;  // the columns' totals from m on, in the rows from l on
        for (std::size_t m = 0; m + 1 < c; ++m) {
            const Count x = row == 0 ? 0 : DrawHypergeometric(random, population, left[m], row, lf);
            population -= left[m];
            table[l * c + m] = x;
            left[m] -= x;
            row -= x;
        }
        table[l * c + c - 1] = row;
        left[c - 1] -= row;
        below -= rows[l];
    }
    for (std::size_t m = 0; m < c; ++m) table[(r - 1) * c + m] = left[m];
}

// A term of G/2, O·ln(O/E) − (O − E) ≥ 0, d = O − E given to its rounding: where |d| is
// below a tenth of O + E by the deviance's series in v = d/(O + E), whose terms are all ≥ 0
// and shrink by v² < 1/100 each; else from ln O (the table's) and ln E.
long double LikelihoodTerm(long double o, long double e, long double d, long double log_o,
                           long double log_e) {
    if (o == 0) return e;
    const long double both = o + e;
    if (std::fabs(d) >= 0.1L * both) return o * (log_o - log_e) - d;
    // 1/(2j + 1): v² < 1/100 makes the 13th term below 10^-26 of the first.
    static constexpr long double kOdd[] = {1.0L / 3,  1.0L / 5,  1.0L / 7,  1.0L / 9,  1.0L / 11,
                                           1.0L / 13, 1.0L / 15, 1.0L / 17, 1.0L / 19, 1.0L / 21,
                                           1.0L / 23, 1.0L / 25, 1.0L / 27};
    const long double v = d / both, v2 = v * v;
    long double sum = d * v, term = 2 * o * v;
    for (long double odd : kOdd) {
        term *= v2;
        const long double next = sum + term * odd;
        if (next == sum) return sum;
        sum = next;
    }
    throw ENoConvergence("the deviance's series met no stopping rule");
}

// The statistic of a table with the observed margins.
class TIndependenceStatistic {
public:
    TIndependenceStatistic(const std::vector<Count>& rows, const std::vector<Count>& columns,
                           Count n, TTestMethod method, const TLogFactorial& lf)
        : method_(method),
          lf_(lf),
          n_(n),
          n_long_(static_cast<long double>(n)),
          narrow_(n < (Count{1} << 32)) {
        for (Count r : rows)
            for (Count c : columns) {
                const __int128 rc = static_cast<__int128>(r) * c;
                product_.push_back(rc);
                rc_.push_back(static_cast<long double>(rc));
                inverse_.push_back(1 /
                                   (static_cast<long double>(rc) * static_cast<long double>(n)));
                expected_.push_back(static_cast<long double>(rc) / static_cast<long double>(n));
                log_expected_.push_back(std::log(expected_.back()));
            }
    }

    long double operator()(const Count* table) const {
        long double sum = 0;
        const std::size_t cells = rc_.size();
        switch (method_) {
        case TTestMethod::Pearson:
            for (std::size_t i = 0; i < cells; ++i) {
                const long double d = Deviation(i, table[i]);
                sum += d * d * inverse_[i];
            }
            return sum;
        case TTestMethod::LikelihoodRatio:
            for (std::size_t i = 0; i < cells; ++i)
                sum += LikelihoodTerm(static_cast<long double>(table[i]), expected_[i],
                                      Deviation(i, table[i]) / n_long_, lf_.Log(table[i]),
                                      log_expected_[i]);
            return 2 * sum;
        case TTestMethod::Fisher:
            for (std::size_t i = 0; i < cells; ++i) sum += lf_(table[i]);
            return sum;
        }
        return sum;
    }

private:
    // O·n − R·C exactly: below n = 2^32 every product is below 2^64, so the extended
    // numbers hold them and their difference; beyond, in 128-bit integers.
    long double Deviation(std::size_t i, Count o) const {
        if (narrow_) return static_cast<long double>(o) * static_cast<long double>(n_) - rc_[i];
        return static_cast<long double>(static_cast<__int128>(o) * n_ - product_[i]);
    }

    TTestMethod method_;
    const TLogFactorial& lf_;
    Count n_;
    long double n_long_;
    bool narrow_;
    std::vector<__int128> product_;                                    // R·C
    std::vector<long double> rc_, inverse_, expected_, log_expected_;  // R·C, 1/(R·C·n), E, ln E
};

class TGoodnessStatistic {
public:
    TGoodnessStatistic(const std::vector<long double>& weights, long double total, Count n,
                       TTestMethod method, const TLogFactorial& lf)
        : method_(method), lf_(lf) {
        for (long double w : weights) {
            expected_.push_back(static_cast<long double>(n) * (w / total));
            inverse_.push_back(1 / expected_.back());
            log_expected_.push_back(std::log(expected_.back()));
        }
    }
    long double operator()(const Count* sample) const {
        long double sum = 0;
        for (std::size_t i = 0; i < expected_.size(); ++i) {
            const long double o = static_cast<long double>(sample[i]), d = o - expected_[i];
            sum += method_ == TTestMethod::Pearson
                       ? d * d * inverse_[i]
                       : LikelihoodTerm(o, expected_[i], d, lf_.Log(sample[i]), log_expected_[i]);
        }
        return method_ == TTestMethod::Pearson ? sum : 2 * sum;
    }

private:
    TTestMethod method_;
    const TLogFactorial& lf_;
    std::vector<long double> expected_, inverse_, log_expected_;
};

// The replicates' blocks on the threads; make() gives each thread its replicate, a callable
// taking the generator and saying whether its table is at least as extreme as the observed.
// Counts are whole numbers: their sum is the same in any order.
template <class Make>
std::uint64_t CountAtLeast(std::uint64_t replicates, std::uint64_t seed, TWorkControl* control,
                           const Make& make) {
    if (control) control->expected.store(replicates, std::memory_order_relaxed);
    const std::uint64_t blocks = (replicates + kBlock - 1) / kBlock;
    unsigned threads = control ? control->threads : 0;
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, blocks));
    std::atomic<std::uint64_t> next{0}, total{0};
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    std::mutex failure_lock;
    auto cancelled = [&] { return control && control->Cancelled(); };
    auto work = [&] {
        try {
            auto replicate = make();
            while (!stop.load(std::memory_order_relaxed)) {
                const std::uint64_t block = next.fetch_add(1, std::memory_order_relaxed);
                if (block >= blocks) return;
                TGenerator random(seed, block);
                const std::uint64_t size = std::min(kBlock, replicates - block * kBlock);
                std::uint64_t count = 0;
                for (std::uint64_t i = 0; i < size; ++i) {
                    if (i % 16 == 0 && cancelled()) {
                        stop.store(true, std::memory_order_relaxed);
                        return;
                    }
                    count += replicate(random);
                }
                total.fetch_add(count, std::memory_order_relaxed);
                if (control) control->done.fetch_add(size, std::memory_order_relaxed);
            }
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failure_lock);
            if (!failure) failure = std::current_exception();
            stop.store(true, std::memory_order_relaxed);
        }
    };
    if (cancelled()) throw ECancelled();
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads: the same blocks, the same counts
        }
    }
    work();
    for (std::thread& thread : pool) thread.join();
    if (failure) std::rethrow_exception(failure);
    if (cancelled()) throw ECancelled();
    return total.load();
}

TSimulated Result(std::uint64_t at_least, const TSimulation& simulation) {
    TSimulated result;
    const long double b = static_cast<long double>(simulation.replicates);
    result.at_least = at_least;
    result.replicates = simulation.replicates;
    result.seed = simulation.seed;
    result.p = (1 + static_cast<long double>(at_least)) / (b + 1);
    result.standard_error = std::sqrt(result.p * (1 - result.p) / b);
    return result;
}

void CheckReplicates(std::uint64_t replicates) {
    if (replicates == 0 || replicates > kLargestReplicates)
        throw ETableError(TTableProblem::SimulateTooLarge, 0, 0,
                          "the replicates of a simulation must number from 1 to " +
                              FormatNumber(static_cast<long double>(kLargestReplicates), '.'));
}

void CheckWork(long double per_replicate, std::uint64_t replicates) {
    if (per_replicate * static_cast<long double>(replicates) > kLargestSimulationWork)
        throw ETableError(TTableProblem::SimulateTooLarge, 0, 0,
                          "the simulation would take too long: fewer replicates, or a smaller "
                          "table, would do");
}

// The counts as whole numbers, their sum at most 2^53.
std::vector<Count> WholeCounts(const TCountTable& table, Count& n) {
    std::vector<Count> counts;
    counts.reserve(table.counts.size());
    n = 0;
    for (std::size_t i = 0; i < table.counts.size(); ++i) {
        const long double count = table.counts[i];
        if (count != std::floor(count))
            throw ETableError(
                TTableProblem::NotWhole, table.lines[i / static_cast<std::size_t>(table.columns)],
                table.first_column + static_cast<int>(i % table.columns),
                "a simulated p-value needs whole counts, not " + FormatNumber(count, '.'));
    }
    for (long double count : table.counts) {
        if (!(count <= static_cast<long double>(kLargestCount - n)))
            throw ETableError(TTableProblem::SimulateTooLarge, 0, 0,
                              "a simulation takes at most 2^53 observations");
        counts.push_back(static_cast<Count>(count));
        n += counts.back();
    }
    if (n == 0)
        throw ETableError(TTableProblem::NoObservations, 0, 0, "no observations: every count is 0");
    return counts;
}

// A cell's part of the statistic, in units of a step of a draw (some 10 ns; measured in
// bench/bench_table_tests.cpp).
long double CellWork(TTestMethod statistic) {
    return statistic == TTestMethod::LikelihoodRatio ? 16 : 4;
}

// The steps of inversion from the mode, about a standard deviation, and the cost of the mode's
// probability, in units of a step.
long double DrawWork(long double variance, Count n) {
    return (n > kTableReach ? 40 : 10) + std::sqrt(std::max(variance, 0.0L));
}

}  // namespace

std::vector<std::uint64_t> RandomTable(const std::vector<std::uint64_t>& row_totals,
                                       const std::vector<std::uint64_t>& column_totals,
                                       std::uint64_t seed, std::uint64_t block) {
    std::vector<Count> rows, columns;
    unsigned __int128 row_sum = 0, column_sum = 0;
    for (std::uint64_t r : row_totals) row_sum += r, rows.push_back(static_cast<Count>(r));
    for (std::uint64_t c : column_totals) column_sum += c, columns.push_back(static_cast<Count>(c));
    if (rows.empty() || columns.empty() || row_sum != column_sum ||
        row_sum > static_cast<unsigned __int128>(kLargestCount))
        throw std::invalid_argument("margins of unequal sums, none, or above 2^53");
    const Count n = static_cast<Count>(row_sum);
    const TLogFactorial lf(n);
    TGenerator random(seed, block);
    std::vector<Count> left, table(rows.size() * columns.size());
    DrawTable(random, rows, columns, n, lf, left, table.data());
    return {table.begin(), table.end()};
}

TSimulated SimulateIndependence(const TCountTable& table, TTestMethod statistic,
                                const TSimulation& simulation, TWorkControl* control) {
    if (table.counts.size() == 1)
        throw ETableError(TTableProblem::SingleCell, table.lines.front(), table.first_column,
                          "a single cell: there is nothing to compare it with");
    Count n = 0;
    const std::vector<Count> counts = WholeCounts(table, n);
    std::vector<Count> rows(table.rows, 0), columns(table.columns, 0);
    for (int r = 0; r < table.rows; ++r)
        for (int c = 0; c < table.columns; ++c) {
            rows[r] += counts[static_cast<std::size_t>(r) * table.columns + c];
            columns[c] += counts[static_cast<std::size_t>(r) * table.columns + c];
        }
    for (int r = 0; r < table.rows; ++r)
        if (rows[r] == 0)
            throw ETableError(TTableProblem::ZeroRow, table.lines[r], 0,
                              "a row of zeros: its expected counts are 0");
    for (int c = 0; c < table.columns; ++c)
        if (columns[c] == 0)
            throw ETableError(TTableProblem::ZeroColumn, 0, table.first_column + c,
                              "a column of zeros: its expected counts are 0");
    CheckReplicates(simulation.replicates);
    // A cell's work is its part of the statistic; a drawn one's, its draw, whose spread is
    // about that of the cell alone, R·C·(n − R)·(n − C)/(n²·(n − 1)).
    long double work = CellWork(statistic) * static_cast<long double>(counts.size());
    const long double size = static_cast<long double>(n);
    for (int r = 0; r + 1 < table.rows; ++r)
        for (int c = 0; c + 1 < table.columns; ++c) {
            const long double R = static_cast<long double>(rows[r]),
                              C = static_cast<long double>(columns[c]);
            work += DrawWork(
                n > 1 ? R * C * (size - R) * (size - C) / (size * size * (size - 1)) : 0, n);
        }
    CheckWork(work, simulation.replicates);

    const TLogFactorial lf(n);
    const TIndependenceStatistic measure(rows, columns, n, statistic, lf);
    const long double observed = measure(counts.data());
    const long double threshold = observed - observed * kTolerance;
    const std::uint64_t at_least =
        CountAtLeast(simulation.replicates, simulation.seed, control, [&] {
            return [&, left = std::vector<Count>(),
                    drawn = std::vector<Count>(counts.size())](TGenerator& random) mutable {
                DrawTable(random, rows, columns, n, lf, left, drawn.data());
                return measure(drawn.data()) >= threshold;
            };
        });
    return Result(at_least, simulation);
}

TSimulated SimulateGoodnessOfFit(const TCountTable& table, const std::vector<long double>& weights,
                                 TTestMethod statistic, const TSimulation& simulation,
                                 TWorkControl* control) {
    if (table.rows != 1 && table.columns != 1)
        throw std::invalid_argument("goodness of fit takes one row or one column");
    if (statistic == TTestMethod::Fisher)
        throw ETableError(TTableProblem::FisherShape, 0, 0,
                          "Fisher's test is for a table of at least 2 rows and 2 columns");
    if (table.counts.size() == 1)
        throw ETableError(TTableProblem::SingleCell, table.lines.front(), table.first_column,
                          "a single cell: there is nothing to compare it with");
    const std::size_t k = table.counts.size();
    std::vector<long double> w = weights;
    if (w.empty()) w.assign(k, 1);
    if (w.size() != k)
        throw ETableError(TTableProblem::ProportionCount, 0, 0,
                          std::to_string(w.size()) + " expected proportions for " +
                              std::to_string(k) + " categories");
    for (std::size_t i = 0; i < k; ++i)
        if (!(w[i] > 0) || !std::isfinite(w[i]))
            throw ETableError(TTableProblem::ZeroProportion, 0, static_cast<int>(i) + 1,
                              "0 gives an expected count of 0");
    Count n = 0;
    const std::vector<Count> counts = WholeCounts(table, n);
    CheckReplicates(simulation.replicates);

    // Category i is Bin(what is left, w_i/Σ_{j≥i} w_j): its p, q = Σ_{j>i} w_j/Σ_{j≥i} w_j
    // and their ratio, from the sums behind it, none formed by a subtraction.
    std::vector<long double> after(k + 1, 0);
    for (std::size_t i = k; i-- > 0;) after[i] = after[i + 1] + w[i];
    if (!std::isfinite(after[0]))
        throw ETableError(TTableProblem::Overflow, 0, 0,
                          "the expected proportions add up beyond the extended range");
    struct TCategory {
        long double p, q, odds;
    };
    std::vector<TCategory> category(k);
    long double work = CellWork(statistic) * static_cast<long double>(k);
    for (std::size_t i = 0; i + 1 < k; ++i) {
        category[i] = {w[i] / after[i], after[i + 1] / after[i], w[i] / after[i + 1]};
        const long double share = w[i] / after[0];
        work += DrawWork(static_cast<long double>(n) * share * (1 - share), n);
    }
    CheckWork(work, simulation.replicates);

    const TLogFactorial lf(statistic == TTestMethod::LikelihoodRatio ? n : 0);
    const TGoodnessStatistic measure(w, after[0], n, statistic, lf);
    const long double observed = measure(counts.data());
    const long double threshold = observed - observed * kTolerance;
    const std::uint64_t at_least =
        CountAtLeast(simulation.replicates, simulation.seed, control, [&] {
            return [&, drawn = std::vector<Count>(k)](TGenerator& random) mutable {
                Count left = n;
                for (std::size_t i = 0; i + 1 < k; ++i) {
                    drawn[i] =
                        DrawBinomial(random, left, category[i].p, category[i].q, category[i].odds);
                    left -= drawn[i];
                }
                drawn[k - 1] = left;
                return measure(drawn.data()) >= threshold;
            };
        });
    return Result(at_least, simulation);
}

}  // namespace chi2
