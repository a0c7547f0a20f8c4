#include "table_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "number_writing.h"
#include "chi2/scientific.h"

namespace chi2::cli {

namespace {

const char* MethodName(const TTestResult& result) {
    switch (result.method) {
    case TTestMethod::LikelihoodRatio: return "likelihood ratio (G)";
    case TTestMethod::Fisher: return "Fisher's exact test (two-sided)";
    case TTestMethod::Pearson: break;
    }
    return result.corrected ? "Pearson's chi-square with Yates' continuity correction"
                            : "Pearson's chi-square";
}

const char* MethodKey(TTestMethod method) {
    switch (method) {
    case TTestMethod::LikelihoodRatio: return "likelihood-ratio";
    case TTestMethod::Fisher: return "fisher";
    case TTestMethod::Pearson: break;
    }
    return "pearson";
}

// The labels of the rows or columns of a table shown: the table's own, or 1, 2, ….
std::vector<std::string> Labels(const std::vector<std::string>& own, int count) {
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
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string Grid(const std::string& title, const TCountTable& table,
                 const std::vector<long double>& values, char separator) {
    const std::vector<std::string> rows = Labels(table.row_labels, table.rows);
    const std::vector<std::string> columns = Labels(table.column_labels, table.columns);
    std::vector<std::vector<std::string>> cells(table.rows + 1,
                                                std::vector<std::string>(table.columns + 1));
    for (int c = 0; c < table.columns; ++c) cells[0][c + 1] = columns[c];
    for (int r = 0; r < table.rows; ++r) {
        cells[r + 1][0] = rows[r];
        for (int c = 0; c < table.columns; ++c)
            cells[r + 1][c + 1] =
                FormatNumber(values[static_cast<std::size_t>(r) * table.columns + c], separator);
    }
    std::vector<std::size_t> widths(table.columns + 1, 0);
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

std::string JsonNumber(long double value) {
    return std::isfinite(value) ? FormatNumber(value, '.', 17) : "null";
}

// A JSON string: quotes, backslashes and control characters escaped; bytes that are not
// UTF-8 become U+FFFD, so that the document stays valid whatever a label holds.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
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
            bool valid = length > 0 && i + length <= n;
            for (std::size_t k = 1; valid && k < length; ++k) valid = (s[i + k] & 0xC0) == 0x80;
            if (valid && length == 3) {
                const unsigned cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6);
                valid = cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF);
            }
            if (valid && length == 4) {
                const unsigned cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12);
                valid = cp >= 0x10000 && cp <= 0x10FFFF;
            }
            if (valid) {
                out.append(text, i, length);
                i += length;
            } else {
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
    std::string out = "[";
    for (It it = first; it != last; ++it) {
        if (it != first) out += ", ";
        out += write(*it);
    }
    return out + "]";
}

std::string JsonLabels(const std::vector<std::string>& labels) {
    return labels.empty() ? "null" : JsonArray(labels.begin(), labels.end(), JsonString);
}

// A goodness-of-fit table's values as one list; an independence table's as a list of rows.
std::string JsonValues(const TTestResult& result, const std::vector<long double>& values) {
    if (result.kind == TTestKind::GoodnessOfFit)
        return JsonArray(values.begin(), values.end(), JsonNumber);
    std::vector<std::string> rows;
    for (auto row = values.begin(); row != values.end(); row += result.columns)
        rows.push_back(JsonArray(row, row + result.columns, JsonNumber));
    return JsonArray(rows.begin(), rows.end(), [](const std::string& row) { return row; });
}

}  // namespace

std::vector<std::string> TestWarnings(const TTestResult& result) {
    std::vector<std::string> warnings;
    if (result.method == TTestMethod::Fisher || !result.small.Doubtful()) return warnings;
    std::string text = "the chi-square approximation may be inaccurate: ";
    const TSmallExpected& small = result.small;
    text += std::to_string(small.below5) + " of " + std::to_string(small.cells) +
            " expected counts below 5";
    if (small.below1 > 0) text += ", " + std::to_string(small.below1) + " below 1";
    if (result.fisher_possible) text += "; --fisher gives Fisher's exact test";
    warnings.push_back(text);
    return warnings;
}

std::string TestReportText(const TCountTable& table, const TTestResult& result, char separator,
                           bool verbose) {
    std::string text = "test: ";
    text += result.kind == TTestKind::Independence ? "independence" : "goodness of fit";
    text += "\nmethod: ";
    text += MethodName(result);
    text += '\n';
    if (result.method != TTestMethod::Fisher) {
        text += "statistic: " + FormatNumber(result.statistic, separator) + '\n';
        text += "df: " + FormatNumber(result.df, separator) + '\n';
    }
    const TProbabilityText p = FormatProbability(result.p, separator);
    text += "p-value: " + p.value + '\n';
    if (!p.log10.empty()) text += "log10 p-value: " + p.log10 + '\n';
    text += "n: " + FormatNumber(result.n, separator) + '\n';
    if (result.kind == TTestKind::Independence)
        text += "Cramér's V: " + FormatNumber(result.cramers_v, separator) + '\n';
    for (const std::string& warning : TestWarnings(result)) text += "warning: " + warning + '\n';
    if (verbose) {
        text += '\n' + Grid("expected counts", table, result.expected, separator);
        text += '\n' + Grid("standardized residuals", table, result.residuals, separator);
    }
    return text;
}

std::string TestReportJson(const TCountTable& table, const TTestResult& result) {
    const bool fisher = result.method == TTestMethod::Fisher;
    std::string text = "{\"test\": ";
    text += result.kind == TTestKind::Independence ? "\"independence\"" : "\"goodness-of-fit\"";
    text += ", \"method\": \"";
    text += MethodKey(result.method);
    text += "\", \"correction\": ";
    text += result.corrected ? "true" : "false";
    text += ", \"statistic\": " + (fisher ? std::string("null") : JsonNumber(result.statistic));
    text += ", \"df\": " + (fisher ? std::string("null") : JsonNumber(result.df));
    text += ", \"p_value\": " + FormatProbability(result.p, '.', 17).value;
    text += ", \"log10_p_value\": " + JsonNumber(ScientificOf(result.p).log10);
    text += ", \"n\": " + JsonNumber(result.n);
    text +=
        ", \"cramers_v\": " + (result.kind == TTestKind::Independence ? JsonNumber(result.cramers_v)
                                                                      : std::string("null"));
    const std::vector<std::string> warnings = TestWarnings(result);
    text += ", \"warnings\": " + JsonArray(warnings.begin(), warnings.end(), JsonString);
    text += ", \"row_labels\": " + JsonLabels(table.row_labels);
    text += ", \"column_labels\": " + JsonLabels(table.column_labels);
    text += ", \"expected\": " + JsonValues(result, result.expected);
    text += ", \"residuals\": " + JsonValues(result, result.residuals);
    return text + "}\n";
}

}  // namespace chi2::cli
