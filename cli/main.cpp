// chi2calc-cli: the calculate command from the command line.
//
//   chi2calc-cli [options] [--] X DF   the result line on stdout (exit 0), the rejection on
//                                      stderr (exit 1), a computation error on stderr (exit 2)
//   chi2calc-cli [options] --batch     lines "X<TAB>DF" on stdin, one output line each
//
// Ctrl-C cancels a calculation (exit 130). A long run on a terminal shows its progress.
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <future>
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
constexpr int kExitInterrupted = 130;

constexpr const char* kUsage =
    "usage: chi2calc-cli [options] [--] X DF\n"
    "       chi2calc-cli [options] --batch < lines of X<TAB>DF\n"
    "\n"
    "Prints the lower-tail probability P(X2 < X) of the chi-square distribution with DF\n"
    "degrees of freedom as the calculator's result line.\n"
    "\n"
    "options:\n"
    "  --batch      read X<TAB>DF lines from standard input, write one line for each\n"
    "  --stats      also print the integration's counts on standard error\n"
    "  --threads N  use N threads (default: every core; 1: the calling thread alone)\n"
    "  --plain-order\n"
    "               call the integrand at every point, also where it is exactly 0 (to verify\n"
    "               a result, or to make a long calculation on purpose); so does the\n"
    "               environment variable CHI2_PLAIN_ORDER=1\n"
    "  -h, --help   show this text\n"
    "  --           end of options (so that -3.84 is read as X)\n"
    "\n"
    "X uses the decimal separator of the locale (LC_ALL, LC_NUMERIC). Ctrl-C cancels.\n"
    "exit status: 0 result, 1 input refused, 2 computation error, 64 wrong usage,\n"
    "             130 cancelled\n";

// Set by SIGINT; the waiting thread passes it on to the calculation.
volatile std::sig_atomic_t interrupted = 0;
extern "C" void OnInterrupt(int) { interrupted = 1; }

struct TOptions {
    bool batch = false;
    bool stats = false;
    unsigned threads = 0;
    bool plain_order = false;
    std::vector<std::string> operands;
};

void PrintStats(const chi2::TIntegrationStats& s) {
    std::fprintf(stderr, "rules=%llu steps=%llu pieces=%llu depth=%d\n",
                 static_cast<unsigned long long>(s.rules),
                 static_cast<unsigned long long>(s.steps),
                 static_cast<unsigned long long>(s.pieces), s.depth);
}

// One progress line, rewritten in place: only on a terminal, and only once the run is long.
class TProgressLine {
public:
    TProgressLine() : enabled_(isatty(STDERR_FILENO)) {}

    void Show(const chi2::TIntegrationControl& control, double elapsed) {
        if (!enabled_ || elapsed < 0.5) return;
        std::fprintf(stderr, "\r%5.1f%%  elapsed %.0f s", control.Fraction() * 100, elapsed);
        if (const double remaining = control.RemainingSeconds(elapsed); remaining >= 0)
            std::fprintf(stderr, "  remaining about %.0f s", remaining);
        std::fputs("   ", stderr);
        shown_ = true;
    }
    ~TProgressLine() {
        if (shown_) std::fputs("\r\033[K", stderr);
    }

private:
    bool enabled_;
    bool shown_ = false;
};

// The outcome of one calculation, as the window would show it.
struct TOutcome {
    int status;
    std::string text;
};

TOutcome Run(std::string_view x, std::string_view df, char separator, const TOptions& options) {
    const std::optional<chi2::TCalcInput> input = chi2::ReadCalcInput(x, df, separator);
    if (!input) return {kExitRejected, chi2::RejectionMessage};

    chi2::TIntegrationControl control;
    control.threads = options.threads;
    control.plain_order = options.plain_order;
    chi2::TIntegrationStats counts;
    std::future<std::string> line = std::async(std::launch::async, [&] {
        return chi2::ComputeResultLine(*input, separator, &counts, &control);
    });
    {
        TProgressLine progress;
        const auto start = std::chrono::steady_clock::now();
        while (line.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            if (interrupted) control.Cancel();
            progress.Show(control, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    TOutcome outcome;
    try {
        outcome = {0, line.get()};
    } catch (const chi2::ECancelled& e) {
        return {kExitInterrupted, e.Message()};
    } catch (const chi2::Exception& e) {
        outcome = {kExitComputationError, chi2::ErrorDisplayText(e.Message())};
    }
    if (options.stats) PrintStats(counts);
    return outcome;
}

int RunBatch(char separator, const TOptions& options) {
    std::string line;
    while (!interrupted && std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t tab = line.find('\t');
        const std::string_view whole(line);
        const std::string_view x = whole.substr(0, tab);
        const std::string_view df = tab == std::string::npos ? std::string_view{} : whole.substr(tab + 1);
        const TOutcome outcome = Run(x, df, separator, options);
        if (outcome.status == kExitInterrupted) break;
        std::cout << outcome.text << '\n' << std::flush;
    }
    return interrupted ? kExitInterrupted : 0;
}

bool ParseThreads(std::string_view text, unsigned* threads) {
    if (text.empty() || text.size() > 4) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0) return false;
    *threads = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    const char separator = chi2::LocaleDecimalSeparator();
    // Without SA_RESTART, so that Ctrl-C also ends a --batch run waiting for its next line.
    struct sigaction on_interrupt {};
    on_interrupt.sa_handler = OnInterrupt;
    sigemptyset(&on_interrupt.sa_mask);
    sigaction(SIGINT, &on_interrupt, nullptr);

    TOptions options;
    options.plain_order = chi2::PlainOrderRequested();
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
        } else if (arg == "--plain-order") {
            options.plain_order = true;
        } else if (arg == "--threads" || arg.rfind("--threads=", 0) == 0) {
            std::string_view value;
            if (arg == "--threads") {
                if (i + 1 < argc) value = argv[++i];
            } else {
                value = arg.substr(10);
            }
            if (!ParseThreads(value, &options.threads)) {
                std::cerr << "chi2calc-cli: --threads takes a whole number from 1 to 9999\n" << kUsage;
                return kExitUsage;
            }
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
        return RunBatch(separator, options);
    }
    if (options.operands.size() != 2) {
        std::cerr << kUsage;
        return kExitUsage;
    }
    const TOutcome outcome = Run(options.operands[0], options.operands[1], separator, options);
    if (outcome.status == kExitInterrupted) return outcome.status;
    (outcome.status == 0 ? std::cout : std::cerr) << outcome.text << '\n';
    return outcome.status;
}
