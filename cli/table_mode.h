// chi2calc-cli --test: a chi-square test from a table of counts in a file or on standard input.
//
// Reads the whole table (Ctrl-C while waiting for it ends the program by SIGINT), runs the test
// and writes its report (table_report.h); a reading of the table that could have gone another way
// is a warning on standard error, with the option that chooses the other. Exit 0 for a test
// computed, 1 for a table refused (the message names its place), 74 for a read or write error;
// memory that cannot be had is left to the caller (71).
#pragma once

#include <string>

#include "interrupt.h"
#include "contingency.h"

namespace chi2::cli {

struct TTestModeOptions {
    TTestOptions test;
    std::string expected_text;  // --expected as given, read in the locale's format
    bool has_expected = false;
    bool verbose = false;
    bool json = false;
    TTableFormat format;  // the delimiter and header chosen (the decimal separator aside)
    std::string file;     // empty: standard input
};

int RunTestMode(const TTestModeOptions& options, char separator, TInterruptWatch& interrupts);

}  // namespace chi2::cli
