// Fuzz target: the table reader and the tests on what it reads. The first byte chooses the
// method, the correction, the decimal separator, whether the second line of the input is a
// list of expected proportions, and the delimiter and header chosen or guessed; the rest is the
// table's text. Where the text begins with a comment "#" and a byte, that byte chooses the rest
// (the design: table, paired, trend or strata; the alternative; a small simulation; the exact
// McNemar test; scores; the confidence level), which the reader, taking it for a comment,
// never sees. Every input ends in an
// ETableError whose message names a place that exists (a line of the text, a column within
// it), or in a test whose numbers hold: a p-value in [0, 1] with its logarithm at most 0, a
// statistic ≥ 0, expected counts > 0 (or below the range) that add up to n, Cramér's V in [0, 1];
// and beyond those, answers checked against what they must equal: a simulated p of the form
// (1 + k)/(B + 1) and the same on 1 and 3 threads; Fisher's one-sided tails adding up to 1 plus
// the observed table's probability, its two-sided p at least that probability and the same for
// the transposed table; an odds ratio inside its interval; McNemar's statistic as (b − c)²/(b + c);
// the trend statistic at most Pearson's; and the Mantel–Haenszel odds ratio of a table taken
// twice as its own sample odds ratio.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "count_table.h"
#include "contingency.h"
#include "odds_ratio.h"
#include "stratified_test.h"
#include "chi2/errors.h"
#include "chi2/fisher.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

bool Near(long double got, long double want, long double relative) {
    return std::fabs(got - want) <= relative * std::fabs(want);
}

// ln of the probability of a table with its margins, by the C library's lgamma.
long double LogTableProbability(const chi2::TCountTable& t) {
    std::vector<long double> row(t.rows, 0), column(t.columns, 0);
    long double n = 0, log = 0;
    for (int i = 0; i < t.rows; ++i)
        for (int j = 0; j < t.columns; ++j) {
            row[i] += t.At(i, j), column[j] += t.At(i, j), n += t.At(i, j);
            log -= std::lgamma(t.At(i, j) + 1);
        }
    for (long double r : row) log += std::lgamma(r + 1);
    for (long double c : column) log += std::lgamma(c + 1);
    return log - std::lgamma(n + 1);
}

chi2::TCountTable Transposed(const chi2::TCountTable& t) {
    chi2::TCountTable u;
    u.rows = t.columns, u.columns = t.rows;
    for (int j = 0; j < t.columns; ++j)
        for (int i = 0; i < t.rows; ++i) u.counts.push_back(t.At(i, j));
    u.lines.assign(u.rows, 1);
    return u;
}

long double Total(const chi2::TCountTable& t) {
    long double n = 0;
    for (long double c : t.counts) n += c;
    return n;
}

bool Whole(const chi2::TCountTable& t) {
    for (long double c : t.counts)
        if (c != std::floor(c) || c > 1e6L) return false;
    return true;
}

void CheckEstimate(const chi2::TEstimate& e, const char* what) {
    if (!e.Has()) return;
    if (!(e.lower >= 0 && e.lower <= e.estimate * (1 + 1e-12L) &&
          e.estimate <= e.upper * (1 + 1e-12L)))
        Fail(std::string(what) + " outside its interval");
}

