// Fuzz target: the command line's modes, input stage and answer. The first byte chooses the
// question and the logarithm; the rest is one batch line, its fields split at tabs and blanks.
// Every input ends in a refusal with a reason, an answer outside the extended range, or a line
// of its mode's shape with one number: a probability in [0, 1] (its logarithm at most 0), a
// density at least 0; a quantile's x above 0 and read back: its tail (on the side away from
// the bulk) equals the P asked within the error that printing x to 15 digits allows; a
// probability's or density's digits are its pair's (value and next bits) rounded once, as
// decimal arithmetic on their exact digits rounds them. A first byte from 216 on asks the
// noncentral distribution, λ the last field; from 252 on the line is a power question
// "df alpha w n power" ("-" for the one to solve): the power lies between α and 1, a whole n
// solved is the smallest that reaches the power, a w solved gives back the power.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "chi2/bounded_tails.h"
#include "chi2/closed_form_quantiles.h"
#include "chi2/closed_form_tails.h"
#include "chi2/constants.h"
#include "number_writing.h"
#include "chi2/noncentral.h"
#include "power.h"
#include "question.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& line) {
    std::fprintf(stderr, "%s [%s]\n", what.c_str(), line.c_str());
    std::abort();
}

// A number's significant digits and the power of ten of its first, from glibc's exact
// printing to 46 digits.
struct TDigits {
    std::vector<int> d;
    int exponent = 0;
};
TDigits DigitsOf(long double v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.45Le", std::fabs(v));
    TDigits out;
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') out.d.push_back(*p - '0');
    out.exponent = std::atoi(p + 1);
    return out;
}

// value + lo rounded to 15 significant digits, half up, by decimal arithmetic on their printed
// digits: the printing's oracle. Empty where the sum lies within 10^-28 of a unit of a
// midpoint, which the 46 digits cannot tell.
std::string FifteenDigitsOfPair(long double value, long double lo) {
    const TDigits v = DigitsOf(value), l = DigitsOf(lo);
    // Both as integers in units of 10^(v.exponent − 70): 71 places, value's digits first.
    const int places = 71;
    std::vector<int> sum(places, 0);
    for (int i = 0; i < 46; ++i) sum[i] = v.d[i];
    const int shift = v.exponent - l.exponent;  // where lo's first digit goes
    const bool negative = (lo < 0) != (value < 0);
    std::vector<int> add(places, 0);
    for (int i = 0; i < 46 && shift + i < places; ++i)
        if (shift + i >= 0) add[shift + i] = l.d[i];
    int carry = 0;
    for (int i = places - 1; i >= 0; --i) {
        int s = negative ? sum[i] - add[i] - carry : sum[i] + add[i] + carry;
        carry = 0;
        if (s < 0) {
            s += 10;
            carry = 1;
        } else if (s > 9) {
            s -= 10;
            carry = 1;
        }
        sum[i] = s;
    }
    if (carry) sum.insert(sum.begin(), 1);  // only a sum carries out: lo is below half a unit
    std::size_t lead = 0;
    while (lead < sum.size() && sum[lead] == 0) ++lead;
    std::vector<int> digits(sum.begin() + static_cast<long>(lead), sum.end());
    // The distance from the midpoint: digits 16 to 43 against 5000…
    bool tie_region = digits[15] == 5 || digits[15] == 4;
    if (tie_region) {
        bool all = true;
        for (int i = 16; i < 43; ++i) all = all && digits[i] == (digits[15] == 5 ? 0 : 9);
        if (all) return {};
    }
    std::string out;
    for (int i = 0; i < 15; ++i) out += static_cast<char>('0' + digits[i]);
    if (digits[15] >= 5) {
        int k = 14;
        while (k >= 0 && out[k] == '9') out[k--] = '0';
        if (k >= 0)
            ++out[k];
        else
            out.insert(out.begin(), '1');
    }
    out.resize(15);
    while (!out.empty() && out.back() == '0') out.pop_back();
    return out;
}

// The significant digits of a printed number ("1.5E-7" → "15", "0.0025" → "25").
std::string SignificantOf(const std::string& number) {
    std::string digits;
    for (char c : number) {
        if (c == 'E') break;
        if (c >= '0' && c <= '9') digits += c;
    }
    const std::size_t first = digits.find_first_not_of('0');
    digits = first == std::string::npos ? "" : digits.substr(first);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return digits;
}

