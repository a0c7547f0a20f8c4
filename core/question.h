// The command line's questions: the calculator's own lower tail, and beyond it both tails, an
// interval, the density and the quantiles in closed form (or, asked for, integrated), each
// with its input stage and its output line.
//
// Operands, in order, and their rules:
//   calculator's lower tail  X DF     as the calculate command reads them (calculate.h), with
//                                     its one rejection
//   --lower, --upper         X DF     X any number (x ≤ 0 answered), DF a decimal > 0
//   --density                X DF       (kSmallestDf to kLargestDf, number_field.h; whole with
//                                       --integrate)
//   --between                A B DF   A < B
//   --quantile               P DF     0 < P < 1; with --log10 or --log, P's logarithm < 0
// Every question but the calculator's own may take a noncentrality λ (0 to
// kLargestNoncentrality): given once for all lines, or as a last operand of each.
// All decimals use the locale's separator; beyond the calculator's own question they are read
// to the nearest extended number (TDecimalReader). A refusal of these options says what is wrong in
// English. Lines (numbers in the general format, 15 significant digits):
//   "     P(X2 < x) = p"   "     P(X2 >= x) = p"   "     P(a < X2 < b) = p"   "     f(x) = d"
//   "     x = q", and with a logarithm "     log10 P(X2 >= x) = l" ("ln" for --log).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculate.h"
#include "number_field.h"
#include "chi2/probability.h"

namespace chi2 {

enum class TQuestion {
    LowerTail,      // P(X2 < x), the calculator's own result line
    Lower,          // P(X2 < x) to 15 digits
    UpperTail,      // P(X2 >= x), the p-value of a test
    Between,        // P(a < X2 < b)
    Density,        // f(x)
    Quantile,       // the x with P(X2 < x) = P
    UpperQuantile,  // the x with P(X2 >= x) = P, the critical value
};

enum class TScale { Plain, Log10, Ln };

// Where a question's noncentrality comes from: none (the central distribution), given once
// (TRequest::ncp), or a last operand of every line.
enum class TNoncentrality { None, Given, Operand };

// A question and how it is to be answered.
struct TRequest {
    TQuestion question = TQuestion::LowerTail;
    TScale scale = TScale::Plain;  // a probability's logarithm instead of it (quantiles: read)
    bool integrate = false;        // the integrated tails instead of the closed forms
    bool bare = false;             // the number alone, without its name (for pipelines)
    TNoncentrality noncentrality = TNoncentrality::None;
    long double ncp = 0;  // λ where Given
};

// The number of operands the question takes.
int OperandCount(const TRequest& request);

// The checked operands.
struct TQuestionInput {
    long double value[2] = {0, 0};  // x, P or log P, or the interval's a and b
    long double df = 0;
    long double ncp = 0;         // the noncentrality λ, 0 for the central distribution
    std::int32_t whole_df = 0;   // for the calculator and the integrated tails
    bool flipped = false;        // a quantile's P > 1/2 taken as the other side's 1 − P,
    long double complement = 0;  //   formed from P's decimal text
    bool tiny = false;           // a quantile's P below the normal extended numbers, kept as
    long double mantissa = 0;    //   mantissa·10^exponent with all its digits (a logarithm
                                 //   below 2^-16000 in size: −mantissa·10^exponent)
    long exponent = 0;
    TCalcInput Calc() const { return {value[0], whole_df}; }
};

// What the input stage made of the operands: the input, or no input and the reason in English
// (empty for the calculator's own rejection, RejectionMessage).
struct TChecked {
    std::optional<TQuestionInput> input;
    std::string reason;
};

// The input stage fed one character at a time, operand by operand, in bounded memory (a
// quantile's P keeps its first 4096 characters for its complement; beyond them 1 − P is
// formed in extended arithmetic). Each operand goes only to the reader its question uses.
class TOperandReader {
public:
    TOperandReader(const TRequest& request, char separator);
    void StartOperand();                             // the next operand begins
    void Take(char c);                               // a character of the current operand
    TOperandReader& TakeAll(std::string_view text);  // a whole operand
    int Operands() const { return operands_; }
    // The input stage; the calculator's df goes to DegreesOfFreedom as the calculator stores it.
    TChecked Check() const;
    // Ready for the next line's operands, keeping the room for its fields (never allocates;
    // a field of more than 15 digits allocates its digits again).
    void Reset();

private:
    bool Calculator() const;  // the calculator's own question, with its own readers
    bool KeepsText() const;   // a quantile's P, whose text gives 1 − P
    TRequest request_;
    char separator_;
    int operands_ = 0;
    std::vector<TNumberField> numbers_;
    TExtendedReader calc_x_;  // the calculator's own x and df
    TIntegerReader calc_df_;
    std::string first_text_;
    bool first_text_whole_ = true;
};

// The input stage on whole texts.
TChecked ReadQuestionInput(const std::vector<std::string>& operands, const TRequest& request,
                           char separator);

// The answer's line, whether a probability in it is rounded to 0 or 1 without being so, and the
// closed form's method for --stats (the integrated tails count into integration instead).
struct TAnswer {
    std::string line;
    bool rounded = false;
    TClosedFormStats method;
};

// The answer for checked input. Throws the computation's errors: ECancelled, EWorkLimit and
// the floating-point faults of the integrated tails, EOutOfRange of a quantile.
TAnswer AnswerQuestion(const TQuestionInput& input, const TRequest& request, char separator,
                       TIntegrationStats* integration = nullptr,
                       TIntegrationControl* control = nullptr);

// The --stats line of a closed form, e.g. "method: continued fraction, 5 terms".
std::string MethodLine(const TClosedFormStats& method);

}  // namespace chi2
