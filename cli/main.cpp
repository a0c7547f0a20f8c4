// chi2calc-cli: the calculate command from the command line.
//
//   chi2calc-cli [options] [--] X DF   the result line on stdout (exit 0); the rejection (1) or a
//                                      computation error (2) on stderr after the program's name
//   chi2calc-cli [options] --batch     lines "X<TAB>DF" on stdin, one output line each (batch.h)
//
// Ctrl-C cancels and ends the program by SIGINT. A long run on a terminal shows its progress.
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "batch.h"
#include "interrupt.h"
#include "numconv.h"
#include "outcome.h"
#include "output.h"

namespace {

using chi2::cli::kExitIoError;
using chi2::cli::kExitUsage;
using chi2::cli::TOutcome;

constexpr unsigned kMaxThreads = 256;

constexpr const char* kUsage =
    "usage: chi2calc-cli [options] [--] X DF\n"
    "       chi2calc-cli [options] --quantile [--] P DF\n"
    "       chi2calc-cli [options] --batch < lines of X<TAB>DF (P<TAB>DF with --quantile)\n"
    "\n"
    "Prints the lower-tail probability P(X2 < X) of the chi-square distribution with DF\n"
    "degrees of freedom as the calculator's result line.\n"
    "\n"
    "options:\n"
    "  --upper      the upper tail P(X2 >= X) instead, the p-value of a test, computed\n"
    "               directly to 15 significant digits, down to about 1E-4950\n"
    "  --quantile   the operands are P and DF: print the x with P(X2 < x) = P, or with\n"
    "               --upper the critical value, the x with P(X2 >= x) = P (0 < P < 1)\n"
    "  --batch      read X<TAB>DF lines from standard input, write one line for each, in order;\n"
    "               lines are computed on all cores\n"
    "  --stats      also print the integration's counts on standard error (with --batch one\n"
    "               line for each input line, \"refused\" for a refused one); exact beyond 64\n"
    "               bits, \"unbounded\" where the plain order would never end (x beyond 2^63;\n"
    "               for 1 df beyond 2^126)\n"
    "  --threads N  use N threads, 1 to 256 (default: every core; 1: one thread alone)\n"
    "  --plain-order\n"
    "               call the integrand at every point, also where it is exactly 0 (to verify\n"
    "               a result, or to make a long calculation on purpose); so does the\n"
    "               environment variable CHI2_PLAIN_ORDER=1. What it could not finish in\n"
    "               days, or ever, is refused at once\n"
    "  -h, --help   show this text\n"
    "  --version    show the program's version\n"
    "  --           end of options (so that -3.84 is read as X)\n"
    "\n"
    "X uses the decimal separator of the locale (LC_ALL, LC_NUMERIC).\n"
    "Ctrl-C cancels: the program ends by SIGINT (shells report status 130); with --batch the\n"
    "lines computed until then are written first, a line not yet ended is not computed.\n"
    "exit status: 0 result, 1 input refused, 2 computation error, 64 wrong usage,\n"
    "             71 out of memory, 74 read or write error; with --batch the worst of its\n"
    "             lines (0 all results, 1 some refused, 2 some computation error), 71 or 74\n";

struct TOptions {
    bool batch = false;
    bool stats = false;
    unsigned threads = 0;
    bool plain_order = false;
    bool upper = false, quantile = false;
    std::vector<std::string> operands;

    chi2::TQuestion Question() const {
        if (quantile) return upper ? chi2::TQuestion::UpperQuantile : chi2::TQuestion::Quantile;
        return upper ? chi2::TQuestion::UpperTail : chi2::TQuestion::LowerTail;
    }
};

// One progress line, rewritten in place: only on a terminal, and only once the run is long.
class TProgressLine {
public:
    TProgressLine() : enabled_(isatty(STDERR_FILENO)) {}

