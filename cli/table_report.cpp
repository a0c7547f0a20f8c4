/*
 * Turns a TTestResult into a report, as lines for people or as one JSON object for programs. Both
 * writers ask the same predicates (HasAlternative, HasStatistic, HasCells) what the test has, so
 * the two forms agree on which parts apply, and both take their warnings from TestWarnings. Cell
 * values travel as flat row-by-row lists: CellValues makes them, Grid lays them out in aligned
 * columns and JsonValues nests them. The text follows the given decimal separator; the JSON uses
 * '.' throughout.
 */
#include "table_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cell_statistics.h"
#include "number_writing.h"
#include "chi2/scientific.h"

namespace chi2::cli {

namespace {

const char* AlternativeName(TAlternative alternative) {
    switch (alternative) {
    case TAlternative::Less: return "less";
    case TAlternative::Greater: return "greater";
    case TAlternative::TwoSided: break;
    }
    return "two-sided";
}

bool TwoByTwo(const TTestResult& result) { return result.rows == 2 && result.columns == 2; }

// Whether the alternative is part of the test: Fisher's of a 2×2 table, strata of 2×2 tables.
bool HasAlternative(const TTestResult& result) {
    // Where this is false the text leaves the alternative's line out and the JSON writes null.
    return TwoByTwo(result) &&
           (result.method == TTestMethod::Fisher || result.kind == TTestKind::Strata);
}

// The kind decides first: symmetry, trend and strata return a name without looking at
// result.method. Independence and goodness of fit leave the first switch and are named by their
// method, with the Monte Carlo suffix where it applies.
std::string MethodName(const TTestResult& result) {
    const std::string correction = result.corrected ? " with continuity correction" : "";
    switch (result.kind) {
    case TTestKind::Symmetry:
        if (result.exact) return "McNemar's exact test (binomial on the discordant pairs)";
        if (TwoByTwo(result)) return "McNemar's chi-square" + correction;
        return "Bowker's test of symmetry";
    case TTestKind::Trend: return "Cochran-Armitage test for trend in proportions";
    case TTestKind::Strata:
        if (TwoByTwo(result)) return "Cochran-Mantel-Haenszel chi-square" + correction;
        return "generalized Cochran-Mantel-Haenszel statistic";
    case TTestKind::Independence:
    case TTestKind::GoodnessOfFit: break;
    }
    const std::string simulated = result.simulated ? ", Monte Carlo p-value" : "";
    switch (result.method) {
    case TTestMethod::LikelihoodRatio: return "likelihood ratio (G)" + simulated;
    case TTestMethod::Fisher:
        return result.simulated ? "Fisher's exact test, Monte Carlo p-value"
                                : std::string("Fisher's exact test (") +
                                      AlternativeName(result.alternative) + ")";
    case TTestMethod::Pearson: break;
    }
    return result.corrected ? "Pearson's chi-square with Yates' continuity correction"
                            : "Pearson's chi-square" + simulated;
}

// Only goodness of fit differs between the two forms: the JSON value is hyphenated, so that it is
// a single token.
const char* TestName(TTestKind kind, bool json) {
    switch (kind) {
    case TTestKind::Independence: return "independence";
    case TTestKind::GoodnessOfFit: return json ? "goodness-of-fit" : "goodness of fit";
    case TTestKind::Symmetry: return "symmetry";
    case TTestKind::Trend: return "trend";
    case TTestKind::Strata: return "strata";
    }
    return "";
}

// Follows the same order of decisions as MethodName but gives short fixed keys. Correction,
// simulation and alternative are not in the key, because the JSON carries them in fields of their
// own: a corrected 2×2 McNemar test is "mcnemar" with correction true.
const char* MethodKey(const TTestResult& result) {
    switch (result.kind) {
    case TTestKind::Symmetry:
        return result.exact ? "mcnemar-exact" : TwoByTwo(result) ? "mcnemar" : "bowker";
    case TTestKind::Trend: return "cochran-armitage";
    case TTestKind::Strata: return "mantel-haenszel";
    case TTestKind::Independence:
    case TTestKind::GoodnessOfFit: break;
    }
    switch (result.method) {
    case TTestMethod::LikelihoodRatio: return "likelihood-ratio";
    case TTestMethod::Fisher: return "fisher";
    case TTestMethod::Pearson: break;
    }
    return "pearson";
}

// Whether the test has a statistic with df: not Fisher's, nor the exact McNemar test.
bool HasStatistic(const TTestResult& result) {
    // Fisher's method counts only under Independence; a trend or strata result keeps its statistic
    // whatever method holds.
    return !(result.kind == TTestKind::Independence && result.method == TTestMethod::Fisher) &&
           !(result.kind == TTestKind::Symmetry && result.exact);
}

// Whether the cells have the statistics of a test of independence or goodness of fit.
bool HasCells(const TTestResult& result) {
    // An empty expected list means there is nothing to lay out; Grid would index into it all the
    // same.
    return (result.kind == TTestKind::Independence || result.kind == TTestKind::GoodnessOfFit) &&
           !result.expected.empty();
}

// The labels of the rows or columns of a table shown: the table's own, or 1, 2, ….
std::vector<std::string> Labels(const std::vector<std::string>& own, int count) {
    // The table's own labels come back at their own length and count is not used for them, so
    // there must be as many as rows or columns. A tab inside a label becomes one '?', which keeps
    // the columns lined up; bytes from 0x80 up are left alone as parts of UTF-8 characters.
    if (!own.empty()) {
        std::vector<std::string> shown = own;  // no control character reaches the terminal
        for (std::string& label : shown)
            for (char& c : label)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        return shown;
    }
    std::vector<std::string> labels;
    for (int i = 1; i <= count; ++i) labels.push_back(std::to_string(i));
    return labels;
}

// Display width of UTF-8 text, counting code points (enough to line up labels).
std::size_t Width(const std::string& text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" is two bytes, C3 A9,
    // and counts as 1.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// values must hold rows times columns numbers, row by row. The text is built in two passes, since
// a column's width is known only once all its cells are formatted.
std::string Grid(const std::string& title, const TCountTable& table,
                 const std::vector<long double>& values, char separator) {
    const std::vector<std::string> rows = Labels(table.row_labels, table.rows);
    const std::vector<std::string> columns = Labels(table.column_labels, table.columns);
    std::vector<std::vector<std::string>> cells(table.rows + 1,
                                                std::vector<std::string>(table.columns + 1));
    for (int c = 0; c < table.columns; ++c) cells[0][c + 1] = columns[c];
    for (int r = 0; r < table.rows; ++r) {
        cells[r + 1][0] = rows[r];
        // In a table of 3 columns, row 1 and column 2 is value 1 * 3 + 2 = 5, counting from 0.
        for (int c = 0; c < table.columns; ++c)
            cells[r + 1][c + 1] =
                FormatNumber(values[static_cast<std::size_t>(r) * table.columns + c], separator);
    }
    std::vector<std::size_t> widths(table.columns + 1, 0);
    // Each width is the largest in its column, so the padding below cannot come out negative; an
    // unsigned difference would wrap round to a huge one.
    for (const auto& line : cells)
        for (std::size_t c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], Width(line[c]));
    std::string text = title + ":\n";
    for (const auto& line : cells) {
        std::string out;
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (c > 0) out += "  ";
            // labels to the left, numbers to the right
            const std::string pad(widths[c] - Width(line[c]), ' ');
            out += c == 0 ? line[c] + pad : pad + line[c];
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        text += out + '\n';
    }
    return text;
}

// JSON has no infinity or NaN, so both become null; a bound of an interval goes through JsonBound,
// which keeps the two infinities apart.
std::string JsonNumber(long double value) {
    return std::isfinite(value) ? FormatNumber(value, '.', 17) : "null";
}

// A JSON string: quotes, backslashes and control characters escaped; bytes that are not
// UTF-8 become U+FFFD, so that the document stays valid whatever a label holds.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    // Read as unsigned: where char is signed, a byte such as 0xC3 would be negative and fall under
    // the c < 0x20 case.
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else {
            const std::size_t length = c >= 0xF0 && c <= 0xF4  ? 4
                                       : c >= 0xE0             ? 3
                                       : c >= 0xC2 && c < 0xE0 ? 2
                                                               : 0;
            // The length is checked first, so that the loop cannot read past the end: a C3 as the
            // last byte needs 2 bytes, has 1 and is invalid.
            bool valid = length > 0 && i + length <= n;
            for (std::size_t k = 1; valid && k < length; ++k) valid = (s[i + k] & 0xC0) == 0x80;
            if (valid && length == 3) {
                // The last byte's six bits are left out because the boundaries 0x800, 0xD800 and
                // 0xE000 are multiples of 64. E0 80 80 gives 0, an overlong form; ED A0 80 gives
                // 0xD800, a surrogate. Both are refused.
                const unsigned cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6);
                valid = cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF);
            }
            if (valid && length == 4) {
                // Twelve bits are left out here, the boundaries being multiples of 4096: F4 90
                // gives 0x110000, beyond the last code point 0x10FFFF.
                const unsigned cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12);
                valid = cp >= 0x10000 && cp <= 0x10FFFF;
            }
            if (valid) {
                out.append(text, i, length);
                i += length;
            } else {
                // Only one byte is given up and reading resumes at the next one, so a good
                // character after a stray byte survives: C3 followed by the letter A gives U+FFFD
                // and then A.
                out += "\xEF\xBF\xBD";
                ++i;
            }
        }
    }
    return out + '"';
}

