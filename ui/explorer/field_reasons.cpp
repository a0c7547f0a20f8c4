/*
 * Turns a field's problem into one translated sentence, filling in the field's name or the limit
 * it broke.
 */
#include "field_reasons.h"

#include <QCoreApplication>

#include "chi2/constants.h"
#include "chi2/noncentral.h"
#include "number_writing.h"
#include "widget_helpers.h"

namespace chi2 {

// The English source texts are FieldProblemText's, word for word; window_test holds them to it.
QString FieldReason(TFieldProblem problem, const QString& name, char separator) {
    // Context and text are written out as literals in each call because Qt Linguist's tools
    // collect them from the source; a text passed in a variable would not be found. The switch has
    // no default, so a compiler that checks enum switches can point out a new problem without a
    // text.
    switch (problem) {
    case TFieldProblem::None: return {};
    case TFieldProblem::Empty:
        return QCoreApplication::translate("chi2::FieldReasons", "%1 is empty").arg(name);
    case TFieldProblem::NotANumber:
        return QCoreApplication::translate("chi2::FieldReasons", "%1 is not a number").arg(name);
    case TFieldProblem::TooLarge:
        // Name and number go into one arg call, which replaces both markers in a single pass, so a
        // percent sign in the name is not taken for a marker.
        return QCoreApplication::translate("chi2::FieldReasons",
                                           "%1 is beyond the largest number, %2")
            .arg(name, Text(FormatNumber(kLargestExtended, separator, 3)));
    case TFieldProblem::DfNotPositive:
        // The df texts name the field themselves and ignore the name passed in.
        return QCoreApplication::translate("chi2::FieldReasons", "df must be greater than 0");
    case TFieldProblem::DfTooSmall:
        return QCoreApplication::translate("chi2::FieldReasons", "df must be at least %1")
            .arg(Text(FormatNumber(kSmallestDf, separator)));
    case TFieldProblem::DfTooLarge:
        return QCoreApplication::translate("chi2::FieldReasons", "df must be at most %1")
            .arg(Text(FormatNumber(kLargestDf, separator)));
    case TFieldProblem::NotAProbability:
        return QCoreApplication::translate("chi2::FieldReasons",
                                           "%1 must be greater than 0 and less than 1")
            .arg(name);
    case TFieldProblem::NotNegative:
        return QCoreApplication::translate("chi2::FieldReasons", "%1 must be less than 0")
            .arg(name);
    case TFieldProblem::NotAboveA:
        return QCoreApplication::translate("chi2::FieldReasons", "b must be greater than a");
    case TFieldProblem::NcpNegative:
        return QCoreApplication::translate("chi2::FieldReasons", "%1 must be 0 or more").arg(name);
    case TFieldProblem::NcpTooLarge:
        return QCoreApplication::translate("chi2::FieldReasons", "%1 must be at most %2")
            .arg(name, Text(FormatNumber(kLargestNoncentrality, separator)));
    }
    // Reached only by a value that none of the cases lists; it then reads like None.
    return {};
}

}  // namespace chi2
