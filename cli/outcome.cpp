#include "outcome.h"

#include "errors.h"

namespace chi2::cli {

int TOutcome::Status() const {
    switch (kind) {
    case Result:
        return kExitResult;
    case Refused:
        return kExitRefused;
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
    }
}

}  // namespace chi2::cli