// A JSON array of items [first, last), each written by write.
template <class It, class F>
std::string JsonArray(It first, It last, F write) {
    // write must return finished JSON, as nothing is quoted or escaped here; an empty range gives
    // [].
    std::string out = "[";
    for (It it = first; it != last; ++it) {
        if (it != first) out += ", ";
        out += write(*it);
    }
    return out + "]";
}

std::string JsonLabels(const std::vector<std::string>& labels) {
    // An unlabelled table gives null, not the 1, 2, … that Labels makes up for a grid, so a reader
    // can tell that it had no labels.
    return labels.empty() ? "null" : JsonArray(labels.begin(), labels.end(), JsonString);
}

// A goodness-of-fit table's values as one list; an independence table's as a list of rows.
std::string JsonValues(const TTestResult& result, const std::vector<long double>& values) {
    if (result.kind == TTestKind::GoodnessOfFit)
        return JsonArray(values.begin(), values.end(), JsonNumber);
    // Two rows of 3 columns give [[a, b, c], [d, e, f]]. The values must make up whole rows and
    // columns must not be 0, or row would never meet the end.
    std::vector<std::string> rows;
    for (auto row = values.begin(); row != values.end(); row += result.columns)
        rows.push_back(JsonArray(row, row + result.columns, JsonNumber));
    // The rows are JSON already; JsonString would quote them.
    return JsonArray(rows.begin(), rows.end(), [](const std::string& row) { return row; });
}

