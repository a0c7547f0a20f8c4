// The table reader: its shapes (headers, labels, separators, quotes), the places its errors
// name, the readings it notes and the formats that choose them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "count_table.h"

namespace {

using chi2::ReadCountTable;
using chi2::TCountTable;

// One input text and the table expected from it. The initialisers in the list below are
// positional, so a new field has to be added to every case in the same order.
struct TShapeCase {
    const char* text;
    // The decimal separator handed to the reader, not the cell delimiter. It decides what a comma
    // means: under ',' the text "1,5;2" is the two cells 1.5 and 2, while under '.' the text
    // "1,2," is the cells 1 and 2.
    char separator;
    int rows, columns;
    // Row by row: "1 2\n3 4\n" gives {1, 2, 3, 4}, so the length is rows times columns, with
    // labels and headers left out.
    std::vector<long double> counts;
    // An empty list demands that the reader reports no labels at all on that side, not a list of
    // blank ones.
    std::vector<std::string> row_labels, column_labels;
};

TEST(CountTable, Shapes) {
    const std::vector<TShapeCase> cases = {
        {"1 2\n3 4\n", '.', 2, 2, {1, 2, 3, 4}, {}, {}},
        {"  1\t2  \r\n3;4\n", '.', 2, 2, {1, 2, 3, 4}, {}, {}},                 // CRLF, mixed
        {"1,2,\n3,4,\n", '.', 2, 2, {1, 2, 3, 4}, {}, {}},                      // trailing commas
        {"# counts\n\n1 2 # first\n\n3 4\n", '.', 2, 2, {1, 2, 3, 4}, {}, {}},  // comments, blanks
        {"Yes No\n1 2\n3 4\n", '.', 2, 2, {1, 2, 3, 4}, {}, {"Yes", "No"}},
        {"\tYes\tNo\nA\t1\t2\nB\t3\t4\n", '.', 2, 2, {1, 2, 3, 4}, {"A", "B"}, {"Yes", "No"}},
        {"Yes No\nA 1 2\nB 3 4\n", '.', 2, 2, {1, 2, 3, 4}, {"A", "B"}, {"Yes", "No"}},  // no
                                                                                         // corner
        {"\"\",\"Not improved\",\"Improved, a lot\"\n\"Group \"\"A\"\"\",1,2\n",
         '.',
         1,
         2,
         {1, 2},
         {"Group \"A\""},
         {"Not improved", "Improved, a lot"}},
        {"Face;Count\nA;10\nB;12\nC;15\n", '.', 3, 1, {10, 12, 15}, {"A", "B", "C"}, {"Count"}},
        {"10 12 15\n", '.', 1, 3, {10, 12, 15}, {}, {}},
        {"1,5;2\n3;4,25\n", ',', 2, 2, {1.5L, 2, 3, 4.25L}, {}, {}},  // decimal commas
        {"1.5e1 0.25\n1E2 +3\n", '.', 2, 2, {15, 0.25L, 100, 3}, {}, {}},
        {"Face Count\n1 10\n2 12\n", '.', 2, 2, {1, 10, 2, 12}, {}, {"Face", "Count"}},  // numbers
                                                                                         // count
        // R's write.csv numbers its rows under an empty corner: they are labels
        {"\"\",\"V1\",\"V2\"\n\"1\",10,20\n\"2\",30,40\n",
         '.',
         2,
         2,
         {10, 20, 30, 40},
         {"1", "2"},
         {"V1", "V2"}},
        {"\xEF\xBB\xBFx,1,2\ny,3,4\n", '.', 2, 2, {1, 2, 3, 4}, {"x", "y"}, {}},  // a byte order
                                                                                  // mark
        {"10 20\r30 40\r", '.', 2, 2, {10, 20, 30, 40}, {}, {}},  // CR alone ends lines
    };
    for (const TShapeCase& c : cases) {
        // Names the input in any failure below, since the checks themselves would show only the
        // differing values.
        SCOPED_TRACE(c.text);
        const TCountTable table = ReadCountTable(c.text, c.separator);
        EXPECT_EQ(table.rows, c.rows);
        EXPECT_EQ(table.columns, c.columns);
        // Compared exactly, without a tolerance, so a fractional expectation must be the long
        // double nearest to the decimal text.
        EXPECT_EQ(table.counts, c.counts);
        EXPECT_EQ(table.row_labels, c.row_labels);
        EXPECT_EQ(table.column_labels, c.column_labels);
    }
}

TEST(CountTable, ErrorsNameTheirPlace) {
    const struct {
        const char* text;
        int line, column;
    } cases[] = {
        {"1 2\n3 -4\n", 2, 2}, {"\n\n1 2\n3 x\n", 4, 2}, {"1 2\n3\n", 2, 2},   {"A,1,,2\n", 1, 3},
        {"1 \"2\n", 1, 2},     {"\"a\"b 1\n", 1, 1},     {"a b\nc d\n", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ReadCountTable(c.text, '.');
            // Reached only when the reader returns normally. An exception of another type is not
            // caught here and fails the whole test.
            ADD_FAILURE() << "no error";
        } catch (const chi2::ETableError& error) {
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Column(), c.column);
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test: the message must open with the place, and the wording after it is left
            // free.
            EXPECT_EQ(error.Message().rfind("line " + std::to_string(c.line) + ", column " +
                                                std::to_string(c.column) + ": ",
                                            0),
                      0u)
                << error.Message();
        }
    }
}

