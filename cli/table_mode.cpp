#include "table_mode.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "count_table.h"
#include "outcome.h"
#include "output.h"
#include "table_report.h"

namespace chi2::cli {

namespace {

// All of fd's text; false with errno on a read error. Waits in steps of 100 ms so that Ctrl-C
// ends a wait for a terminal or a pipe that sends nothing.
bool ReadAll(int fd, std::string* text, TInterruptWatch& interrupts) {
    char buffer[65536];
    while (true) {
        pollfd ready{fd, POLLIN, 0};
        const int n = poll(&ready, 1, 100);
        if (interrupts.Interrupted()) interrupts.Die();
        if (n < 0 && errno != EINTR) return false;
        if (n <= 0) continue;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        if (got == 0) return true;
        text->append(buffer, static_cast<std::size_t>(got));
    }
}

// A note on the reading, with the option that reads the table the other way.
std::string NoteText(const TTableNote& note) {
    const std::string cell = "'" + note.cell + "'";
    switch (note.kind) {
    case TReadingNote::DecimalComma:
        return "line " + std::to_string(note.line) + ": " + cell +
               " read as one number, the comma being the decimal separator; --delimiter , reads "
               "commas as separators between cells";
    case TReadingNote::GuessedHeader:
        return "line " + std::to_string(note.line) + " read as a header, as " + cell +
               " is not a number; --no-header reads it as counts";
    }
    return {};
}

}  // namespace

int RunTestMode(const TTestModeOptions& options, char separator, TInterruptWatch& interrupts) {
    const std::string source = options.file.empty() ? std::string() : options.file + ": ";
    std::string text;
    int fd = STDIN_FILENO;
    if (!options.file.empty()) {
        fd = open(options.file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            ReportIoError(options.file.c_str(), errno);
            return kExitIoError;
        }
    }
    const bool read = ReadAll(fd, &text, interrupts);
    const int error = errno;
    if (fd != STDIN_FILENO) close(fd);
    if (!read) {
        ReportIoError(options.file.empty() ? "standard input" : options.file.c_str(), error);
        return kExitIoError;
    }

    TTestOptions test = options.test;
    test.keep_cells = options.verbose || options.json;
    try {
        if (options.has_expected) test.expected = ReadProportions(options.expected_text, separator);
    } catch (const ETableError& error) {
        Diagnose("--expected: " + error.Message());
        return kExitRefused;
    }
    std::string report;
    try {
        TTableFormat format = options.format;
        format.decimal = separator;
        const TCountTable table = ReadCountTable(text, format);
        std::string().swap(text);  // its memory back before the test's
        for (const TTableNote& note : table.notes) Diagnose("warning: " + NoteText(note));
        const TTestResult result = RunTableTest(table, test);
        report = options.json ? TestReportJson(table, result)
                              : TestReportText(table, result, separator, options.verbose);
    } catch (const ETableError& error) {
        Diagnose(source + error.Message());
        return kExitRefused;
    }
    if (!WriteAll(STDOUT_FILENO, report, &interrupts)) {
        if (interrupts.Interrupted()) interrupts.Die();
        ReportIoError("write error", errno);
        return kExitIoError;
    }
    return kExitResult;
}

}  // namespace chi2::cli
