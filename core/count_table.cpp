#include "count_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "number_field.h"
#include "number_reading.h"

namespace chi2 {

namespace {

struct TCell {
    std::string text;
    int column;  // from 1
};

std::string Place(int line, int column) {
    std::string place;
    if (line > 0) place += "line " + std::to_string(line);
    if (line > 0 && column > 0) place += ", ";
    if (column > 0) place += "column " + std::to_string(column);
    return place;
}

// The cells of one line, comments removed. On a line with a hard separator (tab, semicolon,
// comma) these alone separate, blanks around a cell are dropped, two in a row leave an empty
// cell (a spreadsheet's empty corner) and one at the end of the line is ignored (spreadsheets
// write them); on a line without, runs of blanks separate.
// A delimiter chosen makes that one alone hard (runs of blanks for Blank).
std::vector<TCell> SplitLine(std::string_view line, int number, const TTableFormat& format,
                             bool* hard_found = nullptr) {
    auto hard = [&format](char c) {
        switch (format.delimiter) {
        case TDelimiter::Guess: return c == '\t' || c == ';' || (c == ',' && format.decimal != ',');
        case TDelimiter::Comma: return c == ',';
        case TDelimiter::Semicolon: return c == ';';
        case TDelimiter::Tab: return c == '\t';
        case TDelimiter::Blank: return false;
        }
        return false;
    };
    auto blank = [&format](char c) {
        return c == ' ' || c == '\r' || c == '\v' || c == '\f' ||
               (c == '\t' && format.delimiter == TDelimiter::Blank);
    };
    bool hard_line = false;
    for (std::size_t i = 0, quoted = 0; i < line.size() && (quoted || line[i] != '#'); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (!quoted && hard(line[i])) hard_line = true;
    }
    auto ends = [&](char c) { return hard(c) || c == '#' || (!hard_line && blank(c)); };
    std::vector<TCell> cells;
    std::size_t i = 0;
    const std::size_t n = line.size();
    bool due = true;  // a cell is due: the line began or a hard separator came
    while (true) {
        while (i < n && blank(line[i])) ++i;
        if (i == n || line[i] == '#') break;
        TCell cell{{}, static_cast<int>(cells.size()) + 1};
        if (hard(line[i])) {
            if (due) cells.push_back(cell);  // an empty cell before it
            due = true;
            ++i;
            continue;
        }
        if (line[i] == '"') {
            ++i;
            while (true) {
                if (i == n)
                    throw ETableError(TTableProblem::Unquoted, number, cell.column,
                                      "a quotation mark that is not closed");
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        cell.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell.text += line[i++];
            }
            while (i < n && blank(line[i])) ++i;
            if (i < n && !ends(line[i]))
                throw ETableError(TTableProblem::Unquoted, number, cell.column,
                                  "text after a closing quotation mark");
        } else {
            while (i < n && !ends(line[i])) cell.text += line[i++];
            while (!cell.text.empty() && blank(cell.text.back())) cell.text.pop_back();
        }
        cells.push_back(std::move(cell));
        due = false;
    }
    if (hard_found) *hard_found = hard_line;
    return cells;
}

// Each line of the text with its number from `first` (1, or where a stratum starts in the whole
// text): lines end at LF, CR LF, or a CR alone (the old Macintosh's CSV).
template <typename F>
void ForEachLine(std::string_view text, F&& f, int first = 1) {
    int number = first - 1;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        f(text.substr(start, end - start), ++number);
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
}

// UTF-8 of one code point.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The text as UTF-8 without a byte order mark: a spreadsheet's UTF-8 mark dropped, UTF-16 with
// its mark (what some spreadsheets save as "Unicode text") decoded into `decoded`. A NUL byte
// elsewhere means no text this reader can take: UTF-16 without its mark, or a binary file.
std::string_view AsUtf8(std::string_view text, std::string& decoded) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const bool little = text.substr(0, 2) == "\xFF\xFE", big = text.substr(0, 2) == "\xFE\xFF";
    if (little || big) {
        decoded.reserve(text.size() / 2);
        auto unit = [&](std::size_t i) {
            const auto b0 = static_cast<unsigned char>(text[i]),
                       b1 = static_cast<unsigned char>(text[i + 1]);
            return little ? b0 | (b1 << 8) : (b0 << 8) | b1;
        };
        for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
            unsigned code = static_cast<unsigned>(unit(i));
            if (code >= 0xD800 && code < 0xDC00 && i + 3 < text.size()) {
                const unsigned low = static_cast<unsigned>(unit(i + 2));
                if (low >= 0xDC00 && low < 0xE000) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            AppendUtf8(decoded, code);
        }
        return decoded;
    }
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        int line = 1;
        for (std::size_t i = 0; i < nul; ++i) line += text[i] == '\n';
        throw ETableError(TTableProblem::NotText, line, 0,
                          "a NUL byte: this is not text, or UTF-16 without its byte order mark "
                          "(save the table as UTF-8)");
    }
    return text;
}

