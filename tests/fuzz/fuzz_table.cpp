// Fuzz target: the table reader and the tests on what it reads. The first byte chooses the
// method, the correction, the decimal separator, whether the second line of the input is a
// list of expected proportions, and the delimiter and header chosen or guessed; the rest is the
// table's text. Every input ends in an
// ETableError whose message names a place that exists (a line of the text, a column within
// it), or in a test whose numbers hold: a p-value in [0, 1] with its logarithm at most 0, a
// statistic ≥ 0, expected counts > 0 (or below the range) that add up to n, Cramér's V in [0, 1].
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

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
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
        const chi2::TTestResult result = chi2::RunTableTest(table, options);
        if (!(result.p.value >= 0 && result.p.value <= 1 && result.p.log <= 0))
            Fail("a p-value outside [0, 1]");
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
    } catch (const chi2::ETableError& error) {
        if (error.Line() < 0 || error.Line() > lines || error.Column() < 0 ||
            error.Message().empty())
            Fail("an error at a place that does not exist: " + error.Message());
    }
    return 0;
}
