// A table of counts read from text, as a spreadsheet, R's write.csv or a hand-typed file gives it.
//
//   # a comment (from # to the end of the line; also after the cells)
//   ,Improved,Not improved        a header row: no cell after the label column is a number
//   Treated,  45, 15              a first column of text: the rows' labels
//   Placebo;  30, 30              cells: tabs, semicolons, commas or runs of blanks between
//
// Commas separate cells only where the decimal separator is not the comma. A cell in double
// quotes may hold separators ("" stands for one quote). Blank lines are ignored. Counts are
// decimal numbers ≥ 0 in the locale's format, not necessarily whole (−0 is 0). Text in UTF-16
// with its byte order mark is read as well. Anything else is an ETableError naming the place:
// "line 3, column 2: not a number: 'x'".
//
// Where a reading could have gone another way, the table carries a note saying so: a comma
// read as the decimal separator on a line that no other separator splits ("10,20" as 10.2), or
// a first row taken as a header although a cell of it starts as a number does ("1O"). A
// delimiter and the header can be chosen instead of guessed (TTableFormat).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "chi2/errors.h"

namespace chi2 {

// What is wrong with a table, for a window to say in its own words.
enum class TTableProblem {
    Unquoted,  // a quotation mark not closed, or text after the closing one
    EmptyCell,
    NotANumber,
    OutOfRange,  // a number beyond the extended range
    Negative,
    NotText,       // a NUL byte: UTF-16 without its byte order mark, or no text at all
    NoCounts,      // nothing but blank lines, comments, a header or labels
    HeaderLength,  // a header with more or fewer cells than the columns of counts
    Ragged,
    SingleCell,
    NoObservations,  // every count 0
    Overflow,        // sums beyond the extended range
    ZeroRow,
    ZeroColumn,
    BadProportion,  // an expected proportion that is empty, not a number or negative
    NoProportions,
    ProportionCount,  // as many proportions as categories needed
    ZeroProportion,
    ProportionsForTable,  // proportions given for a table of more rows and columns
    FisherShape,          // Fisher's test on anything but 2×2
    NotWhole,             // Fisher's test on a count that is not whole
    FisherTooLarge,
    NotSquare,         // McNemar's or Bowker's test on a table that is not square
    ExactShape,        // the exact McNemar test on anything but 2×2
    NoDiscordant,      // McNemar's test with every pair of off-diagonal cells 0
    TrendShape,        // the trend test on a table that is not 2×k
    ScoreCount,        // scores of the wrong number
    EqualScores,       // scores all equal: no trend to test
    FewStrata,         // fewer than 2 tables for a stratified test
    StrataShape,       // strata of different shapes
    SmallStratum,      // a stratum of fewer than 2 observations
    Singular,          // the stratified test's covariance matrix is singular
    SimulateTooLarge,  // a simulation beyond its bound of work
    ExactTooLarge,     // the exact McNemar test beyond its bound of work (binomial.h)
    StrataTooLarge,    // the generalized stratified test beyond its bound of work
};

// Whether the problem lies in the expected proportions, not in the table: its column is then
// the place in their list.
inline bool IsProportionProblem(TTableProblem problem) {
    return problem == TTableProblem::BadProportion || problem == TTableProblem::NoProportions ||
           problem == TTableProblem::ProportionCount || problem == TTableProblem::ZeroProportion;
}

// A table that cannot be tested; line and column from 1, 0 where the fault has no such place
// (a column of zeros has no line). For a proportion, column is its place in the list.
// The message names the place: "line 3, column 2: not a number: 'x'", "expected proportion 2:
// negative: '-1'".
class ETableError : public Exception {
public:
    ETableError(TTableProblem problem, int line, int column, const std::string& what);
    TTableProblem Problem() const { return problem_; }
    int Line() const { return line_; }
    int Column() const { return column_; }

private:
    TTableProblem problem_;
    int line_, column_;
};

// A reading that could have gone another way.
enum class TReadingNote {
    DecimalComma,  // a cell such as 10,20 read as one number, the comma being the decimal separator
    GuessedHeader,  // the first row taken as a header, though a cell of it starts as a number does
};
struct TTableNote {
    TReadingNote kind;
    int line;          // from 1
    std::string cell;  // the cell that makes the reading doubtful, as written
};

enum class TDelimiter { Guess, Comma, Semicolon, Tab, Blank };
enum class THeader { Guess, Yes, No };

struct TTableFormat {
    char decimal = '.';  // the locale's; with the comma as the delimiter it is '.' instead
    TDelimiter delimiter = TDelimiter::Guess;
    THeader header = THeader::Guess;
};

struct TCountTable {
    int rows = 0, columns = 0;
    std::vector<long double> counts;         // row by row
    std::vector<std::string> row_labels;     // one per row, or none
    std::vector<std::string> column_labels;  // one per column, or none
    std::vector<int> lines;                  // each row's line in the text
    int first_column = 1;                    // the text column of the first count (2 after labels)
    std::vector<TTableNote> notes;           // readings that could have gone another way

    long double At(int row, int column) const {
        return counts[static_cast<std::size_t>(row) * columns + column];
    }
};

// The table in text; at least one row and one column (a single cell is refused later, by the
// test that needs more). Memory: the counts, and a label per row; not the cells' texts.
TCountTable ReadCountTable(std::string_view text, const TTableFormat& format);
inline TCountTable ReadCountTable(std::string_view text, char separator) {
    return ReadCountTable(text, TTableFormat{separator});
}

// The table from a grid's cells (every row as long), without labels; its lines are the rows.
TCountTable CountTableFromCells(const std::vector<std::vector<std::string>>& cells, char separator);

// K tables separated by blank lines (a run of blank lines or comment-only lines ends a table),
// each read by ReadCountTable's rules (its own header and labels); their lines are the text's.
std::vector<TCountTable> ReadStrata(std::string_view text, const TTableFormat& format);

// A list of expected proportions or counts, "1,2,3" or "1;2;3" or "1 2 3" (commas not where
// they are the decimal separator): each a number ≥ 0.
std::vector<long double> ReadProportions(std::string_view text, char separator);

}  // namespace chi2