// Whether a text that is no number starts as one does: a digit, a sign, or the separator.
bool LooksNumeric(const std::string& text, char decimal) {
    return !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '+' ||
                             text[0] == '-' || text[0] == decimal);
}

// Whether the text is a number in the locale's format (also one beyond the extended range:
// "1e4999" is a number, but none a count can be).
bool IsNumber(const std::string& text, char separator) {
    return !text.empty() && TDecimalReader(separator).TakeAll(text).Valid();
}

// What a cell that must hold a number ≥ 0 holds: its value, or what is wrong with it.
enum class TCellFault { None, Empty, NotANumber, OutOfRange, Negative };

TCellFault ReadNonNegative(const std::string& text, char separator, long double* value) {
    if (text.empty()) return TCellFault::Empty;
    switch (TNumberField(separator).TakeAll(text).Read(value)) {
    case TFieldProblem::None: break;
    case TFieldProblem::TooLarge: return TCellFault::OutOfRange;
    default:  // a cell of blanks is none: the reader splits at them
        return TCellFault::NotANumber;
    }
    if (std::isnan(*value) || *value < 0) return TCellFault::Negative;
    *value = std::fabs(*value);  // −0 is a count of 0
    return TCellFault::None;
}

// A cell's text as an error message shows it: short, and only printable ASCII as it stands.
std::string Quoted(const std::string& text) {
    std::string shown;
    for (char c : text.substr(0, 40))
        shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (text.size() > 40) shown += "...";
    return "'" + shown + "'";
}

long double Count(const TCell& cell, int line, char separator) {
    long double value = 0;
    switch (ReadNonNegative(cell.text, separator, &value)) {
    case TCellFault::None: return value;
    case TCellFault::Empty:
        throw ETableError(TTableProblem::EmptyCell, line, cell.column, "an empty cell");
    case TCellFault::NotANumber:
        throw ETableError(TTableProblem::NotANumber, line, cell.column,
                          "not a number: " + Quoted(cell.text));
    case TCellFault::OutOfRange:
        throw ETableError(TTableProblem::OutOfRange, line, cell.column,
                          "beyond the extended range: " + Quoted(cell.text));
    case TCellFault::Negative:
        throw ETableError(TTableProblem::Negative, line, cell.column,
                          "a negative count: " + Quoted(cell.text));
    }
    return value;
}

}  // namespace

ETableError::ETableError(TTableProblem problem, int line, int column, const std::string& what)
    : Exception(IsProportionProblem(problem) && column > 0
                    ? "expected proportion " + std::to_string(column) + ": " + what
                : Place(line, column).empty() ? what
                                              : Place(line, column) + ": " + what),
      problem_(problem),
      line_(line),
      column_(column) {}