// ln P of the quantile asked, or ln(1 − P) with the tail flipped where P lies near 1 (the
// side whose digits the input keeps).
struct TTarget {
    long double log;
    bool upper;
};
TTarget Target(const chi2::TQuestionInput& in, const chi2::TRequest& request) {
    const long double ln10 = std::log(10.0L);
    const bool upper = request.question == chi2::TQuestion::UpperQuantile;
    const long double v = in.value[0];
    if (in.tiny && request.scale != chi2::TScale::Plain) {
        const long double minus_log = std::log(in.mantissa) + in.exponent * ln10;  // ln(−ln P)…
        return {request.scale == chi2::TScale::Log10 ? minus_log + std::log(ln10) : minus_log,
                !upper};
    }
    if (request.scale == chi2::TScale::Log10) {
        const long double ln_p = v * ln10;
        return ln_p > -0.5L ? TTarget{std::log(-std::expm1(ln_p)), !upper} : TTarget{ln_p, upper};
    }
    if (request.scale == chi2::TScale::Ln)
        return v > -0.5L ? TTarget{std::log(-std::expm1(v)), !upper} : TTarget{v, upper};
    if (in.tiny) return {std::log(in.mantissa) + in.exponent * ln10, upper};
    if (in.flipped) return {std::log(in.complement), !upper};
    return {std::log(v), upper};
}

// The quantile x (as printed) read back through its tail: |ln T(x) − ln P| within twice the
// slope |d ln T/dx| = f/T times x's rounding (half a unit in the 15th digit, or the spacing of
// the subnormal numbers), plus the target's own rounding.
void CheckRoundTrip(long double x, const chi2::TQuestionInput& in, const chi2::TRequest& request,
                    const std::string& line) {
    if (!(x > 0)) Fail("a quantile not above 0", line);
    const TTarget target = Target(in, request);
    const chi2::TProbability tail = target.upper ? chi2::NoncentralUpperTail(x, in.df, in.ncp)
                                                 : chi2::NoncentralLowerTail(x, in.df, in.ncp);
    const chi2::TProbability f = chi2::NoncentralPdf(x, in.df, in.ncp);
    const long double log_tail = tail.log + tail.log_lo;
    // f/T from the logarithms' pairs: far out both are some −x/2, and their extended parts
    // alone would leave the difference to rounding.
    const long double slope = std::exp((f.log - tail.log) + (f.log_lo - tail.log_lo));
    const long double bound = 2 * (slope * std::fmax(x * 5e-15L, 2 * LDBL_TRUE_MIN) +
                                   1e-17L * (1 + std::fabs(target.log)));
    if (!(std::fabs(log_tail - target.log) <= bound)) {
        char why[160];
        std::snprintf(why, sizeof why,
                      "quantile read back: ln T = %.20Lg, ln P = %.20Lg, bound %.3Lg", log_tail,
                      target.log, bound);
        Fail(why, line);
    }
}

