/*
 * Runs one table test from input to exit status: the text is read whole, the options' numbers and
 * the tables are parsed, the test runs through RunWatched, and the finished report goes to
 * standard output. RunTestMode turns ETableError and ENoConvergence into a message and a status.
 * The worker and the waiting thread share done, guarded by a mutex, and failure, which is read
 * only after the join; Ctrl-C reaches the computation through the TWorkControl.
 */
#include "table_mode.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "count_table.h"
#include "number_field.h"
#include "outcome.h"
#include "output.h"
#include "stratified_test.h"
#include "table_report.h"
#include "chi2/errors.h"

namespace chi2::cli {

namespace {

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

// The scores of --scores: numbers of any sign, separated as proportions are.
std::vector<long double> ReadScores(const std::string& text, char separator) {
    // With '.' as the separator "1, 2;3" gives 1, 2 and 3; with ',' a comma belongs to the number,
    // so "0,5;1" gives 0.5 and 1.
    std::vector<long double> scores;
    std::string cell;
    int place = 0;
    auto take = [&] {
        // An empty cell is refused, not skipped: "1;;3" fails as score 2. The place counts from 1,
        // for the message.
        ++place;
        long double value = 0;
        if (cell.empty() ||
            TNumberField(separator).TakeAll(cell).Read(&value) != TFieldProblem::None)
            throw ETableError(TTableProblem::ScoreCount, 0, 0,
                              "score " + std::to_string(place) + ": not a number: '" + cell + "'");
        scores.push_back(value);
        cell.clear();
    };
    for (char c : text) {
        if (c == ';' || c == '\t' || (c == ',' && separator != ',')) {
            take();
        } else if (c == ' ') {
            // The first space of a run ends the cell; the next ones find it empty and do nothing.
            if (!cell.empty()) take();
        } else {
            cell += c;
        }
    }
    // The last cell has no separator after it. "1;2;" ends with nothing left to take, while an
    // empty text has no score yet and is made to fail as score 1.
    if (!cell.empty() || scores.empty()) take();
    return scores;
}

// The test run on a thread of its own while this one waits for it, for Ctrl-C and a progress
// line on a terminal; on this thread when no other can be had.
template <class F>
void RunWatched(F&& test, TWorkControl& control, TInterruptWatch& interrupts) {
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // The action holds a reference to control, which is why it is removed again below while
    // control still exists.
    interrupts.SetAction([&control] { control.Cancel(); });
    try {
        std::thread worker([&] {
            try {
                test();
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it is kept
                // and rethrown on the calling thread, where the handlers are.
                failure = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
            finished.notify_all();
        });
        const bool terminal = isatty(STDERR_FILENO);
        bool shown = false;
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(mutex);
        // Wakes every 100 ms for the progress line; the test of done also covers a worker that
        // finishes before the wait begins.
        while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; })) {
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (terminal && elapsed >= 0.5 && control.expected.load() > 0) {
                char text[64];
                std::snprintf(text, sizeof text, "\r%5.1f%%  elapsed %.0f s   ",
                              control.Fraction() * 100, elapsed);
                WriteAll(STDERR_FILENO, text);
                shown = true;
            }
        }
        lock.unlock();
        worker.join();
        if (shown) WriteAll(STDERR_FILENO, "\r\033[K");
    } catch (const std::system_error&) {
        failure = nullptr;
        test();  // no thread to be had: here
    }
    interrupts.SetAction(nullptr);
    // Looked at before failure: a cancelled test may have thrown, and Ctrl-C must end the program
    // by SIGINT rather than be reported as an error.
    if (interrupts.Interrupted()) interrupts.Die();
    if (failure) std::rethrow_exception(failure);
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
    // close may overwrite errno, so the read's reason is kept first.
    const int error = errno;
    if (fd != STDIN_FILENO) close(fd);
    if (!read) {
        ReportIoError(options.file.empty() ? "standard input" : options.file.c_str(), error);
        return kExitIoError;
    }

    TTestOptions test = options.test;
    test.keep_cells = options.verbose || options.json;
    // Each option's text is parsed under a handler of its own so that the message names the option
    // instead of the file.
    try {
        if (options.has_expected) test.expected = ReadProportions(options.expected_text, separator);
    } catch (const ETableError& error) {
        Diagnose("--expected: " + error.Message());
        return kExitRefused;
    }
    try {
        if (options.has_scores) test.scores = ReadScores(options.scores_text, separator);
    } catch (const ETableError& error) {
        Diagnose("--scores: " + error.Message());
        return kExitRefused;
    }
    std::string report;
    try {
        TTableFormat format = options.format;
        format.decimal = separator;
        std::vector<TCountTable> tables;
        if (test.design == TTestDesign::Strata)
            tables = ReadStrata(text, format);
        else
            tables.push_back(ReadCountTable(text, format));
        // clear() would keep the capacity; the swap hands the buffer to a temporary that frees it.
        std::string().swap(text);  // its memory back before the test's
        for (const TCountTable& table : tables)
            for (const TTableNote& note : table.notes) Diagnose("warning: " + NoteText(note));
        TWorkControl control;
        control.threads = options.threads;
        TTestResult result;
        RunWatched(
            [&] {
                result = test.design == TTestDesign::Strata
                             ? RunStratifiedTest(tables, test)
                             : RunTableTest(tables.front(), test, &control);
            },
            control, interrupts);
        report = options.json ? TestReportJson(tables.front(), result)
                              : TestReportText(tables.front(), result, separator, options.verbose);
    } catch (const ETableError& error) {
        Diagnose(source + error.Message());
        return kExitRefused;
    } catch (const ENoConvergence& error) {
        Diagnose(error.Message());
        return kExitComputationError;
    }
    // Nothing is written to standard output before this point, so a refused table or a failed test
    // leaves it empty.
    if (!WriteAll(STDOUT_FILENO, report, &interrupts)) {
        if (interrupts.Interrupted()) interrupts.Die();
        ReportIoError("write error", errno);
        return kExitIoError;
    }
    return kExitResult;
}

}  // namespace chi2::cli