namespace {

TTableFormat Effective(const TTableFormat& given) {
    TTableFormat format = given;
    if (format.delimiter == TDelimiter::Comma && format.decimal == ',') format.decimal = '.';
    return format;
}

// The table in UTF-8 text whose first line is line `first_line` of the text read.
TCountTable ReadUtf8Table(std::string_view text, const TTableFormat& format, int first_line) {
    const char separator = format.decimal;

    // First pass: each row's line, length and first cell (a label or a count), and the first
    // row whole (a header or counts). The counts themselves are read in the second pass, so
    // that no cell's text is kept.
    struct TRowShape {
        int line, cells;
        std::string first;
        bool first_converts;
    };
    auto converts = [separator](const std::string& text) { return IsNumber(text, separator); };
    std::vector<TRowShape> rows;
    std::vector<TCell> first;
    ForEachLine(
        text,
        [&](std::string_view line, int number) {
            std::vector<TCell> cells = SplitLine(line, number, format);
            if (cells.empty()) return;
            rows.push_back({number, static_cast<int>(cells.size()), cells.front().text,
                            converts(cells.front().text)});
            if (rows.size() == 1) first = std::move(cells);
        },
        first_line);
    if (rows.empty())
        throw ETableError(TTableProblem::NoCounts, 0, 0, "no counts: the table is empty");

    // A header: no cell after the first is a number (the first may be a corner over the labels).
    bool header = format.header != THeader::No;
    if (format.header == THeader::Guess) {
        for (std::size_t c = 1; c < first.size(); ++c) header = header && !converts(first[c].text);
        // One row and nothing in it that is or starts as a number: a header, and nothing under it.
        if (rows.size() == 1 && std::none_of(first.begin(), first.end(), [&](const TCell& cell) {
                return converts(cell.text) || LooksNumeric(cell.text, separator);
            }))
            throw ETableError(TTableProblem::NoCounts, rows.front().line, 0,
                              "a header without rows of counts");
    }
    const std::size_t data = header && (rows.size() > 1 || format.header == THeader::Yes) ? 1 : 0;
    // A column of labels: every data row starts with text (a number there is a count, and so
    // is a text such as 1e4999 that only misses the range).
    bool labels = data < rows.size() && (rows[data].cells > 1 || data == 1);
    for (std::size_t r = data; r < rows.size(); ++r) labels = labels && !rows[r].first_converts;
    // A header whose first cell is empty stands over a column of labels, numbers or not (R's
    // write.csv numbers its rows so: "","V1","V2" / "1",10,20).
    if (header && data == 1 && rows.size() > 1 && first.front().text.empty() &&
        static_cast<int>(first.size()) == rows[1].cells && first.size() > 1)
        labels = true;
    if (format.header == THeader::Guess && header &&
        (data == 0 || (!labels && converts(first.front().text))))
        header = false;
    const std::size_t begin = header ? 1 : 0;
    if (begin == rows.size())
        throw ETableError(TTableProblem::NoCounts, rows.front().line, 0,
                          "a header without rows of counts");

    TCountTable table;
    table.first_column = labels ? 2 : 1;
    const int wanted = rows[begin].cells;
    table.columns = wanted - (labels ? 1 : 0);
    if (table.columns < 1)
        throw ETableError(TTableProblem::NoCounts, rows[begin].line, 2, "a label without counts");
    if (header) {
        const int cells = static_cast<int>(first.size());
        if (cells != table.columns && cells != table.columns + (labels ? 1 : 0))
            throw ETableError(TTableProblem::HeaderLength, rows.front().line, 0,
                              "the header has " + std::to_string(cells) +
                                  (cells == 1 ? " cell for " : " cells for ") +
                                  std::to_string(table.columns) + " columns of counts");
        for (int c = cells - table.columns; c < cells; ++c) {
            table.column_labels.push_back(first[c].text);
            // A header guessed from a cell that starts as a number does may be a mistyped count.
            if (format.header == THeader::Guess && table.notes.empty() &&
                LooksNumeric(first[c].text, separator))
                table.notes.push_back(
                    {TReadingNote::GuessedHeader, rows.front().line, first[c].text});
        }
    }
    table.counts.reserve(static_cast<std::size_t>(table.columns) * (rows.size() - begin));
    for (std::size_t r = begin; r < rows.size(); ++r) table.lines.push_back(rows[r].line);
    if (labels)
        for (std::size_t r = begin; r < rows.size(); ++r)
            table.row_labels.push_back(std::move(rows[r].first));
    table.rows = static_cast<int>(rows.size() - begin);

    // Second pass: the counts, row by row.
    const int first_data_line = rows[begin].line;
    bool noted_comma = false;
    rows.clear();
    rows.shrink_to_fit();
    ForEachLine(
        text,
        [&](std::string_view line, int number) {
            if (number < first_data_line) return;
            bool hard_line = false;
            const std::vector<TCell> cells = SplitLine(line, number, format, &hard_line);
            if (cells.empty()) return;
            const int count = static_cast<int>(cells.size());
            if (count != wanted)
                throw ETableError(
                    TTableProblem::Ragged, number, count < wanted ? count + 1 : wanted + 1,
                    "ragged rows: " + std::to_string(count) + (count == 1 ? " cell" : " cells") +
                        " where line " + std::to_string(first_data_line) + " has " +
                        std::to_string(wanted));
            for (int c = labels ? 1 : 0; c < count; ++c) {
                table.counts.push_back(Count(cells[c], number, separator));
                // A comma that no other separator stands beside may have been meant as one.
                if (!noted_comma && separator == ',' && !hard_line &&
                    format.delimiter == TDelimiter::Guess &&
                    cells[c].text.find(',') != std::string::npos) {
                    table.notes.push_back({TReadingNote::DecimalComma, number, cells[c].text});
                    noted_comma = true;
                }
            }
        },
        first_line);
    return table;
}

}  // namespace

