// Checked output for the command line: every byte written or an error reported.
//
// Writes go straight to the file descriptor, retried after interruptions and partial writes.
// A failure (a full disk, a closed descriptor, a pipe whose reader has gone while SIGPIPE is
// ignored) is an error with the system's reason, never a silent loss.
#pragma once

#include <string>
#include <string_view>

#include "chi2/integrand.h"
#include "interrupt.h"

namespace chi2::cli {

// Writes all of text to fd; false with errno set on failure. Given the interrupt watch, it
// writes only what the descriptor takes at once (it waits with poll(2), in pieces of at most
// PIPE_BUF bytes), and once Ctrl-C has come it gives up on output that stays blocked for
// 100 ms (false, errno EINTR): a reader that never reads cannot keep the program alive.
bool WriteAll(int fd, std::string_view text, const TInterruptWatch* interrupts = nullptr);

// All of fd's text; false with errno on a read error. Waits in steps of 100 ms so that Ctrl-C
// ends a wait for a terminal or a pipe that sends nothing.
bool ReadAll(int fd, std::string* text, TInterruptWatch& interrupts);

// The --stats line for a calculation's counts, without its newline: exact decimal numbers, or
// "unbounded" with the magnitude from which the plain order would never end.
std::string CountsLine(const TIntegrationStats& counts);

// "chi2calc-cli: <what>: <reason>" on standard error, for errno.
void ReportIoError(const char* what, int error);

// A diagnostic line on standard error: "chi2calc-cli: <text>".
void Diagnose(std::string_view text);

// The note that `lines` printed values read 0 or 1 only by rounding, pointing to --log10.
void DiagnoseRounded(long long lines);

// "chi2calc-cli: out of memory" on standard error, without allocating anything.
void DiagnoseOutOfMemory();

}  // namespace chi2::cli
