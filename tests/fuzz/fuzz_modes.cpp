// Fuzz target: the command line's modes, input stage and answer. The first byte chooses the
// question and the logarithm; the rest is one batch line, its fields split at tabs and blanks.
// Every input ends in a refusal with a reason, an answer outside the extended range, or a line
// of its mode's shape with one number: a probability in [0, 1] (its logarithm at most 0), a
// density at least 0; a quantile's x above 0 and read back: its tail (on the side away from
// the bulk) equals the P asked within the error that printing x to 15 digits allows.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "chi2/closed_form_quantiles.h"
#include "question.h"
#include "chi2/closed_form_tails.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& line) {
    std::fprintf(stderr, "%s [%s]\n", what.c_str(), line.c_str());
    std::abort();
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
    const chi2::TProbability tail =
        target.upper ? chi2::ChiSquareUpperTail(x, in.df) : chi2::ChiSquareLowerTail(x, in.df);
    const chi2::TProbability f = chi2::ChiSquarePdf(x, in.df);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    using chi2::TQuestion;
    static const TQuestion kQuestions[] = {TQuestion::Lower,    TQuestion::UpperTail,
                                           TQuestion::Between,  TQuestion::Density,
                                           TQuestion::Quantile, TQuestion::UpperQuantile};
    chi2::TRequest request;
    request.question = kQuestions[data[0] % 6];
    request.scale = static_cast<chi2::TScale>((data[0] / 6) % 3);
    const char separator = (data[0] / 18) % 2 ? ',' : '.';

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
    return 0;
}