TCountTable ReadCountTable(std::string_view input, const TTableFormat& given) {
    std::string decoded;
    return ReadUtf8Table(AsUtf8(input, decoded), Effective(given), 1);
}

std::vector<TCountTable> ReadStrata(std::string_view input, const TTableFormat& given) {
    const TTableFormat format = Effective(given);
    std::string decoded;
    const std::string_view text = AsUtf8(input, decoded);
    // Each stretch of lines with cells, from its first line's offset and number to the end of
    // its last line; a line without cells (blank, or a comment alone) ends it.
    std::vector<TCountTable> strata;
    std::size_t start = 0, end = 0;
    int first_line = 0;
    auto finish = [&] {
        if (first_line > 0)
            strata.push_back(ReadUtf8Table(text.substr(start, end - start), format, first_line));
        first_line = 0;
    };
    ForEachLine(text, [&](std::string_view line, int number) {
        const std::size_t offset = static_cast<std::size_t>(line.data() - text.data());
        if (SplitLine(line, number, format).empty()) {
            finish();
            return;
        }
        if (first_line == 0) {
            first_line = number;
            start = offset;
        }
        end = offset + line.size();
    });
    finish();
    if (strata.empty())
        throw ETableError(TTableProblem::NoCounts, 0, 0, "no counts: there is no table");
    return strata;
}

TCountTable CountTableFromCells(const std::vector<std::vector<std::string>>& cells,
                                char separator) {
    TCountTable table;
    for (const std::vector<std::string>& row : cells) {
        ++table.rows;
        table.lines.push_back(table.rows);
        int column = 0;
        for (const std::string& text : row)
            table.counts.push_back(Count({text, ++column}, table.rows, separator));
    }
    table.columns = cells.empty() ? 0 : static_cast<int>(cells.front().size());
    if (table.counts.empty())
        throw ETableError(TTableProblem::NoCounts, 0, 0, "no counts: the table is empty");
    return table;
}

std::vector<long double> ReadProportions(std::string_view text, char separator) {
    std::vector<long double> values;
    for (const TCell& cell : SplitLine(text, 0, TTableFormat{separator})) {
        long double value = 0;
        const char* what = nullptr;
        switch (ReadNonNegative(cell.text, separator, &value)) {
        case TCellFault::Empty: what = "empty"; break;
        case TCellFault::NotANumber: what = "not a number: "; break;
        case TCellFault::OutOfRange: what = "beyond the extended range: "; break;
        case TCellFault::Negative: what = "negative: "; break;
        case TCellFault::None: break;
        }
        if (what)
            throw ETableError(TTableProblem::BadProportion, 0, cell.column,
                              cell.text.empty() ? std::string(what) : what + Quoted(cell.text));
        values.push_back(value);
    }
    if (values.empty())
        throw ETableError(TTableProblem::NoProportions, 0, 0, "no expected proportions given");
    return values;
}

}  // namespace chi2
