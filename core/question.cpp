/*
 * Takes a question from typed operands to the finished line of output. TOperandReader collects
 * characters operand by operand, and its Check turns them into a TQuestionInput or a refusal;
 * AnswerQuestion then picks the numerical routine by question, scale, noncentrality and
 * integration. The same TRequest must go to both, because it decides what each input value means.
 * Plain-scale tails, densities and central quantiles first try a bounded computation and fall back
 * to the closed form when the bound leaves the digits undecided.
 */
#include "question.h"

#include "chi2/constants.h"
#include <cfloat>
#include <cmath>

#include "chi2/integration_check_quantiles.h"
#include "chi2/integration_check_tails.h"
#include "number_field.h"
#include "number_reading.h"
#include "number_writing.h"
#include "chi2/bounded_quantiles.h"
#include "chi2/bounded_tails.h"
#include "chi2/closed_form_quantiles.h"
#include "chi2/closed_form_tails.h"
#include "chi2/noncentral.h"

namespace chi2 {

namespace {

// The most characters of a quantile's P that are kept; a longer text is marked as not whole, so
// its cut digits are not used for 1 − P.
constexpr std::size_t kKeptText = 4096;

bool IsQuantile(TQuestion q) { return q == TQuestion::Quantile || q == TQuestion::UpperQuantile; }

// The names of the operands in refusals.
const char* OperandName(const TRequest& request, int i) {
    if (request.question == TQuestion::Between) return i == 0 ? "a" : "b";
    if (!IsQuantile(request.question)) return "x";
    switch (request.scale) {
    case TScale::Log10: return "log10 P";
    case TScale::Ln: return "ln P";
    case TScale::Plain: break;
    }
    return "P";
}

// Puts the scale in front of the name of the quantity, as in "log10 P(X2 >= 5)"; the plain scale
// adds nothing.
std::string ScaledName(const TRequest& request, const std::string& inner) {
    switch (request.scale) {
    case TScale::Log10: return "log10 " + inner;
    case TScale::Ln: return "ln " + inner;
    case TScale::Plain: break;
    }
    return inner;
}

// An integrated tail as a probability with its logarithm (to its own precision).
TProbability Integrated(long double value) {
    // A tail of 0 gets the logarithm −∞ directly, without a call to std::log.
    return {value, value > 0 ? std::log(value) : -kInf, 0};
}

}  // namespace

// Two for x or P and df, three for a, b and df, and one more when the noncentrality is typed: an
// interval with a typed ncp takes four. A noncentrality given in the request is not counted.
int OperandCount(const TRequest& request) {
    return (request.question == TQuestion::Between ? 3 : 2) +
           (request.noncentrality == TNoncentrality::Operand ? 1 : 0);
}

TOperandReader::TOperandReader(const TRequest& request, char separator)
    : request_(request), separator_(separator), calc_x_(separator) {}

// Surplus operands are still counted, so that Check can report how many came, but they get no
// reader. In the general case numbers_ therefore never grows beyond the expected count.
void TOperandReader::StartOperand() {
    ++operands_;
    if (operands_ <= OperandCount(request_) && !Calculator()) numbers_.emplace_back(separator_);
}

// The calculator's own question reads its x and df with the calculator's readers alone; only a
// quantile's P keeps its text (for 1 − P from its digits).
void TOperandReader::Take(char c) {
    // Characters that arrive before any StartOperand open the first operand themselves.
    if (operands_ == 0) StartOperand();
    if (operands_ > OperandCount(request_)) return;
    if (Calculator()) {
        if (operands_ == 1)
            calc_x_.Take(c);
        else
            calc_df_.Take(c);
        return;
    }
    numbers_.back().Take(c);
    if (operands_ == 1 && KeepsText()) {
        if (first_text_.size() < kKeptText)
            first_text_ += c;
        else
            first_text_whole_ = false;
    }
}

// Only the lower tail that is not integrated qualifies; TQuestion::Lower and the integrated lower
// tail go through the general readers in numbers_.
bool TOperandReader::Calculator() const {
    return request_.question == TQuestion::LowerTail && !request_.integrate;
}

bool TOperandReader::KeepsText() const {
    return IsQuantile(request_.question) && request_.scale == TScale::Plain;
}

// Goes back to no operands with the same request and separator, so one reader can serve several
// lines of input.
void TOperandReader::Reset() {
    operands_ = 0;
    numbers_.clear();
    calc_x_ = TExtendedReader(separator_);
    calc_df_ = TIntegerReader();
    first_text_.clear();
    first_text_whole_ = true;
}

// The operand is opened before the loop, so an empty text still counts as one. Returning the
// reader allows calls to be chained.
TOperandReader& TOperandReader::TakeAll(std::string_view text) {
    StartOperand();
    for (char c : text) Take(c);
    return *this;
}

TChecked TOperandReader::Check() const {
    // The count is settled first because the indexing of numbers_ below relies on one reader for
    // each expected operand. One operand for a quantile without ncp gives "1 field, 2 expected".
    const int wanted = OperandCount(request_);
    if (operands_ != wanted) {
        return {std::nullopt, std::to_string(operands_) + (operands_ == 1 ? " field" : " fields") +
                                  ", " + std::to_string(wanted) + " expected"};
    }
    if (Calculator()) {
        const std::optional<TCalcInput> calc = CheckCalcInput(calc_x_, calc_df_);
        // This refusal is returned without a message, unlike those below.
        if (!calc) return {};
        TQuestionInput input;
        input.value[0] = calc->x;
        input.df = input.whole_df = calc->df;
        return {input, {}};
    }
    auto refused = [](TFieldProblem problem, std::string_view name) {
        // An operand given empty ("") is refused as no number, as scripts have always seen it.
        if (problem == TFieldProblem::Empty) problem = TFieldProblem::NotANumber;
        return TChecked{std::nullopt, FieldProblemText(problem, name)};
    };
    TQuestionInput input;
    const bool ncp_operand = request_.noncentrality == TNoncentrality::Operand;
    // The operands before df. With a, b, df and ncp typed, wanted is 4 and values is 2, so df is
    // numbers_[2] and ncp is numbers_[3].
    const int values = wanted - 1 - (ncp_operand ? 1 : 0);
    for (int i = 0; i < values; ++i)
        if (const TFieldProblem problem = numbers_[i].Read(&input.value[i]);
            problem != TFieldProblem::None)
            return refused(problem, OperandName(request_, i));
    TFieldProblem problem = numbers_[values].Read(&input.df);
    // The range of df is looked at only once it has been read as a number, so a reading problem is
    // the one reported.
    if (problem == TFieldProblem::None) problem = CheckDf(numbers_[values], input.df);
    if (problem != TFieldProblem::None) return refused(problem, "df");
    if (ncp_operand) {
        problem = numbers_[values + 1].Read(&input.ncp);
        if (problem == TFieldProblem::None) problem = CheckNcp(input.ncp);
        if (problem != TFieldProblem::None) return refused(problem, "ncp");
    } else if (request_.noncentrality == TNoncentrality::Given) {
        input.ncp = request_.ncp;
    }
    if (request_.integrate) {
        if (input.df != std::floor(input.df) || input.df < 1)
            return {std::nullopt, "df must be a whole number from 1 with --integrate"};
        // The integration routines take df as an integer; the test above has already turned away a
        // fractional part, which the cast would drop.
        input.whole_df = static_cast<std::int32_t>(input.df);
    }
    // Equal ends are refused too, as with a = b = 3.
    if (request_.question == TQuestion::Between && !(input.value[1] > input.value[0]))
        return refused(TFieldProblem::NotAboveA, "b");
    if (IsQuantile(request_.question)) {
        const long double p = input.value[0];
        if (request_.scale != TScale::Plain) {
            // A logarithm so near 0 that it is subnormal or reads as 0 keeps its digits: they
            // give 1 − P.
            if (p > -0x1p-16000L && !request_.integrate) {
                // The sign is turned so that the mantissa is positive for a negative logarithm. An
                // exact 0 or a positive logarithm leaves tiny false and is refused just below.
                input.mantissa = -numbers_[0].Digits().Mantissa(&input.exponent);
                input.tiny = input.mantissa > 0;
            }
            // A logarithm such as -1E-6000 reads as 0 in an extended number and fails p < 0; tiny
            // is what lets it through.
            if (!(p < 0 || input.tiny))
                return refused(TFieldProblem::NotNegative, OperandName(request_, 0));
        } else {
            // P below the normal numbers (subnormal, or 0 though its digits are not) keeps its
            // digits as mantissa·10^exponent: the extended value would hold too few of them.
            if (p < LDBL_MIN && p >= 0 && !request_.integrate) {
                // An exact 0 has the mantissa 0, so tiny stays false and the next test refuses it
                // as a probability.
                input.mantissa = numbers_[0].Digits().Mantissa(&input.exponent);
                input.tiny = input.mantissa > 0;
            }
            if (!((p > 0 || input.tiny) && p < 1))
                return refused(TFieldProblem::NotAProbability, OperandName(request_, 0));
            // For P = 0.9 the complement 0.1 comes from the typed digits, whereas 1 − p would
            // carry over the rounding made when 0.9 was read. The subtraction serves only when the
            // text was cut or DecimalComplement gives nothing. P = 0.5 itself is not flipped.
            if (p > 0.5L && !request_.integrate) {
                input.flipped = true;
                const std::optional<long double> rest =
                    first_text_whole_ ? DecimalComplement(first_text_, separator_) : std::nullopt;
                input.complement = rest ? *rest : 1 - p;
            }
        }
    }
    return {input, {}};
}

// Each string is one operand, in the order x or P (or a and b), df, then ncp where the request
// asks for it.
TChecked ReadQuestionInput(const std::vector<std::string>& operands, const TRequest& request,
                           char separator) {
    TOperandReader reader(request, separator);
    for (const std::string& operand : operands) reader.TakeAll(operand);
    return reader.Check();
}

// Expects input that Check accepted for this same request: tiny, flipped and whole_df are used as
// set there and not tested again. Failures of the numerical routines leave as exceptions, not as
// text in the answer.
TAnswer AnswerQuestion(const TQuestionInput& input, const TRequest& request, char separator,
                       TIntegrationStats* integration, TIntegrationControl* control) {
    TAnswer answer;
    const long double x = input.value[0];
    // Operands also among the subnormal numbers, with the digits of the value read; a bare
    // line names nothing.
    const std::string sx = request.bare ? std::string() : FormatOperand(x, separator);
    // ComputeResultLine writes the whole line for the calculator's own question, so answer.method
    // keeps its initial state.
    if (request.question == TQuestion::LowerTail && !request.integrate) {
        answer.line = ComputeResultLine(input.Calc(), separator, integration, control);
        return answer;
    }
    if (IsQuantile(request.question)) {
        const bool upper = request.question == TQuestion::UpperQuantile;
        long double q;
        const long double df = input.df, ncp = input.ncp;
        const bool log10 = request.scale == TScale::Log10;
        // The order of these branches matters: where tiny is set, x may be 0 or short of digits,
        // so each tiny case must be taken before the ordinary one of its scale. Check sets neither
        // tiny nor flipped for an integrated question, which can therefore use x as read.
        if (request.integrate) {
            q = IntegratedQuantile(x, input.whole_df, upper, integration, control);
        } else if (request.scale != TScale::Plain && input.tiny) {
            q = ncp > 0 ? NoncentralQuantileOfTinyLog(input.mantissa, input.exponent, log10, df,
                                                      ncp, upper, &answer.method)
                        : ChiSquareQuantileOfTinyLog(input.mantissa, input.exponent, log10, df,
                                                     upper, &answer.method);
        } else if (request.scale != TScale::Plain) {
            q = ncp > 0 ? NoncentralQuantileOfLog(x, log10, df, ncp, upper, &answer.method)
                        : ChiSquareQuantileOfLog(x, log10, df, upper, &answer.method);
        } else if (input.tiny) {
            q = ncp > 0 ? NoncentralQuantileOfDecimal(input.mantissa, input.exponent, df, ncp,
                                                      upper, &answer.method)
                        : ChiSquareQuantileOfDecimal(input.mantissa, input.exponent, df, upper,
                                                     &answer.method);
        } else {
            if (input.flipped && !(input.complement > 0))
                throw EOutOfRange(std::string("1 - P lies below the smallest extended number, ") +
                                      kSmallestExtendedText,
                                  true);
            // P above 1/2 as the other side's 1 − P, formed from P's digits
            const long double p = input.flipped ? input.complement : x;
            // A flipped P changes sides: the lower quantile of 0.95 becomes the upper quantile of
            // 0.05, the same x.
            const bool side = input.flipped ? !upper : upper;
            if (ncp > 0) {
                q = NoncentralQuantile(p, df, ncp, side, &answer.method);
            } else {
                // The bounded attempt keeps its statistics apart and they reach answer.method only
                // if its digits are used; otherwise the closed form reports its own.
                TClosedFormStats fast;
                const TBounded bounded = BoundedQuantile(p, df, side, &fast);
                if (std::optional<std::string> text =
                        FormatDecided(bounded.value, bounded.error, separator)) {
                    answer.method = fast;
                    answer.line = request.bare ? std::move(*text) : "     x = " + *text;
                    return answer;
                }
                q = ChiSquareQuantile(p, df, side, &answer.method);
            }
        }
        const std::string value = FormatNumber(q, separator);
        answer.line = request.bare ? value : "     x = " + value;
        return answer;
    }
    TProbability p;
    std::string name;
    // Stays true for tails and intervals. A density can really be 1 or pass it, so a printed 1
    // says nothing about rounding there.
    bool probability = true;
    // The checked fast path first, for the printed value: its digits where its bound decides
    // them, else the closed form's.
    std::optional<std::string> decided;
    // Leaves either decided or p filled. After a decided result p holds no answer, so decided has
    // to be looked at before p.value is read.
    auto fast =
        [&](TBounded (*bounded)(long double, long double, TClosedFormStats*),
            TProbability (*closed)(long double, long double, TClosedFormStats*),
            TProbability (*noncentral)(long double, long double, long double, TClosedFormStats*),
            TBounded (*noncentral_bounded)(long double, long double, long double,
                                           TClosedFormStats*)) {
            if (input.ncp > 0) {
                // The density passes a null pointer here, having no bounded noncentral routine,
                // and goes straight to the closed form.
                if (request.scale == TScale::Plain && noncentral_bounded) {
                    TClosedFormStats stats;
                    const TBounded b = noncentral_bounded(x, input.df, input.ncp, &stats);
                    decided = FormatDecided(b.value, b.error, separator);
                    if (decided) {
                        answer.method = stats;
                        return;
                    }
                }
                p = noncentral(x, input.df, input.ncp, &answer.method);
                return;
            }
            // The logarithmic scales skip the bounded attempt, since they need p.log, which only
            // the closed form fills in.
            if (request.scale == TScale::Plain) {
                TClosedFormStats stats;
                const TBounded b = bounded(x, input.df, &stats);
                decided = FormatDecided(b.value, b.error, separator);
                if (decided) {
                    answer.method = stats;
                    return;
                }
            }
            p = closed(x, input.df, &answer.method);
        };
    switch (request.question) {
    case TQuestion::LowerTail:
    case TQuestion::Lower:
    case TQuestion::UpperTail: {
        const bool upper = request.question == TQuestion::UpperTail;
        if (!request.bare) name = (upper ? "P(X2 >= " : "P(X2 < ") + sx + ")";
        // For an integrated tail at x of 0 or less nothing is integrated: the whole distribution
        // lies above x, so the upper tail is 1 and the lower tail 0.
        if (!request.integrate)
            fast(upper ? BoundedUpperTail : BoundedLowerTail,
                 upper ? ChiSquareUpperTail : ChiSquareLowerTail,
                 upper ? NoncentralUpperTail : NoncentralLowerTail,
                 upper ? NoncentralBoundedUpperTail : NoncentralBoundedLowerTail);
        else if (!(x > 0))
            p = Integrated(upper ? 1 : 0);
        else
            p = Integrated(upper ? IntegratedUpperTail(x, input.whole_df, integration, control)
                                 : IntegratedLowerTail(x, input.whole_df, integration, control));
        break;
    }
    // Intervals have no bounded attempt, so decided stays empty and the text comes from p.
    case TQuestion::Between:
        if (!request.bare)
            name = "P(" + sx + " < X2 < " + FormatOperand(input.value[1], separator) + ")";
        p = input.ncp > 0
                ? NoncentralBetween(x, input.value[1], input.df, input.ncp, &answer.method)
                : ChiSquareBetween(x, input.value[1], input.df, &answer.method);
        break;
    case TQuestion::Density:
        if (!request.bare) name = "f(" + sx + ")";
        probability = false;
        fast(BoundedPdf, ChiSquarePdf, NoncentralPdf, nullptr);
        break;
    case TQuestion::Quantile:
    case TQuestion::UpperQuantile: break;  // above
    }
    std::string value;
    if (request.scale == TScale::Plain) {
        // The low part value_lo goes along to the formatting, so the digits are not settled by the
        // rounded p.value alone.
        value = decided ? std::move(*decided) : FormatNumber(p.value, separator, 15, p.value_lo);
        // A computed answer (its method named) is never exactly 0 or 1: 0 and 1 are rounded
        // then, also where even the logarithm is too small to tell them from exact.
        const bool computed = *answer.method.method != 0;
        // An upper tail of 1 − 10^-30 prints as "1" at 15 digits and is flagged, while the exact 1
        // at x = 0, with no method named, is not.
        answer.rounded = computed && (value == "0" || (probability && value == "1"));
    } else {
        // The low part is added before the change of base: a natural logarithm of −23.02585
        // becomes −10 on the log10 scale.
        const long double log = p.log + p.log_lo;
        value = FormatNumber(request.scale == TScale::Log10 ? log / kLn10 : log, separator);
    }
    answer.line =
        request.bare ? std::move(value) : "     " + ScaledName(request, name) + " = " + value;
    return answer;
}

// An empty method name marks an exact answer. The number of evaluations is written only when above
// 1, the number of terms every time, as in ", 3 evaluations, 1 term" after the name.
std::string MethodLine(const TClosedFormStats& method) {
    if (!*method.method) return "method: none, the answer is exact";
    std::string line = std::string("method: ") + method.method;
    if (method.evaluations > 1) line += ", " + std::to_string(method.evaluations) + " evaluations";
    line += ", " + std::to_string(method.terms) + (method.terms == 1 ? " term" : " terms");
    return line;
}

}  // namespace chi2