// A bound of an interval: "inf" where it is open that way.
std::string Bound(long double value, char separator) {
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return FormatNumber(value, separator);
}

std::string JsonBound(long double value) {
    // Written as strings because JSON numbers cannot be infinite; NaN goes on to JsonNumber and
    // becomes null.
    if (std::isinf(value)) return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    return JsonNumber(value);
}

std::string JsonInterval(const TEstimate& estimate) {
    return "[" + JsonBound(estimate.lower) + ", " + JsonBound(estimate.upper) + "]";
}

// "95%" for 0.95.
std::string LevelText(long double level, char separator) {
    return FormatNumber(level * 100, separator, 10) + "%";
}

// An estimate's lines: "name: value" and "name 95% CI[ (how)]: lower to upper".
std::string EstimateLines(const std::string& name, const std::string& how,
                          const TEstimate& estimate, long double level, char separator) {
    // A missing estimate adds no line, which lets the report call this for each estimate without
    // asking which ones the test has.
    if (!estimate.Has()) return {};
    std::string text = name + ": " + Bound(estimate.estimate, separator) + '\n';
    // With name "relative risk", how " (Wald)" and level 0.95 this line begins "relative risk 95%
    // CI (Wald): ".
    text += name + " " + LevelText(level, separator) + " CI" + how + ": " +
            Bound(estimate.lower, separator) + " to " + Bound(estimate.upper, separator) + '\n';
    return text;
}

// The cells' values of one statistic without the totals, row by row.
std::vector<long double> CellValues(const TCellStatistics& cells, TCellStatistic statistic) {
    // Rows outside, columns inside: the order in which Grid and JsonValues expect the values.
    std::vector<long double> values;
    for (int r = 0; r < cells.rows; ++r)
        for (int c = 0; c < cells.columns; ++c) values.push_back(cells.At(statistic, r, c));
    return values;
}

}  // namespace