// A power question from the line's fields: df alpha w n power, "-" for the one to solve.
int FuzzPower(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 1; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == ' ' || c == '\t' || c == '\n') {
            if (!fields.back().empty()) fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (fields.size() < 5) return 0;
    std::optional<long double> v[5];
    for (int i = 0; i < 5; ++i)
        if (fields[i] != "-") {
            long double value = 0;
            if (chi2::TNumberField('.').TakeAll(fields[i]).Read(&value) !=
                chi2::TFieldProblem::None)
                return 0;
            v[i] = value;
        }
    if (!v[0] || !v[1]) return 0;
    chi2::TPowerQuestion q;
    q.df = *v[0];
    q.alpha = *v[1];
    q.w = v[2];
    q.n = v[3];
    q.power = v[4];
    chi2::TPowerAnswer a;
    try {
        a = chi2::SolvePower(q);
    } catch (const chi2::EPowerProblem& e) {
        if (e.Message().empty()) Fail("a power refusal without its reason", "");
        return 0;
    } catch (const chi2::EOutOfRange&) {
        return 0;
    }
    const std::string line = "power";
    if (!(a.power >= a.alpha * (1 - 1e-12L) && a.power <= 1))
        Fail("power outside [alpha, 1]", line);
    if (a.solved == chi2::TPowerSolved::N) {
        if (a.power < *q.power) Fail("the whole n does not reach the power", line);
        if (a.n > 1 && chi2::PowerAt((a.n - 1) * a.w * a.w, a.df, a.critical_value) >= *q.power)
            Fail("a smaller whole n reaches the power", line);
    }
    if (a.solved == chi2::TPowerSolved::W) {
        const long double back = chi2::PowerAt(a.n * a.w * a.w, a.df, a.critical_value);
        if (!(std::fabs(back - *q.power) <= 1e-12L * *q.power + 1e-15L))
            Fail("the w solved does not give back the power", line);
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] >= 252) return FuzzPower(data, size);
    using chi2::TQuestion;
    static const TQuestion kQuestions[] = {TQuestion::Lower,    TQuestion::UpperTail,
                                           TQuestion::Between,  TQuestion::Density,
                                           TQuestion::Quantile, TQuestion::UpperQuantile};
    chi2::TRequest request;
    request.question = kQuestions[data[0] % 6];
    request.scale = static_cast<chi2::TScale>((data[0] / 6) % 3);
    const char separator = (data[0] / 18) % 2 ? ',' : '.';
    if (data[0] >= 216) request.noncentrality = chi2::TNoncentrality::Operand;

    chi2::TOperandReader reader(request, separator);
    bool in_field = false;
    for (std::size_t i = 1; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\t' || c == ' ' || c == '\n') {
            in_field = false;
            continue;
        }
        if (!in_field) reader.StartOperand();
        in_field = true;
        reader.Take(c);
    }
    const chi2::TChecked checked = reader.Check();
    if (!checked.input) {
        if (checked.reason.empty()) Fail("a refusal without its reason", "");
        return 0;
    }
    std::string line;
    try {
        line = chi2::AnswerQuestion(*checked.input, request, separator).line;
    } catch (const chi2::EOutOfRange&) {
        return 0;
    } catch (const chi2::EWorkLimit&) {
        return 0;  // a noncentral tail whose terms would be too many: refused, said so
    }
    static const std::regex shape(
        "^     (log10 |ln )?(P\\((X2 < |X2 >= |[^ ]+ < X2 < )[^ )]+\\)|f\\([^ )]+\\)|x) = ([^ "
        "]+)$");
    std::smatch m;
    if (!std::regex_match(line, m, shape)) Fail("line shape", line);
    std::string number = m[4].str();
    if (separator == ',') {
        for (char& c : number)
            if (c == ',') c = '.';
    }
    const long double value = std::strtold(number.c_str(), nullptr);
    const bool logarithm = m[1].matched, quantile = m[2].str() == "x";
    const bool density = !quantile && m[2].str()[0] == 'f';
    if (std::isnan(value)) Fail("NaN", line);
    if (quantile && !request.integrate) CheckRoundTrip(value, *checked.input, request, line);
    if (!quantile && !density && logarithm && value > 0) Fail("log of a probability above 0", line);
    if (!quantile && !density && !logarithm && !(value >= 0 && value <= 1))
        Fail("probability", line);
    if (density && !logarithm && !(value >= 0)) Fail("density", line);
    // The checked fast path beside the closed forms on every input: the bound of a tail or the
    // density holds the closed form's value, and a quantile prints as the closed form's would.
    const bool central = checked.input->ncp == 0;
    if (!request.integrate && request.scale == chi2::TScale::Plain && central) {
        const chi2::TQuestionInput& in = *checked.input;
        const long double x = in.value[0];
        if (quantile && !in.tiny) {
            const long double p = in.flipped ? in.complement : x;
            const bool upper = (request.question == TQuestion::UpperQuantile) != in.flipped;
            if (p > 0) {
                // the closed form's x is within a unit in the last place; where the fast path's
                // interval is narrower than that, either neighbour may be the nearer one
                const long double q = chi2::ChiSquareQuantile(p, in.df, upper);
                const std::string closed = chi2::FormatNumber(q, '.');
                if (number != closed &&
                    number != chi2::FormatNumber(std::nextafter(q, 0.0L), '.') &&
                    number != chi2::FormatNumber(std::nextafter(q, chi2::kInf), '.'))
                    Fail("quantile beside the closed form's " + closed, line);
            }
        }
        chi2::TBounded b{0, chi2::kInf};
        chi2::TProbability p;
        if (request.question == TQuestion::Lower) {
            b = chi2::BoundedLowerTail(x, in.df);
            p = chi2::ChiSquareLowerTail(x, in.df);
        } else if (request.question == TQuestion::UpperTail) {
            b = chi2::BoundedUpperTail(x, in.df);
            p = chi2::ChiSquareUpperTail(x, in.df);
        } else if (request.question == TQuestion::Density) {
            b = chi2::BoundedPdf(x, in.df);
            p = chi2::ChiSquarePdf(x, in.df);
        }
        if (std::isfinite(b.error) &&
            !(std::fabs(p.value - b.value) <= b.error + 0x1p-60L * p.value))
            Fail("the fast path's bound", line);
    }
    // A probability or density is printed rounded once from the closed form's pair.
    if (!quantile && !logarithm && !request.integrate) {
        const chi2::TQuestionInput& in = *checked.input;
        chi2::TProbability p;
        switch (request.question) {
        case TQuestion::Lower: p = chi2::NoncentralLowerTail(in.value[0], in.df, in.ncp); break;
        case TQuestion::UpperTail: p = chi2::NoncentralUpperTail(in.value[0], in.df, in.ncp); break;
        case TQuestion::Between:
            p = chi2::NoncentralBetween(in.value[0], in.value[1], in.df, in.ncp);
            break;
        case TQuestion::Density: p = chi2::NoncentralPdf(in.value[0], in.df, in.ncp); break;
        default: Fail("question", line);
        }
        if (std::isnormal(p.value)) {
            const std::string want = FifteenDigitsOfPair(p.value, p.value_lo);
            if (!want.empty() && SignificantOf(number) != want)
                Fail("printed digits, want " + want, line);
        }
    }
    return 0;
}