// Readings that could have gone another way carry a note, and a chosen delimiter or header
// reads the table the other way.
TEST(CountTable, DoubtfulReadingsAreNotedAndCanBeChosen) {
    using chi2::TDelimiter;
    using chi2::THeader;
    using chi2::TReadingNote;
    const struct {
        const char* text;
        // In order: the decimal separator, the cell delimiter, and whether the first row is a
        // header.
        chi2::TTableFormat format;
        int rows, columns;
        std::vector<long double> counts;
        // The kinds of note in the order they are given. An empty list is a check too: it demands
        // that a reading without doubt carries no note.
        std::vector<TReadingNote> notes;
    } cases[] = {
        // a comma CSV under a decimal-comma locale: one column of 10.2, 30.4, 50.6
        {"10,20\n30,40\n50,60\n",
         {',', TDelimiter::Guess, THeader::Guess},
         3,
         1,
         {10.2L, 30.4L, 50.6L},
         {TReadingNote::DecimalComma}},
        {"10,20\n30,40\n50,60\n",
         {',', TDelimiter::Comma, THeader::Guess},
         3,
         2,
         {10, 20, 30, 40, 50, 60},
         {}},
        {"1.5,2\n3,4\n",
         {',', TDelimiter::Comma, THeader::Guess},
         2,
         2,
         {1.5L, 2, 3, 4},
         {}},  // then '.'
        {"1,5;2\n3;4\n",
         {',', TDelimiter::Guess, THeader::Guess},
         2,
         2,
         {1.5L, 2, 3, 4},
         {}},  // semicolons: sure
        // one delimiter chosen, the others are text: "1;2" and "1 2" become labels
        {"1;2 3\n4;5 6\n", {'.', TDelimiter::Blank, THeader::Guess}, 2, 1, {3, 6}, {}},
        {"1 2\t3\n4 5\t6\n", {'.', TDelimiter::Tab, THeader::Guess}, 2, 1, {3, 6}, {}},
        // a typo in the first row of a single column becomes a header, and says so
        {"1O\n10\n20\n30\n",
         {'.', TDelimiter::Guess, THeader::Guess},
         3,
         1,
         {10, 20, 30},
         {TReadingNote::GuessedHeader}},
        {"Count\n10\n20\n", {'.', TDelimiter::Guess, THeader::Guess}, 2, 1, {10, 20}, {}},
        {"2019 2020\n10 20\n30 40\n",
         {'.', TDelimiter::Guess, THeader::Yes},
         2,
         2,
         {10, 20, 30, 40},
         {}},
        {"2019 2020\n10 20\n30 40\n",
         {'.', TDelimiter::Guess, THeader::Guess},
         3,
         2,
         {2019, 2020, 10, 20, 30, 40},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TCountTable table = ReadCountTable(c.text, c.format);
        EXPECT_EQ(table.rows, c.rows);
        EXPECT_EQ(table.columns, c.columns);
        // Exact again, which is why 10.2 is written with the L suffix: the double 10.2 widened to
        // long double is a different number.
        EXPECT_EQ(table.counts, c.counts);
        std::vector<TReadingNote> notes;
        for (const chi2::TTableNote& note : table.notes) notes.push_back(note.kind);
        EXPECT_EQ(notes, c.notes);
    }
    // The note also carries the cell that caused the guess, here the digit 1 followed by a letter
    // O.
    EXPECT_EQ(
        ReadCountTable("1O\n10\n", {'.', TDelimiter::Guess, THeader::Guess}).notes.front().cell,
        "1O");
    // The same text with the header ruled out: the first row must then hold counts, so the guess
    // turns into an error at that cell.
    try {
        ReadCountTable("1O\n10\n", {'.', TDelimiter::Guess, THeader::No});
        ADD_FAILURE() << "no error";
    } catch (const chi2::ETableError& error) {
        EXPECT_EQ(error.Message(), "line 1, column 1: not a number: '1O'");
    }
}

// What a cell or a file holds, said as what it is.
TEST(CountTable, NumbersAndTextsAsTheyAre) {
    // "." is a missing value, "1e" a number cut short: no counts. −0 is 0.
    for (const char* text : {".,2\n3,4\n", "1e,2\n3,4\n", "1E-,2\n3,4\n", "+.,2\n3,4\n"}) {
        SCOPED_TRACE(text);
        try {
            ReadCountTable(text, '.');
            ADD_FAILURE() << "no error";
        } catch (const chi2::ETableError& error) {
            // Kind and column together show that the first cell was refused as a number, not
            // accepted as a row label in front of the 2.
            EXPECT_EQ(error.Problem(), chi2::TTableProblem::NotANumber);
            EXPECT_EQ(error.Column(), 1);
        }
    }
    const TCountTable zero = ReadCountTable("-0 2\n3 4\n", '.');
    EXPECT_EQ(zero.counts.front(), 0);
    // The equality above holds for −0 as well, so only the sign bit tells the two zeros apart.
    EXPECT_FALSE(std::signbit(zero.counts.front()));
    // UTF-16 with its byte order mark, either order, labels beyond ASCII kept as UTF-8
    const std::string little(
        "\xFF\xFE"
        "a\0,\0"
        "1\0,\0"
        "2\0\n\0"
        "\xE9\0,\0"
        "3\0,\0"
        "4\0\n\0",
        26);
    // The length must be given, as the text is full of NUL bytes and would otherwise end at the
    // first: 2 bytes of mark and 12 characters of 2 bytes make 26. The literal is split before
    // digits because "\0" followed by 1 would be read as the single octal escape "\01".
    const std::string big(
        "\xFE\xFF"
        "\0a\0,\0"
        "1\0,\0"
        "2\0\n\0\xE9\0,\0"
        "3\0,\0"
        "4\0\n",
        26);
    for (const std::string& text : {little, big}) {
        const TCountTable table = ReadCountTable(text, '.');
        EXPECT_EQ(table.counts, (std::vector<long double>{1, 2, 3, 4}));
        // The 16-bit unit 00E9 becomes the two UTF-8 bytes C3 A9, and both byte orders must give
        // the same labels.
        EXPECT_EQ(table.row_labels, (std::vector<std::string>{"a", "\xC3\xA9"}));
    }
    const struct {
        // A std::string, not a char pointer, so that the case with NUL bytes keeps its full length
        // of 8.
        std::string text;
        chi2::TTableProblem problem;
        const char* message;
    } refused[] = {
        {std::string("1\0,\0"
                     "2\0\n\0",
                     8),
         chi2::TTableProblem::NotText,
         "line 1: a NUL byte: this is not text, or UTF-16 without its byte order mark (save the "
         "table as UTF-8)"},
        {"Yes No\n", chi2::TTableProblem::NoCounts, "line 1: a header without rows of counts"},
        {"# a comment\na,b\n", chi2::TTableProblem::NoCounts,
         "line 2: a header without rows of counts"},
        {"1e99999 1\n1 1\n", chi2::TTableProblem::OutOfRange,
         "line 1, column 1: beyond the extended range: '1e99999'"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        try {
            ReadCountTable(c.text, '.');
            ADD_FAILURE() << "no error";
        } catch (const chi2::ETableError& error) {
            EXPECT_EQ(error.Problem(), c.problem);
            // The whole message is compared here, so any change of wording in the reader has to be
            // repeated in the list above.
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}

}  // namespace