std::vector<std::string> TestWarnings(const TTestResult& result) {
    std::vector<std::string> warnings;
    // Small expected counts put a p-value in doubt only where it comes from the chi-square
    // distribution; a simulated or Fisher p-value does not rest on that approximation.
    const bool chi_square_p =
        !result.simulated && result.method != TTestMethod::Fisher &&
        (result.kind == TTestKind::Independence || result.kind == TTestKind::GoodnessOfFit);
    if (!chi_square_p || !result.small.Doubtful()) return warnings;
    std::string text = "the chi-square approximation may be inaccurate: ";
    const TSmallExpected& small = result.small;
    // With below5 3, cells 6 and below1 1 this reads "3 of 6 expected counts below 5, 1 below 1".
    text += std::to_string(small.below5) + " of " + std::to_string(small.cells) +
            " expected counts below 5";
    if (small.below1 > 0) text += ", " + std::to_string(small.below1) + " below 1";
    if (result.fisher_possible && result.kind == TTestKind::Independence)
        text += "; --fisher gives Fisher's exact test, --simulate a Monte Carlo p-value";
    else
        text += "; --simulate gives a Monte Carlo p-value";
    warnings.push_back(text);
    return warnings;
}

std::string TestReportText(const TCountTable& table, const TTestResult& result, char separator,
                           bool verbose) {
    std::string text = "test: ";
    text += TestName(result.kind, false);
    text += "\nmethod: " + MethodName(result) + '\n';
    if (HasAlternative(result))
        text += std::string("alternative: ") + AlternativeName(result.alternative) + '\n';
    if (HasStatistic(result)) {
        text += "statistic: " + FormatNumber(result.statistic, separator) + '\n';
        text += "df: " + FormatNumber(result.df, separator) + '\n';
    }
    // p.log10 is empty where FormatProbability gives no logarithm, and then its line is left out.
    const TProbabilityText p = FormatProbability(result.p, separator);
    text += "p-value: " + p.value + '\n';
    if (!p.log10.empty()) text += "log10 p-value: " + p.log10 + '\n';
    if (result.simulated) {
        text += "Monte Carlo standard error: " + FormatNumber(result.monte_carlo_se, separator, 6) +
                '\n';
        text += "replicates: " + std::to_string(result.replicates) + '\n';
        text += "seed: " + std::to_string(result.seed) + '\n';
    }
    text += "n: " + FormatNumber(result.n, separator) + '\n';
    if (result.kind == TTestKind::Strata) text += "strata: " + std::to_string(result.strata) + '\n';
    if (result.kind == TTestKind::Trend) {
        text += "scores:";
        for (std::size_t i = 0; i < result.scores.size(); ++i)
            text += (i ? ", " : " ") + FormatNumber(result.scores[i], separator);
        text += '\n';
    }
    if (result.kind == TTestKind::Independence)
        text += "Cramér's V: " + FormatNumber(result.cramers_v, separator) + '\n';
    text += EstimateLines("odds ratio (conditional MLE)", " (exact)", result.odds_ratio,
                          result.conf_level, separator);
    text += EstimateLines("common odds ratio (Mantel-Haenszel)", "", result.common_odds_ratio,
                          result.conf_level, separator);
    text += EstimateLines("sample odds ratio", " (Wald)", result.sample_odds_ratio,
                          result.conf_level, separator);
    text += EstimateLines("relative risk", " (Wald)", result.relative_risk, result.conf_level,
                          separator);
    for (const std::string& note : result.notes) text += "note: " + note + '\n';
    for (const std::string& warning : TestWarnings(result)) text += "warning: " + warning + '\n';
    if (verbose && HasCells(result)) {
        const TCellStatistics cells = ComputeCellStatistics(table, result);
        text += '\n' + Grid("expected counts", table, result.expected, separator);
        text += '\n' + Grid("standardized residuals", table, result.residuals, separator);
        text += '\n' + Grid("contributions (O - E)^2/E", table,
                            CellValues(cells, TCellStatistic::Contribution), separator);
        text += '\n' + Grid("Pearson residuals", table,
                            CellValues(cells, TCellStatistic::PearsonResidual), separator);
        // A goodness-of-fit table is one list of counts, so shares of a row or a column are given
        // for independence only.
        if (result.kind == TTestKind::Independence) {
            text += '\n' + Grid("row percentages", table,
                                CellValues(cells, TCellStatistic::RowPercent), separator);
            text += '\n' + Grid("column percentages", table,
                                CellValues(cells, TCellStatistic::ColumnPercent), separator);
        }
    }
    return text;
}

