/*
 * Folds the ways a question can end into one TOutcome, from which a caller can read both the text
 * to print and the exit status. Answer runs the computation and translates its exceptions into
 * kinds; Refusal covers input turned away before any computation; Status maps the kind to a
 * number.
 */
#include "outcome.h"

#include <new>

#include "chi2/errors.h"

namespace chi2::cli {

int TOutcome::Status() const {
    switch (kind) {
    case Result: return kExitResult;
    case Refused: return kExitRefused;
    case OutOfMemory: return kExitOutOfMemory;
    // Neither kind has a status of its own here, so both leave the switch and share
    // kExitComputationError, 2.
    case Error:
    case Cancelled: break;
    }
    return kExitComputationError;
}

namespace {

TOutcome Make(TOutcome::Kind kind, std::string text = {}) {
    TOutcome outcome;
    outcome.kind = kind;
    outcome.text = std::move(text);
    return outcome;
}

}  // namespace

TOutcome Refusal(const std::string& reason) {
    TOutcome outcome = Make(TOutcome::Refused, RejectionMessage);
    outcome.reason = reason;
    return outcome;
}

TOutcome Answer(const TQuestionInput& input, const TRequest& request, char separator,
                TIntegrationStats* stats, TIntegrationControl* control, bool method_line) {
    // Worked out before the try because the result and the error path both need it; a LowerTail
    // question or a requested integration leaves method empty.
    const bool closed =
        method_line && !request.integrate && request.question != TQuestion::LowerTail;
    try {
        TAnswer answer = AnswerQuestion(input, request, separator, stats, control);
        TOutcome outcome = Make(TOutcome::Result, std::move(answer.line));
        outcome.rounded = answer.rounded;
        if (closed) outcome.method = MethodLine(answer.method);
        return outcome;
    } catch (const ECancelled&) {
        return Make(TOutcome::Cancelled);
    } catch (const Exception& e) {
        TOutcome outcome = Make(TOutcome::Error, ErrorDisplayText(e.Message()));
        if (closed) outcome.method = "method: none, no answer";  // not integration counts
        return outcome;
    } catch (const std::bad_alloc&) {
        return Make(TOutcome::OutOfMemory);  // the message is written without memory of its own
    }
}

}  // namespace chi2::cli
