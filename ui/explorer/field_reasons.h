// Why a field of the distribution window is refused, in the window's language: in English the
// very words the command line writes for the same text (FieldProblemText), translated by Qt
// Linguist (context "chi2::FieldReasons").
#pragma once

#include <QString>

#include "number_field.h"

namespace chi2 {

// The reason for the field of that name ("df", "x", "α"…); empty for None. Numbers in it are
// written with the separator given.
QString FieldReason(TFieldProblem problem, const QString& name, char separator);

}  // namespace chi2