std::string TestReportJson(const TCountTable& table, const TTestResult& result) {
    const bool statistic = HasStatistic(result);
    // The object is put together by hand, each later piece bringing its own leading comma. The
    // first pair is written for every test, which keeps the commas right whatever is left out
    // afterwards.
    std::string text = "{\"test\": \"";
    text += TestName(result.kind, true);
    text += "\", \"method\": \"";
    text += MethodKey(result);
    text += "\", \"correction\": ";
    text += result.corrected ? "true" : "false";
    text += ", \"alternative\": ";
    text += HasAlternative(result) ? std::string("\"") + AlternativeName(result.alternative) + "\""
                                   : std::string("null");
    text += ", \"statistic\": " + (statistic ? JsonNumber(result.statistic) : std::string("null"));
    text += ", \"df\": " + (statistic ? JsonNumber(result.df) : std::string("null"));
    // Written without quotes or a check for infinity, so FormatProbability's text must be a plain
    // JSON number; the logarithm passes through JsonNumber and turns to null where it is not
    // finite.
    text += ", \"p_value\": " + FormatProbability(result.p, '.', 17).value;
    text += ", \"log10_p_value\": " + JsonNumber(ScientificOf(result.p).log10);
    text += ", \"simulated\": ";
    text += result.simulated ? "true" : "false";
    // These keys are left out when they do not apply, while alternative, statistic, df and
    // cramers_v stay as null: a reader must test the first group by presence, the second by value.
    if (result.simulated) {
        text += ", \"replicates\": " + std::to_string(result.replicates);
        text += ", \"seed\": " + std::to_string(result.seed);
        text += ", \"monte_carlo_se\": " + JsonNumber(result.monte_carlo_se);
    }
    text += ", \"n\": " + JsonNumber(result.n);
    if (result.kind == TTestKind::Strata) text += ", \"strata\": " + std::to_string(result.strata);
    if (result.kind == TTestKind::Trend)
        text +=
            ", \"scores\": " + JsonArray(result.scores.begin(), result.scores.end(), JsonNumber);
    text +=
        ", \"cramers_v\": " + (result.kind == TTestKind::Independence ? JsonNumber(result.cramers_v)
                                                                      : std::string("null"));
    // One key, odds_ratio, serves both the conditional and the common estimate; the conditional
    // one wins if both are there.
    const TEstimate& estimate =
        result.odds_ratio.Has() ? result.odds_ratio : result.common_odds_ratio;
    const bool any_estimate = estimate.Has() || result.sample_odds_ratio.Has();
    // the level as it was typed, not as its binary value
    if (any_estimate) text += ", \"conf_level\": " + FormatNumber(result.conf_level, '.');
    if (estimate.Has()) {
        text += ", \"odds_ratio\": " + JsonBound(estimate.estimate);
        text += ", \"conf_int\": " + JsonInterval(estimate);
    }
    auto object = [](const TEstimate& e) {
        return "{\"estimate\": " + JsonBound(e.estimate) + ", \"conf_int\": " + JsonInterval(e) +
               "}";
    };
    // relative_risk is written without a check of its own, so it must be set whenever
    // sample_odds_ratio is.
    if (result.sample_odds_ratio.Has()) {
        text += ", \"sample_odds_ratio\": " + object(result.sample_odds_ratio);
        text += ", \"relative_risk\": " + object(result.relative_risk);
        text += ", \"zero_cell_adjusted\": ";
        text += result.zero_cell_adjusted ? "true" : "false";
    }
    text += ", \"notes\": " + JsonArray(result.notes.begin(), result.notes.end(), JsonString);
    const std::vector<std::string> warnings = TestWarnings(result);
    text += ", \"warnings\": " + JsonArray(warnings.begin(), warnings.end(), JsonString);
    text += ", \"row_labels\": " + JsonLabels(table.row_labels);
    text += ", \"column_labels\": " + JsonLabels(table.column_labels);
    const bool cells = HasCells(result);
    // expected and residuals are written for every test, as [] where there are no cell values; the
    // keys below appear only when there are some.
    text += ", \"expected\": " + (cells ? JsonValues(result, result.expected) : "[]");
    text += ", \"residuals\": " + (cells ? JsonValues(result, result.residuals) : "[]");
    if (cells) {
        const TCellStatistics statistics = ComputeCellStatistics(table, result);
        auto values = [&](TCellStatistic s) {
            return JsonValues(result, CellValues(statistics, s));
        };
        text += ", \"contributions\": " + values(TCellStatistic::Contribution);
        text += ", \"pearson_residuals\": " + values(TCellStatistic::PearsonResidual);
        if (result.kind == TTestKind::Independence) {
            text += ", \"row_percentages\": " + values(TCellStatistic::RowPercent);
            text += ", \"column_percentages\": " + values(TCellStatistic::ColumnPercent);
        }
    }
    return text + "}\n";
}

}  // namespace chi2::cli
