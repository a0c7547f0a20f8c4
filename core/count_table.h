// A table of counts read from text, as a spreadsheet, R's write.csv or a hand-typed file gives it.
//
//   # a comment (from # to the end of the line; also after the cells)
//   ,Improved,Not improved        a header row: no cell after the label column is a number
//   Treated,  45, 15              a first column of text: the rows' labels
//   Placebo;  30, 30              cells: tabs, semicolons, commas or runs of blanks between
//
// Commas separate cells only where the decimal separator is not the comma. A cell in double
// quotes may hold separators ("" stands for one quote). Blank lines are ignored. Counts are
// decimal numbers ≥ 0 in the locale's format, not necessarily whole. Anything else is an
// ETableError naming the place: "line 3, column 2: not a number: 'x'".
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "errors.h"

namespace chi2 {

// A table that cannot be tested; line and column from 1, 0 where the fault has no such place
// (a column of zeros has no line, a list of proportions no line either).
class ETableError : public Exception {
public:
    ETableError(int line, int column, const std::string& what);
    int Line() const { return line_; }
    int Column() const { return column_; }

private:
    int line_, column_;
};

struct TCountTable {
    int rows = 0, columns = 0;
    std::vector<long double> counts;         // row by row
    std::vector<std::string> row_labels;     // one per row, or none
    std::vector<std::string> column_labels;  // one per column, or none
    std::vector<int> lines;                  // each row's line in the text
    int first_column = 1;                    // the text column of the first count (2 after labels)

    long double At(int row, int column) const { return counts[static_cast<std::size_t>(row) * columns + column]; }
};

// The table in text; at least one row and one column (a single cell is refused later, by the
// test that needs more).
TCountTable ReadCountTable(std::string_view text, char separator);

// A list of expected proportions or counts, "1,2,3" or "1;2;3" or "1 2 3" (commas not where
// they are the decimal separator): each a number ≥ 0. ETableError without a line or column:
// "expected proportion 3: negative: '-1'".
std::vector<long double> ReadProportions(std::string_view text, char separator);

}  // namespace chi2
