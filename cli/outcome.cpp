#include "outcome.h"

#include <new>

#include "errors.h"

namespace chi2::cli {

int TOutcome::Status() const {
    switch (kind) {
    case Result:
        return kExitResult;
    case Refused:
        return kExitRefused;
    case OutOfMemory:
        return kExitOutOfMemory;
    case Error:
    case Cancelled:
        break;
    }
    return kExitComputationError;
}

TOutcome Refusal() { return {TOutcome::Refused, RejectionMessage}; }

TOutcome Answer(const TCalcInput& input, TQuestion question, char separator,
                TIntegrationStats* stats, TIntegrationControl* control) {
    try {
        return {TOutcome::Result, AnswerLine(input, question, separator, stats, control)};
    } catch (const ECancelled&) {
        return {TOutcome::Cancelled, {}};
    } catch (const Exception& e) {
        return {TOutcome::Error, ErrorDisplayText(e.Message())};
    } catch (const std::bad_alloc&) {
        return {TOutcome::OutOfMemory, {}};  // the message is written without memory of its own
    }
}

}  // namespace chi2::cli
