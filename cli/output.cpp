/*
 * Moves bytes through raw descriptors with poll, read and write, and builds the diagnostic lines
 * that go out the same way. ReadAll, and WriteAll when given a watch, wait in short steps so that
 * they can look for Ctrl-C in between; on failure they return false and leave the reason in errno.
 * The diagnostics end in WriteAll on standard error, without a watch and with its result ignored.
 */
#include "output.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "number_writing.h"

namespace chi2::cli {

bool ReadAll(int fd, std::string* text, TInterruptWatch& interrupts) {
    char buffer[65536];
    while (true) {
        pollfd ready{fd, POLLIN, 0};
        const int n = poll(&ready, 1, 100);
        if (interrupts.Interrupted()) interrupts.Die();
        if (n < 0 && errno != EINTR) return false;
        // A timeout (0) or a poll broken off by a signal only goes round again; a hang-up counts
        // as ready, so read then gets to report the end with 0.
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

bool WriteAll(int fd, std::string_view text, const TInterruptWatch* interrupts) {
    while (!text.empty()) {
        std::size_t size = text.size();
        if (interrupts) {
            pollfd ready{fd, POLLOUT, 0};
            const int n = poll(&ready, 1, 100);
            if (n < 0 && errno != EINTR) return false;
            if (n <= 0) {
                if (interrupts->Interrupted()) {
                    errno = EINTR;
                    return false;
                }
                continue;
            }
            // After POLLOUT a pipe takes up to PIPE_BUF bytes without blocking; a larger write
            // could hang beyond the watch's reach.
            size = std::min<std::size_t>(size, PIPE_BUF);
        }
        const ssize_t n = write(fd, text.data(), size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part: 4096 of 10000 bytes leave 5904 for the next round.
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

namespace {

std::string Decimal(TCount n) {
    std::string digits;
    // The body runs at least once so that 0 gives "0"; 407 puts 7, then 0, then 4 at the front.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
        n /= 10;
    } while (n != 0);
    return digits;
}

}  // namespace

std::string CountsLine(const TIntegrationStats& s) {
    if (s.unbounded) {
        // Where the plain order would never end, its counts are no numbers; say where it stalls.
        return "rules=unbounded steps=unbounded pieces=unbounded depth=unbounded (pieces of "
               "width ≥ 1 that cannot be halved from " +
               FormatGeneral(s.unbounded_from, 2, '.') + " on)";
    }
    return "rules=" + Decimal(s.rules) + " steps=" + Decimal(s.steps) +
           " pieces=" + Decimal(s.pieces) + " depth=" + std::to_string(s.depth);
}

void Diagnose(std::string_view text) {
    std::string line = "chi2calc-cli: ";
    line += text;
    line += '\n';
    WriteAll(STDERR_FILENO, line);  // nowhere left to report a failure of this one
}

// The literal goes to WriteAll as a view; Diagnose would build a std::string, which may need
// memory.
void DiagnoseOutOfMemory() { WriteAll(STDERR_FILENO, "chi2calc-cli: out of memory\n"); }

void ReportIoError(const char* what, int error) {
    Diagnose(std::string(what) + ": " + std::strerror(error));
}

void DiagnoseRounded(long long lines) {
    if (lines == 1) {
        Diagnose(
            "note: the value printed is rounded to 0 or 1 and is not exactly so; --log10 "
            "prints its logarithm");
    } else {
        Diagnose("note: " + std::to_string(lines) +
                 " lines print a value rounded to 0 or 1 that is not exactly so; --log10 prints "
                 "their logarithms");
    }
}

}  // namespace chi2::cli
