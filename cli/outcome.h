// What became of one command line's question, and the exit status that says so.
//
//   result          the answer's line on standard output                   exit 0
//   refused         the calculator's one rejection text (for the options    exit 1
//                   beyond it also the reason, in English)
//   error           the computation's error, as the error display shows it  exit 2
//   out of memory   "out of memory": not even the sequential order could    exit 71
//                   get the memory it needs (sysexits' EX_OSERR)
//   cancelled       Ctrl-C: no line; the program ends by SIGINT
//
// Besides: 64 for wrong usage, 74 (sysexits' EX_IOERR) for a read or write error. A batch run
// exits with the worst status of its lines: the statuses of the outcomes rise with their
// severity, so the worst is the largest.
#pragma once

#include <string>

#include "question.h"

namespace chi2::cli {

inline constexpr int kExitResult = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitComputationError = 2;
inline constexpr int kExitUsage = 64;
inline constexpr int kExitOutOfMemory = 71;
inline constexpr int kExitIoError = 74;

struct TOutcome {
    enum Kind { Result, Refused, Error, OutOfMemory, Cancelled };
    Kind kind = Result;
    std::string text;    // Result: the answer's line; Refused, Error: the message; Cancelled: none
    std::string reason;  // Refused: what is wrong, where the input stage says (else empty)
    bool rounded = false;  // Result: a probability printed as 0 or 1 without being so
    std::string method;    // Result of a closed form: its --stats line

    // kExitResult, kExitRefused, kExitComputationError or kExitOutOfMemory. Cancelled has none,
    // the program dying
    // by SIGINT; should it be asked all the same, it is a computation that did not end well.
    int Status() const;
};

// The outcome of input that the input stage refused, for the reason it gave.
TOutcome Refusal(const std::string& reason = {});

// The answer to a checked question, or the error or cancellation that ended its computation.
// The counts go to stats however it ends; the method line is made where asked (method_line).
TOutcome Answer(const TQuestionInput& input, const TRequest& request, char separator,
                TIntegrationStats* stats, TIntegrationControl* control, bool method_line = true);

}  // namespace chi2::cli
