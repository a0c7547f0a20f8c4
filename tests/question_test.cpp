// The command line's questions (question.h) through their input stage: each mode's line and
// refusals, and the mark on a probability printed as 0 or 1 without being so.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chi2/errors.h"
#include "question.h"

namespace chi2 {
namespace {

// The lines and refusals of the command line's modes, through its input stage. Critical values
// at 50 digits from Boost's gamma_q_inv in cpp_bin_float_50: 3.841458820694125958…,
// 5.991464547107981986…, 7.814727903251179955…; p-values from gamma_q at the same precision.
// The others from mpmath 1.3.0 at 40 digits (gammainc, findroot): P(X2 < 3.84; 1) =
// 0.94995647875129490, Q(3.84; 1.5) = 0.092830145429632857, f(3.84; 1) = 0.029846887483060553,
// P(1 < X2 < 2; 3) = 0.22884525243032097, log10 Q(10^6; 1) = −217150.33901199872,
// ln Q(10^6; 1) = −500007.13354763162, the lower 10^-15 quantile for 10 df 0.0052126058791211738,
// the upper 10^-5000 one for 1 df 23015.35534345032.
TEST(Question, LinesAndRefusals) {
    auto ask = [](TQuestion question, TScale scale = TScale::Plain) {
        TRequest r;
        r.question = question;
        r.scale = scale;
        return r;
    };
    struct TCase {
        TRequest request;
        std::vector<std::string> operands;
        const char* line;  // or the refusal's reason after "refused: "
    } cases[] = {
        {ask(TQuestion::UpperQuantile), {"0.05", "1"}, "     x = 3.84145882069413"},
        {ask(TQuestion::UpperQuantile), {"0.05", "2"}, "     x = 5.99146454710798"},
        {ask(TQuestion::UpperQuantile), {"0.05", "3"}, "     x = 7.81472790325118"},
        {ask(TQuestion::Quantile), {"0.95", "3"}, "     x = 7.81472790325118"},
        {ask(TQuestion::UpperQuantile),
         {"0.999999999999999", "10"},
         "     x = 0.00521260587912117"},
        {ask(TQuestion::UpperQuantile, TScale::Log10), {"-5000", "1"}, "     x = 23015.3553434503"},
        // P among the subnormal numbers or below them keeps its digits: near 0 P(X2 < x) is
        // (x/2)^a/Γ(a + 1) to far below a unit in the last place, so x = 2·(P·Γ(a + 1))^(1/a).
        {ask(TQuestion::Quantile), {"1e-4940", "4"}, "     x = 2.82842712474619E-2470"},
        {ask(TQuestion::Quantile), {"1e-4960", "10"}, "     x = 5.2103421693947E-992"},
        {ask(TQuestion::Quantile),
         {"1e-4940", "1"},
         "error: the answer lies below the smallest extended number, 3.6E-4951"},
        {ask(TQuestion::UpperTail), {"100", "50"}, "     P(X2 >= 100) = 3.45493138298486E-5"},
        {ask(TQuestion::UpperTail), {"200", "2"}, "     P(X2 >= 200) = 3.72007597602084E-44"},
        {ask(TQuestion::UpperTail), {"20000", "1"}, "     P(X2 >= 20000) = 6.40596142492173E-4346"},
        {ask(TQuestion::UpperTail), {"3.84", "1.5"}, "     P(X2 >= 3.84) = 0.0928301454296329"},
        // df far below 10^-3: P is 1 within pairs' precision, Q must not be its complement
        // (mpmath: Q = 5.221413172218691e-21, log10 P = −2.267630928431531e-45 for 10^-44 df)
        {ask(TQuestion::UpperTail), {"0.5", "1e-20"}, "     P(X2 >= 0.5) = 5.22141317221869E-21"},
        {ask(TQuestion::Lower, TScale::Log10),
         {"0.5", "1e-44"},
         "     log10 P(X2 < 0.5) = -2.26763092843153E-45"},
        {ask(TQuestion::UpperTail), {"-1", "3"}, "     P(X2 >= -1) = 1"},
        {ask(TQuestion::UpperTail), {"1000000", "1"}, "     P(X2 >= 1000000) = 0"},
        {ask(TQuestion::UpperTail, TScale::Log10),
         {"1000000", "1"},
         "     log10 P(X2 >= 1000000) = -217150.339011999"},
        {ask(TQuestion::UpperTail, TScale::Ln),
         {"1000000", "1"},
         "     ln P(X2 >= 1000000) = -500007.133547632"},
        {ask(TQuestion::Lower), {"3.84", "1"}, "     P(X2 < 3.84) = 0.949956478751295"},
        {ask(TQuestion::Lower), {"0", "1"}, "     P(X2 < 0) = 0"},
        {ask(TQuestion::Lower, TScale::Log10), {"0", "1"}, "     log10 P(X2 < 0) = -inf"},
        {ask(TQuestion::Between), {"1", "2", "3"}, "     P(1 < X2 < 2) = 0.228845252430321"},
        // the smallest subnormals, whose half rounds to 0 (mpmath: −2477763434.727349), echoed
        // as the values read: 2^-16445 and 3·2^-16445
        {ask(TQuestion::Between, TScale::Log10),
         {"3.7e-4951", "1.1e-4950", "1000000"},
         "     log10 P(3.64519953188247E-4951 < X2 < 1.09355985956474E-4950) = -2477763434.72735"},
        {ask(TQuestion::UpperTail), {"3", "1e-4901"}, "refused: df must be at least 1E-4900"},
        {ask(TQuestion::Density), {"3.84", "1"}, "     f(3.84) = 0.0298468874830606"},
        {ask(TQuestion::Density), {"0", "1"}, "     f(0) = inf"},
        {ask(TQuestion::Density), {"0", "2"}, "     f(0) = 0.5"},
        {ask(TQuestion::Quantile), {"0", "3"}, "refused: P must be greater than 0 and less than 1"},
        {ask(TQuestion::Quantile), {"1", "3"}, "refused: P must be greater than 0 and less than 1"},
        {ask(TQuestion::Quantile), {"x", "3"}, "refused: P is not a number"},
        {ask(TQuestion::Quantile, TScale::Log10),
         {"0", "3"},
         "refused: log10 P must be less than 0"},
        {ask(TQuestion::Quantile, TScale::Ln), {"nan", "3"}, "refused: ln P is not a number"},
        {ask(TQuestion::UpperTail), {"3.84", "0"}, "refused: df must be greater than 0"},
        {ask(TQuestion::UpperTail), {"3.84", "-1"}, "refused: df must be greater than 0"},
        {ask(TQuestion::UpperTail), {"3.84", "3e9"}, "refused: df must be at most 2147483647"},
        {ask(TQuestion::UpperTail), {"3.84", ""}, "refused: df is not a number"},
        {ask(TQuestion::UpperTail),
         {"9E4999", "1"},
         "refused: x is beyond the largest number, 1.19E4932"},
        {ask(TQuestion::Between), {"2", "1", "3"}, "refused: b must be greater than a"},
        {ask(TQuestion::Between), {"2", "2", "3"}, "refused: b must be greater than a"},
        {ask(TQuestion::Between), {"1", "2"}, "refused: 2 fields, 3 expected"},
        {ask(TQuestion::LowerTail), {"0", "1"}, "refused: "},  // the calculator's own rejection
    };
    for (const TCase& c : cases) {
        const TChecked checked = ReadQuestionInput(c.operands, c.request, '.');
        std::string got = "refused: " + checked.reason;
        if (checked.input) {
            try {
                got = AnswerQuestion(*checked.input, c.request, '.').line;
            } catch (const Exception& e) {
                got = "error: " + e.Message();
            }
        }
        EXPECT_EQ(got, c.line) << c.operands[0];
    }
    // The locale's separator, in and out. For 4 df the upper tail is e^(−x/2)·(1 + x/2):
    // 2.25·e^(−1.25) = 0.644635792935428 at 2.5.
    const TRequest upper = ask(TQuestion::UpperTail);
    const TChecked comma = ReadQuestionInput({"2,5", "4"}, upper, ',');
    ASSERT_TRUE(comma.input);
    EXPECT_EQ(AnswerQuestion(*comma.input, upper, ',').line,
              "     P(X2 >= 2,5) = 0,644635792935428");
}

// A probability that prints as 0 or 1 without being so is marked for the note.
TEST(Question, MarksRoundedProbabilities) {
    struct TCase {
        TQuestion question;
        const char* x;
        bool rounded;
    } cases[] = {
        {TQuestion::UpperTail, "1000000", true},  // e^-500007
        {TQuestion::Lower, "1000", true},         // 1 − 10^-219
        {TQuestion::UpperTail, "0", false},       // exactly 1
        {TQuestion::Lower, "-3", false},          // exactly 0
        {TQuestion::UpperTail, "3.84", false},
    };
    for (const TCase& c : cases) {
        TRequest r;
        r.question = c.question;
        const TChecked checked = ReadQuestionInput({c.x, "1"}, r, '.');
        ASSERT_TRUE(checked.input) << c.x;
        EXPECT_EQ(AnswerQuestion(*checked.input, r, '.').rounded, c.rounded) << c.x;
    }
}

}  // namespace
}  // namespace chi2
