// chi2calc-cli --test: a test from a table of counts (or, with --strata, from tables separated by
// blank lines) in a file or on standard input.
//
// Reads the whole table (Ctrl-C while waiting for it ends the program by SIGINT), runs the test
// (a long one, a simulation or a large Fisher test, on a thread of its own, so that Ctrl-C
// cancels it at once and a terminal sees its progress) and writes its report (table_report.h); a
// reading of the table that could have gone another way is a warning on standard error, with the
// option that chooses the other. Exit 0 for a test computed, 1 for a table refused (the message
// names its place), 74 for a read or write error; memory that cannot be had is left to the caller
// (71).
#pragma once

#include <string>

#include "interrupt.h"
#include "contingency.h"

namespace chi2::cli {

struct TTestModeOptions {
    TTestOptions test;
    std::string expected_text;  // --expected as given, read in the locale's format
    bool has_expected = false;
    std::string scores_text;  // --scores as given
    bool has_scores = false;
    bool verbose = false;
    unsigned threads = 0;  // a simulation's: 0 every core
    bool json = false;
    TTableFormat format;  // the delimiter and header chosen (the decimal separator aside)
    std::string file;     // empty: standard input
};

int RunTestMode(const TTestModeOptions& options, char separator, TInterruptWatch& interrupts);

}  // namespace chi2::cli
