// chi2calc-cli: the calculate command from the command line.
//
//   chi2calc-cli [--stats] [--] X DF     the result line on stdout (exit 0), the rejection on
//                                        stderr (exit 1), a computation error on stderr (exit 2)
//   chi2calc-cli [--stats] --batch       lines "X<TAB>DF" on stdin, one output line each
#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "calculate.h"
#include "numconv.h"

namespace {

constexpr int kExitRejected = 1;
constexpr int kExitComputationError = 2;
constexpr int kExitUsage = 64;

constexpr const char* kUsage =
    "usage: chi2calc-cli [options] [--] X DF\n"
    "       chi2calc-cli [options] --batch < lines of X<TAB>DF\n"
    "\n"
    "Prints the lower-tail probability P(X2 < X) of the chi-square distribution with DF\n"
    "degrees of freedom as the calculator's result line.\n"
    "\n"
    "options:\n"
    "  --batch     read X<TAB>DF lines from standard input, write one line for each\n"
    "  --stats     also print the integration's counts on standard error\n"
    "  -h, --help  show this text\n"
    "  --          end of options (so that -3.84 is read as X)\n"
    "\n"
    "X uses the decimal separator of the locale (LC_ALL, LC_NUMERIC).\n"
    "exit status: 0 result, 1 input refused, 2 computation error, 64 wrong usage\n";

struct TOptions {
    bool batch = false;
    bool stats = false;
    std::vector<std::string> operands;
};

void PrintStats(const chi2::TIntegrationStats& s) {
    std::fprintf(stderr, "rules=%llu steps=%llu pieces=%llu depth=%d\n",
                 static_cast<unsigned long long>(s.rules),
                 static_cast<unsigned long long>(s.steps),
                 static_cast<unsigned long long>(s.pieces), s.depth);
}

// The outcome of one calculation, as the window would show it.
struct TOutcome {
    int status;
    std::string text;
};

TOutcome Run(std::string_view x, std::string_view df, char separator, bool stats) {
    chi2::TIntegrationStats counts;
    TOutcome outcome;
    try {
        auto line = chi2::CalculateResultLine(x, df, separator, &counts);
        outcome = line ? TOutcome{0, *line} : TOutcome{kExitRejected, chi2::RejectionMessage};
    } catch (const chi2::Exception& e) {
        outcome = {kExitComputationError, chi2::ErrorDisplayText(e.Message())};
    }
    // A rejection computes nothing; a result or a computation error has counts.
    if (stats && outcome.status != kExitRejected) PrintStats(counts);
    return outcome;
}

int RunBatch(char separator, bool stats) {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t tab = line.find('\t');
        const std::string_view whole(line);
        const std::string_view x = whole.substr(0, tab);
        const std::string_view df = tab == std::string::npos ? std::string_view{} : whole.substr(tab + 1);
        std::cout << Run(x, df, separator, stats).text << '\n' << std::flush;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    const char separator = chi2::LocaleDecimalSeparator();

    TOptions options;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options_done || arg.size() < 2 || arg[0] != '-') {
            options.operands.emplace_back(arg);
        } else if (arg == "--") {
            options_done = true;
        } else if (arg == "-h" || arg == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--batch") {
            options.batch = true;
        } else if (arg == "--stats") {
            options.stats = true;
        } else {
            std::cerr << "chi2calc-cli: unknown option '" << arg << "'\n" << kUsage;
            return kExitUsage;
        }
    }

    if (options.batch) {
        if (!options.operands.empty()) {
            std::cerr << "chi2calc-cli: --batch takes no operands\n" << kUsage;
            return kExitUsage;
        }
        return RunBatch(separator, options.stats);
    }
    if (options.operands.size() != 2) {
        std::cerr << kUsage;
        return kExitUsage;
    }
    const TOutcome outcome = Run(options.operands[0], options.operands[1], separator, options.stats);
    (outcome.status == 0 ? std::cout : std::cerr) << outcome.text << '\n';
    return outcome.status;
}