    void Show(const chi2::TIntegrationControl& control, double elapsed) {
        if (!enabled_ || elapsed < 0.5) return;
        char text[160];
        int n = std::snprintf(text, sizeof text, "\r%5.1f%%  elapsed %.0f s",
                              control.Fraction() * 100, elapsed);
        if (const double remaining = control.RemainingSeconds(elapsed); remaining >= 0)
            n += std::snprintf(text + n, sizeof text - n, "  remaining about %.0f s", remaining);
        std::snprintf(text + n, sizeof text - n, "   ");
        chi2::cli::WriteAll(STDERR_FILENO, text);
        shown_ = true;
    }
    ~TProgressLine() {
        if (shown_) chi2::cli::WriteAll(STDERR_FILENO, "\r\033[K");
    }

private:
    bool enabled_;
    bool shown_ = false;
};

// The single calculation: computed on a thread of its own while this one shows progress;
// on this thread when no other can be had.
int RunSingle(const TOptions& options, char separator, chi2::cli::TInterruptWatch& interrupts) {
    const std::optional<chi2::TCalcInput> input = chi2::ReadQuestionInput(
        options.operands[0], options.operands[1], separator, options.Question());
    if (!input) {
        const TOutcome refused = chi2::cli::Refusal();
        chi2::cli::Diagnose(refused.text);
        return refused.Status();
    }
    chi2::TIntegrationControl control;
    control.threads = options.threads;
    control.plain_order = options.plain_order;
    interrupts.SetAction([&control] { control.Cancel(); });
    chi2::TIntegrationStats counts;
    std::optional<TOutcome> outcome;
    auto compute = [&] {
        outcome = chi2::cli::Answer(*input, options.Question(), separator, &counts, &control);
    };
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    try {
        std::thread worker([&] {
            compute();
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
            finished.notify_all();
        });
        TProgressLine progress;
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; }))
            progress.Show(control, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        lock.unlock();
        worker.join();
    } catch (const std::system_error&) {
        compute();  // no thread to be had: here, without progress
    } catch (const std::bad_alloc&) {
        compute();
    }
    interrupts.SetAction(nullptr);
    if (outcome->kind == TOutcome::Cancelled || interrupts.Interrupted()) interrupts.Die();

    if (options.stats) chi2::cli::WriteAll(STDERR_FILENO, chi2::cli::CountsLine(counts) + '\n');
    if (outcome->kind == TOutcome::OutOfMemory) {
        chi2::cli::DiagnoseOutOfMemory();
        return outcome->Status();
    }
    if (outcome->kind == TOutcome::Error) {
        chi2::cli::Diagnose(outcome->text);
        return outcome->Status();
    }
    if (!chi2::cli::WriteAll(STDOUT_FILENO, outcome->text + '\n')) {
        chi2::cli::ReportIoError("write error", errno);
        return kExitIoError;
    }
    return outcome->Status();
}

int Usage(const std::string& problem) {
    chi2::cli::WriteAll(STDERR_FILENO, (problem.empty() ? "" : "chi2calc-cli: " + problem + "\n") + kUsage);
    return kExitUsage;
}

// Text for standard output that is all the program has to say: a failed write is an error.
int Say(const std::string& text) {
    if (chi2::cli::WriteAll(STDOUT_FILENO, text)) return chi2::cli::kExitResult;
    chi2::cli::ReportIoError("write error", errno);
    return kExitIoError;
}

bool ParseThreads(std::string_view text, unsigned* threads) {
    if (text.empty() || text.size() > 4) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > kMaxThreads) return false;
    *threads = value;
    return true;
}

}  // namespace

static int Main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    const char separator = chi2::LocaleDecimalSeparator();
    chi2::cli::TInterruptWatch interrupts;  // before any other thread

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
            return Say(kUsage);
        } else if (arg == "--version") {
            return Say("chi2calc-cli " CHI2_VERSION "\n");
        } else if (arg == "--batch") {
            options.batch = true;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--upper") {
            options.upper = true;
        } else if (arg == "--quantile") {
            options.quantile = true;
        } else if (arg == "--plain-order") {
            options.plain_order = true;
        } else if (arg == "--threads" || arg.rfind("--threads=", 0) == 0) {
            std::string_view value;
            if (arg == "--threads") {
                if (i + 1 < argc) value = argv[++i];
            } else {
                value = arg.substr(10);
            }
            if (!ParseThreads(value, &options.threads))
                return Usage("--threads takes a whole number from 1 to " + std::to_string(kMaxThreads));
        } else {
            return Usage("unknown option '" + std::string(arg) + "'");
        }
    }

    if (options.batch) {
        if (!options.operands.empty()) return Usage("--batch takes no operands");
        chi2::cli::TBatchOptions batch;
        batch.separator = separator;
        batch.stats = options.stats;
        batch.plain_order = options.plain_order;
        batch.question = options.Question();
        batch.workers = options.threads ? options.threads
                                        : std::max(1u, std::thread::hardware_concurrency());
        return chi2::cli::RunBatch(batch, interrupts);
    }
    if (options.operands.size() != 2) return Usage("");
    return RunSingle(options, separator, interrupts);
}

// Memory that even the setting up cannot get ends the program with its own message and status,
// never with an abort.
int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::bad_alloc&) {
        chi2::cli::DiagnoseOutOfMemory();
        return chi2::cli::kExitOutOfMemory;
    }
}