// The checks of a table test's answer beyond its ranges.
void CheckAnswer(const chi2::TCountTable& table, const chi2::TTestOptions& options,
                 const chi2::TTestResult& result) {
    using chi2::TTestMethod;
    CheckEstimate(result.odds_ratio, "the conditional odds ratio");
    CheckEstimate(result.sample_odds_ratio, "the sample odds ratio");
    CheckEstimate(result.relative_risk, "the relative risk");
    if (result.simulated) {
        const long double hits = result.p.value * (result.replicates + 1) - 1;
        if (!(hits > -1e-9L && std::fabs(hits - std::round(hits)) < 1e-6L &&
              hits <= result.replicates + 1e-6L))
            Fail("a simulated p not of the form (1 + k)/(B + 1)");
        chi2::TWorkControl three;
        three.threads = 3;
        if (chi2::RunTableTest(table, options, &three).p.value != result.p.value)
            Fail("a simulated p that depends on the threads");
        return;
    }
    const bool two_by_two = table.rows == 2 && table.columns == 2;
    if (result.method == TTestMethod::Fisher && result.kind == chi2::TTestKind::Independence) {
        const long double observed = std::exp(LogTableProbability(table));
        if (two_by_two) {
            const long double a = table.At(0, 0), b = table.At(0, 1), c = table.At(1, 0),
                              d = table.At(1, 1);
            const long double less = chi2::FisherExact(a, b, c, d, chi2::TAlternative::Less).value;
            const long double more =
                chi2::FisherExact(a, b, c, d, chi2::TAlternative::Greater).value;
            if (Total(table) < 1e5L && std::fabs(less + more - 1 - observed) > 1e-9L)
                Fail("Fisher's one-sided tails do not add up to 1 and the observed table's");
        }
        if (options.alternative == chi2::TAlternative::TwoSided) {
            if (Total(table) < 1e5L && result.p.value < observed * (1 - 1e-9L))
                Fail("Fisher's p below the observed table's own probability");
            if (!two_by_two) {
                const chi2::TTestResult other = chi2::RunTableTest(Transposed(table), options);
                if (!Near(other.p.value, result.p.value, 1e-12L))
                    Fail("Fisher's p differs for the transposed table");
            }
        }
    }
    if (result.kind == chi2::TTestKind::Symmetry && two_by_two && !options.correction &&
        !options.exact) {
        const long double b = table.At(0, 1), c = table.At(1, 0);
        if (!Near(result.statistic, (b - c) * (b - c) / (b + c), 1e-15L))
            Fail("McNemar's statistic is not (b - c)^2/(b + c)");
    }
    if (result.kind == chi2::TTestKind::Trend) {
        chi2::TTestOptions pearson;
        pearson.correction = false;
        const long double x2 = chi2::RunTableTest(table, pearson).statistic;
        // Pearson's is formed from exact deviations, the trend's with its rounding: where both
        // are 0 but for it, the trend's is some ε²·N·k² (ε = 2^-64).
        const long double k = table.columns;
        if (result.statistic > x2 * (1 + 1e-12L) + 1e-30L * result.n * (k + 1) * (k + 1))
            Fail("a trend statistic above Pearson's");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned choice = data[0];
    chi2::TTestOptions options;
    options.method = static_cast<chi2::TTestMethod>(choice % 3);
    options.correction = (choice / 3) % 2 == 0;
    const char separator = (choice / 6) % 2 ? ',' : '.';
    const bool proportions = (choice / 12) % 2;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    // Lines as the reader counts them: ended by LF, CR LF or a CR alone.
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        lines +=
            text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    // The further choices, from a leading "#" and its byte.
    unsigned extras = 0;
    if (text.size() >= 2 && text[0] == '#') extras = static_cast<unsigned char>(text[1]);
    if (extras) {
        options.design = static_cast<chi2::TTestDesign>(extras % 4);
        options.alternative = static_cast<chi2::TAlternative>((extras / 4) % 3);
        options.simulation.on = (extras / 12) % 2;
        options.simulation.replicates = 1 + (extras / 24) * 7;
        options.simulation.seed = extras;
        options.exact = (extras / 24) % 2;
        options.conf_level = (extras / 48) % 2 ? 0.99L : 0.9L;
    }
    try {
        if (proportions) {
            const std::size_t end = text.find('\n');
            options.expected = chi2::ReadProportions(text.substr(0, end), separator);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        }
        chi2::TTableFormat format;
        format.decimal = separator;
        format.delimiter = static_cast<chi2::TDelimiter>((choice / 24) % 5);
        format.header = static_cast<chi2::THeader>((choice / 120) % 3);
        const chi2::TCountTable table = chi2::ReadCountTable(text, format);
        for (const chi2::TTableNote& note : table.notes)
            if (note.line < 1 || note.line > lines || note.cell.empty())
                Fail("a note on a place that does not exist");
        if (table.rows < 1 || table.columns < 1 ||
            table.counts.size() != static_cast<std::size_t>(table.rows) * table.columns)
            Fail("a table of the wrong shape");
        if (options.design == chi2::TTestDesign::Strata) {
            const std::vector<chi2::TCountTable> strata = chi2::ReadStrata(text, format);
            const chi2::TTestResult result = chi2::RunStratifiedTest(strata, options);
            if (!(result.p.value >= 0 && result.p.value <= 1 && result.p.log <= 0 &&
                  result.statistic >= 0))
                Fail("a stratified test's p outside [0, 1] or statistic below 0");
            CheckEstimate(result.common_odds_ratio, "the common odds ratio");
            // A 2x2 table taken twice: the common odds ratio is its own ad/bc.
            const chi2::TCountTable& t = strata.front();
            if (t.rows == 2 && t.columns == 2 && Total(t) >= 2) {
                const long double ad = t.At(0, 0) * t.At(1, 1), bc = t.At(0, 1) * t.At(1, 0);
                if (ad > 0 && bc > 0 && std::isfinite(ad) && std::isfinite(bc)) {
                    const chi2::TTestResult twice = chi2::RunStratifiedTest({t, t}, options);
                    if (!Near(twice.common_odds_ratio.estimate, ad / bc, 1e-12L))
                        Fail("the common odds ratio of a table taken twice is not ad/bc");
                }
            }
            return 0;
        }
        if (options.method == chi2::TTestMethod::Fisher &&
            (!Whole(table) || Total(table) > (table.rows == 2 && table.columns == 2 ? 1e5L : 60)))
            options.method = chi2::TTestMethod::Pearson;  // quick inputs only
        if (options.simulation.on && Total(table) > 1e6L) options.simulation.on = false;
        const chi2::TTestResult result = chi2::RunTableTest(table, options);
        if (!(result.p.value >= 0 && result.p.value <= 1 && result.p.log <= 0))
            Fail("a p-value outside [0, 1]");
        CheckAnswer(table, options, result);
        if (result.kind != chi2::TTestKind::Independence &&
            result.kind != chi2::TTestKind::GoodnessOfFit)
            return 0;
        if (result.method != chi2::TTestMethod::Fisher &&
            !(result.statistic >= 0 && std::isfinite(result.statistic)))
            Fail("a statistic below 0 or not finite");
        // An expected count is 0 only where it lies below the extended range (1 beside 10^4932,
        // in a column of 10^-2433, expects 10^-7365): its logarithm from the margins says so.
        const int r = table.rows, c = table.columns;
        std::vector<long double> row(r, 0), column(c, 0);
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < c; ++j) row[i] += table.At(i, j), column[j] += table.At(i, j);
        long double weights = 0;
        for (long double w : options.expected) weights += w;
        long double sum = 0;
        for (std::size_t i = 0; i < result.expected.size(); ++i) {
            const long double e = result.expected[i];
            long double log_e = std::log(row[i / c]) + std::log(column[i % c]) - std::log(result.n);
            if (result.kind == chi2::TTestKind::GoodnessOfFit)
                log_e =
                    options.expected.empty()
                        ? std::log(result.n / result.expected.size())
                        : std::log(result.n) + std::log(options.expected[i]) - std::log(weights);
            if (!(e > 0 || (e == 0 && log_e < std::log(LDBL_TRUE_MIN) + 1)))
                Fail("an expected count not above 0");
            sum += e;
        }
        if (!(std::fabs(sum - result.n) <= 1e-12L * result.n))
            Fail("expected counts that do not add up to n");
        if (result.kind == chi2::TTestKind::Independence &&
            !(result.cramers_v >= 0 && result.cramers_v <= 1 + 1e-15L))
            Fail("Cramér's V outside [0, 1]");
    } catch (const chi2::ENoConvergence& error) {
        Fail(std::string("no convergence: ") + error.what());
    } catch (const chi2::ETableError& error) {
        if (error.Line() < 0 || error.Line() > lines || error.Column() < 0 ||
            error.Message().empty())
            Fail("an error at a place that does not exist: " + error.Message());
    }
    return 0;
}
