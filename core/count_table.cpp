#include "count_table.h"

#include <cmath>

#include "numconv.h"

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
std::vector<TCell> SplitLine(std::string_view line, int number, char separator) {
    auto hard = [separator](char c) { return c == '\t' || c == ';' || (c == ',' && separator != ','); };
    auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\v' || c == '\f'; };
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
                if (i == n) throw ETableError(TTableProblem::Unquoted, number, cell.column, "a quotation mark that is not closed");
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
                throw ETableError(TTableProblem::Unquoted, number, cell.column, "text after a closing quotation mark");
        } else {
            while (i < n && !ends(line[i])) cell.text += line[i++];
            while (!cell.text.empty() && blank(cell.text.back())) cell.text.pop_back();
        }
        cells.push_back(std::move(cell));
        due = false;
    }
    return cells;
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
    TDecimalReader reader(separator);
    if (!reader.TakeAll(text).Valid()) return TCellFault::NotANumber;
    try {
        *value = reader.Value();
    } catch (const EConvertError&) {
        return TCellFault::OutOfRange;
    }
    if (std::isnan(*value) || *value < 0) return TCellFault::Negative;
    *value = std::fabs(*value);  // −0 is a count of 0
    return TCellFault::None;
}

// A cell's text as an error message shows it: short, and only printable ASCII as it stands.
std::string Quoted(const std::string& text) {
    std::string shown;
    for (char c : text.substr(0, 40)) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (text.size() > 40) shown += "...";
    return "'" + shown + "'";
}

long double Count(const TCell& cell, int line, char separator) {
    long double value = 0;
    switch (ReadNonNegative(cell.text, separator, &value)) {
        case TCellFault::None: return value;
        case TCellFault::Empty: throw ETableError(TTableProblem::EmptyCell, line, cell.column, "an empty cell");
        case TCellFault::NotANumber:
            throw ETableError(TTableProblem::NotANumber, line, cell.column, "not a number: " + Quoted(cell.text));
        case TCellFault::OutOfRange:
            throw ETableError(TTableProblem::OutOfRange, line, cell.column, "beyond the extended range: " + Quoted(cell.text));
        case TCellFault::Negative:
            throw ETableError(TTableProblem::Negative, line, cell.column, "a negative count: " + Quoted(cell.text));
    }
    return value;
}

}  // namespace

ETableError::ETableError(TTableProblem problem, int line, int column, const std::string& what)
    : Exception(IsProportionProblem(problem) && column > 0 ? "expected proportion " + std::to_string(column) + ": " + what
                : Place(line, column).empty()             ? what
                                                          : Place(line, column) + ": " + what),
      problem_(problem), line_(line), column_(column) {}

TCountTable ReadCountTable(std::string_view text, char separator) {
    struct TRow {
        int line;
        std::vector<TCell> cells;
    };
    std::vector<TRow> rows;
    int number = 0;
    // A spreadsheet's byte order mark is not part of the first cell.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Lines end at LF, CR LF, or a CR alone (the old Macintosh's CSV).
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        ++number;
        std::vector<TCell> cells = SplitLine(text.substr(start, end - start), number, separator);
        if (!cells.empty()) rows.push_back({number, std::move(cells)});
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    if (rows.empty()) throw ETableError(TTableProblem::NoCounts, 0, 0, "no counts: the table is empty");

    auto converts = [separator](const TCell& cell) { return IsNumber(cell.text, separator); };
    // A header: no cell after the first is a number (the first may be a corner over the labels).
    const std::vector<TCell>& first = rows.front().cells;
    bool header = true;
    for (std::size_t c = 1; c < first.size(); ++c) header = header && !converts(first[c]);
    const std::size_t data = header && rows.size() > 1 ? 1 : 0;
    // A column of labels: every data row starts with text (a number there is a count, and so
    // is a text such as 1e4999 that only misses the range).
    bool labels = rows[data].cells.size() > 1 || data == 1;
    for (std::size_t r = data; r < rows.size(); ++r) labels = labels && !converts(rows[r].cells.front());
    // A header whose first cell is empty stands over a column of labels, numbers or not (R's
    // write.csv numbers its rows so: "","V1","V2" / "1",10,20).
    if (header && data == 1 && first.front().text.empty() && first.size() == rows[1].cells.size() &&
        first.size() > 1)
        labels = true;
    if (header && (data == 0 || (!labels && converts(first.front())))) header = false;
    const std::size_t begin = header ? 1 : 0;
    if (begin == rows.size()) throw ETableError(TTableProblem::NoCounts, rows.front().line, 0, "a header without counts");

    TCountTable table;
    table.first_column = labels ? 2 : 1;
    table.columns = static_cast<int>(rows[begin].cells.size()) - (labels ? 1 : 0);
    if (table.columns < 1)
        throw ETableError(TTableProblem::NoCounts, rows[begin].line, 2, "a label without counts");
    if (header) {
        const int cells = static_cast<int>(first.size());
        if (cells != table.columns && cells != table.columns + (labels ? 1 : 0))
            throw ETableError(TTableProblem::HeaderLength, rows.front().line, 0,
                              "the header has " + std::to_string(cells) + (cells == 1 ? " cell for " : " cells for ") +
                                  std::to_string(table.columns) + " columns of counts");
        for (int c = cells - table.columns; c < cells; ++c) table.column_labels.push_back(first[c].text);
    }
    for (std::size_t r = begin; r < rows.size(); ++r) {
        const TRow& row = rows[r];
        const int cells = static_cast<int>(row.cells.size());
        const int wanted = table.columns + (labels ? 1 : 0);
        if (cells != wanted)
            throw ETableError(TTableProblem::Ragged, row.line, cells < wanted ? cells + 1 : wanted + 1,
                              "ragged rows: " + std::to_string(cells) + (cells == 1 ? " cell" : " cells") +
                                  " where line " + std::to_string(rows[begin].line) + " has " +
                                  std::to_string(wanted));
        if (labels) table.row_labels.push_back(row.cells.front().text);
        for (int c = labels ? 1 : 0; c < cells; ++c) table.counts.push_back(Count(row.cells[c], row.line, separator));
        table.lines.push_back(row.line);
        ++table.rows;
    }
    return table;
}

TCountTable CountTableFromCells(const std::vector<std::vector<std::string>>& cells, char separator) {
    TCountTable table;
    for (const std::vector<std::string>& row : cells) {
        ++table.rows;
        table.lines.push_back(table.rows);
        int column = 0;
        for (const std::string& text : row) table.counts.push_back(Count({text, ++column}, table.rows, separator));
    }
    table.columns = cells.empty() ? 0 : static_cast<int>(cells.front().size());
    if (table.counts.empty()) throw ETableError(TTableProblem::NoCounts, 0, 0, "no counts: the table is empty");
    return table;
}

std::vector<long double> ReadProportions(std::string_view text, char separator) {
    std::vector<long double> values;
    for (const TCell& cell : SplitLine(text, 0, separator)) {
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
    if (values.empty()) throw ETableError(TTableProblem::NoProportions, 0, 0, "no expected proportions given");
    return values;
}

}  // namespace chi2
