// Fuzz target: the command line's modes, input stage and answer. The first byte chooses the
// question and the logarithm; the rest is one batch line, its fields split at tabs and blanks.
// Every input ends in a refusal with a reason, an answer outside the extended range, or a line
// of its mode's shape with one number: a probability in [0, 1] (its logarithm at most 0), a
// density at least 0, a quantile's x at least 0.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "quantile.h"
#include "question.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& line) {
    std::fprintf(stderr, "%s [%s]\n", what.c_str(), line.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    using chi2::TQuestion;
    static const TQuestion kQuestions[] = {TQuestion::Lower, TQuestion::UpperTail, TQuestion::Between,
                                           TQuestion::Density, TQuestion::Quantile,
                                           TQuestion::UpperQuantile};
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
        "^     (log10 |ln )?(P\\((X2 < |X2 >= |[^ ]+ < X2 < )[^ )]+\\)|f\\([^ )]+\\)|x) = ([^ ]+)$");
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
    if (quantile && !(value >= 0)) Fail("negative quantile", line);
    if (!quantile && !density && logarithm && value > 0) Fail("log of a probability above 0", line);
    if (!quantile && !density && !logarithm && !(value >= 0 && value <= 1)) Fail("probability", line);
    if (density && !logarithm && !(value >= 0)) Fail("density", line);
    return 0;
}
