// Fuzz target: the whole calculate command on two texts (split at the first tab). Every input
// ends in the result line, the rejection, or one of the computation's own errors; a result line
// has its fixed shape and a probability in [0, 1]. Inputs whose integration would take more than
// some twenty thousand rule applications are only read, not computed.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "calculate.h"
#include "chi2/chisquare.h"
#include "detail/integrate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t tab = input.find('\t');
    const std::string x = input.substr(0, tab);
    const std::string df = tab == std::string::npos ? std::string() : input.substr(tab + 1);
    const char separator = '.';

    chi2::DegreesOfFreedom = 12345;
    const std::optional<chi2::TCalcInput> read = chi2::ReadCalcInput(x, df, separator);
    if (!read) return 0;
    if (!(read->x > 0) || read->df < 1 || chi2::DegreesOfFreedom != read->df) {
        std::fprintf(stderr, "accepted x %Lg df %d (stored %d)\n", read->x, read->df,
                     chi2::DegreesOfFreedom);
        std::abort();
    }
    const long double width = read->df <= 1 ? 2 * std::sqrt(read->x) : read->x;
    if (chi2::MinimumRuleApplications(width) > 20000) return 0;

    static const std::regex shape("^     P\\(X2 < ([0-9][0-9.E-]*)\\) = ([0-9]+\\.[0-9]{5})$");
    try {
        chi2::TIntegrationControl control;
        control.threads = 1;
        const std::string line = chi2::ComputeResultLine(*read, separator, nullptr, &control);
        std::smatch m;
        if (!std::regex_match(line, m, shape) || std::stod(m[2].str()) > 1.0) {
            std::fprintf(stderr, "result line [%s]\n", line.c_str());
            std::abort();
        }
    } catch (const chi2::EMathError&) {
    } catch (const chi2::EWorkLimit&) {
    }
    return 0;
}
