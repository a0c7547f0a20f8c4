// The distribution window refuses a field in the command line's words: for every problem, its
// English reason is FieldProblemText's, with the numbers in the locale's format.
#include <string>

#include <gtest/gtest.h>

#include "field_reasons.h"
#include "number_field.h"

namespace chi2 {
namespace {

TEST(FieldReasons, EnglishIsTheCommandLinesText) {
    using P = TFieldProblem;
    for (P problem : {P::None, P::Empty, P::NotANumber, P::TooLarge, P::DfNotPositive,
                      P::DfTooSmall, P::DfTooLarge, P::NotAProbability, P::NotNegative,
                      P::NotAboveA, P::NcpNegative, P::NcpTooLarge}) {
        for (const char* name : {"df", "x", "α"}) {
            EXPECT_EQ(FieldReason(problem, QString::fromUtf8(name), '.').toStdString(),
                      FieldProblemText(problem, name))
                << static_cast<int>(problem);
        }
    }
    EXPECT_EQ(FieldReason(P::DfTooSmall, "df", ',').toStdString(), "df must be at least 1E-4900");
}

}  // namespace
}  // namespace chi2
