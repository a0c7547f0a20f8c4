// chi2calc-cli: the calculate command from the command line.
//
//   chi2calc-cli [options] [--] X DF   the result line on stdout (exit 0); the rejection (1) or a
//                                      computation error (2) on stderr after the program's name
//   chi2calc-cli [options] --batch     lines "X<TAB>DF" on stdin, one output line each (batch.h)
//
// Ctrl-C, SIGTERM and SIGHUP cancel and end the program by that signal. A long run on a terminal
// shows its progress.
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "batch.h"
#include "estimate_mode.h"
#include "interrupt.h"
#include "number_field.h"
#include "number_reading.h"
#include "number_writing.h"
#include "outcome.h"
#include "output.h"
#include "table_mode.h"
#include "table_simulation.h"
#include "chi2/noncentral.h"

namespace {

using chi2::cli::kExitIoError;
using chi2::cli::kExitUsage;
using chi2::cli::TOutcome;

// The upper end that ParseThreads accepts; the message for a bad --threads is built from it too,
// so changing it here changes both.
constexpr unsigned kMaxThreads = 256;

// The help text; %SMALLEST_DF% and %LARGEST_DF% stand for the ends of the df range.
constexpr const char* kUsageTemplate =
    "usage: chi2calc-cli [options] [--] X DF\n"
    "       chi2calc-cli [options] --lower|--upper|--density [--] X DF\n"
    "       chi2calc-cli [options] --between [--] A B DF\n"
    "       chi2calc-cli [options] --quantile [--lower|--upper] [--] P DF\n"
    "       chi2calc-cli [options] [mode] --batch < lines of operands\n"
    "       chi2calc-cli --test [test options] [FILE]\n"
    "       chi2calc-cli --power --df DF [--alpha A] (two of --w W, --n N, --target P)\n"
    "       chi2calc-cli --power --expected P0,... --alt-proportions P1,... (--n N | --target P)\n"
    "       chi2calc-cli --power [FILE] (--n N | --target P)\n"
    "       chi2calc-cli --variance-ci N S2 [--sigma0-squared V] [--conf-level L]\n"
    "       chi2calc-cli --poisson-ci COUNT [--conf-level L]\n"
    "\n"
    "Without a mode, prints the lower-tail probability P(X2 < X) of the chi-square distribution\n"
    "with DF degrees of freedom as the calculator's result line.\n"
    "\n"
    "modes (each prints one line with one number, 15 significant digits; DF may be fractional,\n"
    "from %SMALLEST_DF% up to %LARGEST_DF%):\n"
    "  --lower      P(X2 < X)\n"
    "  --upper      P(X2 >= X), the p-value of a test\n"
    "  --between    P(A < X2 < B)\n"
    "  --density    the density f(X)\n"
    "  --quantile   the operands are P and DF: the x with P(X2 < x) = P, or with --upper the\n"
    "               critical value, the x with P(X2 >= x) = P (0 < P < 1)\n"
    "  --log10, --log\n"
    "               the probability's (or density's) base-10 or natural logarithm instead, so\n"
    "               that tails far below 1E-4950 have an answer; with --quantile, P is read as\n"
    "               that logarithm (below 0)\n"
    "  --integrate  --lower, --upper and --quantile by integrating the density, as the\n"
    "               calculator does (whole DF), instead of the closed forms\n"
    "  --ncp L      with a mode: the noncentral chi-square distribution with noncentrality L\n"
    "               (0 to %LARGEST_NCP%; 0 is the central one); with --batch, --ncp - reads L\n"
    "               from each line's last field (after DF)\n"
    "  --bare       with a mode: print the number alone, without its name (\"0.05\" for\n"
    "               \"     P(X2 >= x) = 0.05\"), one line each, for pipelines\n"
    "  --test       a chi-square test from a table of counts in FILE (or on standard input):\n"
    "               rows of counts separated by tabs, semicolons, commas (unless the comma is\n"
    "               the decimal separator) or blanks; a header row and a first column of labels\n"
    "               are recognised, blank lines and # comments ignored. Two or more rows and\n"
    "               columns: the test of independence, df = (rows - 1)(columns - 1); one row or\n"
    "               column: goodness of fit, df = categories - 1\n"
    "test options:\n"
    "  --expected P1,P2,...\n"
    "               goodness of fit against these proportions (or counts: divided by their sum)\n"
    "               instead of equal ones; also --expected=P1,P2,...\n"
    "  --likelihood-ratio\n"
    "               the G statistic 2*sum O*ln(O/E) instead of Pearson's (never corrected)\n"
    "  --no-correction\n"
    "               no continuity correction for a 2x2 table (Yates', McNemar's, "
    "Mantel-Haenszel's;\n"
    "               given by default)\n"
    "  --fisher     Fisher's exact test of a table of whole counts (two-sided; for a 2x2 table\n"
    "               also --alternative, and the conditional MLE of the odds ratio with its\n"
    "               exact confidence interval)\n"
    "  --alternative two-sided|less|greater\n"
    "               the alternative of Fisher's test of a 2x2 table (less: P(X <= a), greater:\n"
    "               P(X >= a), a the first cell) and of --strata with 2x2 tables\n"
    "  --conf-level L\n"
    "               the level of the confidence intervals (default 0.95): the odds ratios and\n"
    "               the relative risk of a 2x2 table, the common odds ratio of --strata\n"
    "  --simulate[=B]\n"
    "               a Monte Carlo p-value from B random tables with the observed margins, or\n"
    "               B samples for goodness of fit (default 100000), of the statistic asked\n"
    "               for (X2, G with --likelihood-ratio, the table's probability with --fisher);\n"
    "               p = (1 + #{T >= T observed})/(B + 1), with its standard error\n"
    "  --seed S     the simulation's seed, 0 to 2^64 - 1 (default: a new one, reported); the\n"
    "               same seed gives the same p with any --threads\n"
    "  --mcnemar    McNemar's test of a paired 2x2 table (continuity correction unless\n"
    "               --no-correction), Bowker's test of symmetry of a k x k table\n"
    "  --exact      with --mcnemar: the exact test, binomial on the discordant pairs\n"
    "  --trend      the Cochran-Armitage test for trend of a 2 x k table: row 1 the successes,\n"
    "               the column totals the trials\n"
    "  --scores S1,S2,...\n"
    "               the trend test's scores, one per column (default 1, 2, ..., k)\n"
    "  --strata     K tables of one shape separated by blank lines: the Cochran-Mantel-Haenszel\n"
    "               test (2x2 tables with continuity correction unless --no-correction, and the\n"
    "               common odds ratio; larger ones by the generalized statistic)\n"
    "  --verbose    also the expected counts, the standardized residuals, the contributions\n"
    "               (O - E)^2/E, the Pearson residuals and the row and column percentages, as\n"
    "               tables\n"
    "  --delimiter D\n"
    "               cells are separated by D alone: , ; tab or space (runs of blanks) instead\n"
    "               of the guess; with , the decimal separator is the point\n"
    "  --header, --no-header\n"
    "               the first row is (is not) a header, instead of the guess\n"
    "  --json       the report as one JSON object (numbers to 17 digits, \".\" as separator)\n"
    "power and intervals:\n"
    "  --power      the power of a chi-square test at level --alpha (default 0.05) with --df\n"
    "               degrees of freedom: from two of --w (Cohen's effect size), --n (the sample\n"
    "               size) and --target (the power wanted) it gives the third: the power, the\n"
    "               smallest whole n (and the exact real n) or the smallest detectable w, with\n"
    "               the noncentrality lambda = n*w^2 and the critical value. The effect may come\n"
    "               from --expected (null proportions) with --alt-proportions (alternative\n"
    "               ones), df = k - 1, or from FILE (- for standard input), a table of\n"
    "               alternative cell probabilities, df = (rows - 1)(columns - 1)\n"
    "  --variance-ci N S2\n"
    "               the confidence interval of a normal variance and standard deviation from\n"
    "               the sample size N and variance S2 (--conf-level, default 0.95); with\n"
    "               --sigma0-squared V also the test of the variance V: the statistic\n"
    "               (N - 1)*S2/V and its lower, upper and two-sided p-values\n"
    "  --poisson-ci COUNT\n"
    "               the exact (Garwood) confidence interval of a Poisson mean from a count\n"
    "  --json       with --power, --variance-ci or --poisson-ci: one JSON object\n"
    "options:\n"
    "  --batch      read lines of operands from standard input (fields separated by tabs or\n"
    "               blanks), write one line for each, in order; lines are computed on all cores\n"
    "  --stats      also print on standard error how each answer was computed: the closed\n"
    "               form's method and terms, or the integration's counts (exact beyond 64 bits,\n"
    "               \"unbounded\" where the plain order would never end); with --batch one line\n"
    "               for each input line, \"refused\" for a refused one\n"
    "  --threads N  use N threads, 1 to 256 (default: every core; 1: one thread alone); with\n"
    "               --test, the threads of --simulate\n"
    "  --plain-order\n"
    "               integrate calling the density at every point, also where it is exactly 0\n"
    "               (to verify a result, or to make a long calculation on purpose); so does the\n"
    "               environment variable CHI2_PLAIN_ORDER=1. What it could not finish in\n"
    "               days, or ever, is refused at once\n"
    "  -h, --help   show this text\n"
    "  --version    show the program's version\n"
    "  --           end of options (operands may then begin with a minus sign; a number such as\n"
    "               -3.84 is an operand anyway)\n"
    "\n"
    "Numbers use the decimal separator of the locale (LC_ALL, LC_NUMERIC).\n"
    "Ctrl-C (SIGINT), SIGTERM and SIGHUP cancel: the program ends by that signal (shells report\n"
    "status 130, 143, 129); with --batch the lines computed until then are written first, a\n"
    "line not yet ended is not computed.\n"
    "exit status: 0 result (a test computed), 1 input refused (a table that cannot be tested), 2 "
    "computation error, 64 wrong usage,\n"
    "             71 out of memory, 74 read or write error; with --batch the worst of its\n"
    "             lines (0 all results, 1 some refused, 2 some computation error), 71 or 74\n";

// The command line as Main's loop collects it. The loop mostly records flags and texts; Conflict()
// then judges the combination, and Request() turns the mode flags into the question to compute.
// Keeping these steps apart makes the order of most options irrelevant.
struct TOptions {
    bool batch = false;
    bool stats = false;
    // 0 means that --threads was not given. ParseThreads refuses 0, so the two cannot be confused.
    unsigned threads = 0;
    bool plain_order = false;
    bool lower = false, upper = false, between = false, density = false, quantile = false;
    bool log10 = false, ln = false, integrate = false, bare = false;
    // None without --ncp, Given for a value on the command line, Operand for "--ncp -", where each
    // batch line brings its own.
    chi2::TNoncentrality noncentrality = chi2::TNoncentrality::None;
    std::string ncp_text;  // --ncp's value as given
    // Stays 0 while the options are collected; Main reads ncp_text into it after Conflict() has
    // passed, and only for Given. Request() copies it, so it has to be called after that.
    long double ncp = 0;
    bool test = false;
    bool power = false, variance_ci = false, poisson_ci = false;
    chi2::cli::TPowerModeOptions power_options;
    std::string sigma0_text;
    // Kept in the order given, since Conflict() names the first one when none of the estimate
    // modes was chosen.
    std::vector<std::string> estimate_options;   // --df, --w... as given, for the conflicts
    chi2::cli::TTestModeOptions table;           // --test's own options
    bool test_options = false;                   // any of them given
    std::vector<std::string> test_option_names;  // which
    bool seed_given = false;
    // The texts as typed. Their meaning depends on the mode: numbers for a calculation, a file
    // name for --test and --power.
    std::vector<std::string> operands;

    chi2::TRequest Request() const {
        // The quantile is looked at first because --upper and --lower may accompany it and then
        // choose its side: --quantile --upper is the critical value, not an upper tail. Where no
        // mode is set, the question stays the default of TRequest, the calculator's own line.
        chi2::TRequest request;
        using chi2::TQuestion;
        if (quantile)
            request.question = upper ? TQuestion::UpperQuantile : TQuestion::Quantile;
        else if (between)
            request.question = TQuestion::Between;
        else if (density)
            request.question = TQuestion::Density;
        else if (upper)
            request.question = TQuestion::UpperTail;
        else if (lower)
            request.question = TQuestion::Lower;
        // log10 would win over ln here, but Conflict() refuses the two together before a request
        // is made.
        request.scale = log10 ? chi2::TScale::Log10 : ln ? chi2::TScale::Ln : chi2::TScale::Plain;
        request.integrate = integrate;
        request.bare = bare;
        request.noncentrality = noncentrality;
        request.ncp = ncp;
        return request;
    }

    // What is wrong with the combination of the test options, if anything.
    std::string TestConflict() const {
        using chi2::TTestDesign;
        using chi2::TTestMethod;
        // Runs only when --test was given. Pearson, TwoSided and Table are what the options hold
        // when nothing else was asked for, so a test against them asks whether another choice was
        // made.
        const chi2::TTestOptions& t = table.test;
        // Null for a plain table, which makes the design checks below pass; otherwise it is the
        // option's name for the messages.
        const char* design = t.design == TTestDesign::Paired   ? "--mcnemar"
                             : t.design == TTestDesign::Trend  ? "--trend"
                             : t.design == TTestDesign::Strata ? "--strata"
                                                               : nullptr;
        if (design && t.method != TTestMethod::Pearson)
            return std::string(design) + " takes no --fisher or --likelihood-ratio";
        if (design && table.has_expected) return std::string(design) + " takes no --expected";
        if (design && t.simulation.on) return std::string(design) + " takes no --simulate";
        if (t.method == TTestMethod::Fisher && table.has_expected)
            return "--fisher takes no --expected";
        // The other way round from the checks above: an option that has a meaning with one design
        // only is refused without it.
        if (t.exact && t.design != TTestDesign::Paired) return "--exact goes with --mcnemar";
        if (table.has_scores && t.design != TTestDesign::Trend) return "--scores goes with --trend";
        // The flag is needed because a seed of 0 is a valid one, so the value alone cannot show
        // that --seed was given.
        if (seed_given && !t.simulation.on) return "--seed goes with --simulate";
        // In --test the threads serve the simulation alone, so asking for them without one is
        // refused instead of being ignored.
        if (threads && !t.simulation.on) return "--threads goes with --simulate in --test";
        // An explicit "--alternative two-sided" equals the default and passes with any test.
        // Whether the table really is 2x2 cannot be known here, before it is read.
        if (t.alternative != chi2::TAlternative::TwoSided && t.method != TTestMethod::Fisher &&
            t.design != TTestDesign::Strata)
            return "--alternative goes with --fisher (a 2x2 table) or --strata (2x2 tables)";
        if (t.alternative != chi2::TAlternative::TwoSided && t.simulation.on)
            return "--alternative takes no --simulate";
        return {};
    }

    // What is wrong with the combination of options, if anything.
    std::string Conflict() const {
        // The flags are summed as 0 or 1, so a sum above 1 means that several were given: --lower
        // --upper makes tails 2.
        const int tails = lower + upper;
        const int estimates = power + variance_ci + poisson_ci;
        if (estimates > 1) return "choose one of --power, --variance-ci and --poisson-ci";
        // The estimate modes share nothing with the calculation modes or --test, so any flag of
        // those is refused at once.
        if (estimates &&
            (test || batch || stats || plain_order || tails || between || density || quantile ||
             log10 || ln || integrate || bare || noncentrality != chi2::TNoncentrality::None))
            return std::string(power         ? "--power"
                               : variance_ci ? "--variance-ci"
                                             : "--poisson-ci") +
                   " takes only its own options (see --help)";
        if (estimates) {
            // --json, --expected and --conf-level are collected as test options but serve these
            // modes too, so each name is checked singly: --power --conf-level 0.9 is refused,
            // --variance-ci --conf-level 0.9 is not.
            for (const std::string& name : test_option_names) {
                const bool fits = name == "--json" || (power && name == "--expected") ||
                                  (!power && name == "--conf-level");
                if (!fits)
                    return std::string(power         ? "--power"
                                       : variance_ci ? "--variance-ci"
                                                     : "--poisson-ci") +
                           " takes no " + name;
            }
            for (const std::string& name : estimate_options) {
                // --power takes all the options in this list except --sigma0-squared, and
                // --variance-ci takes that one alone.
                const bool fits = power ? name != "--sigma0-squared" : name == "--sigma0-squared";
                // The line above would let --sigma0-squared pass for --poisson-ci as well, since
                // it is also not --power; the second condition refuses it there.
                if (!fits || (poisson_ci && name == "--sigma0-squared"))
                    return std::string(power         ? "--power"
                                       : variance_ci ? "--variance-ci"
                                                     : "--poisson-ci") +
                           " takes no " + name;
            }
            // The return has to come here: the checks below belong to the other modes, and the one
            // for test options would refuse --power --json.
            return {};
        }
        // Only reached without an estimate mode, where --df, --w and the like have nothing to act
        // on.
        if (!estimate_options.empty())
            return estimate_options.front() + " goes with --power or --variance-ci (see --help)";
        if (test && (batch || stats || plain_order || tails || between || density || quantile ||
                     log10 || ln || integrate || bare))
            return "--test takes only the test options (see --help)";
        // By now neither an estimate mode nor --test can account for the test options, so they are
        // refused rather than silently dropped.
        if (test_options && !test) return "the test options go with --test (see --help)";
        if (const std::string conflict = test ? TestConflict() : std::string(); !conflict.empty())
            return conflict;
        if (quantile && (between || density)) return "--quantile takes no --between or --density";
        // With --quantile a tail is not a mode of its own but names the side, hence the exception;
        // that case has its own limit of one tail below.
        if (!quantile && tails + between + density > 1)
            return "choose one of --lower, --upper, --between and --density";
        if (quantile && tails > 1) return "--quantile takes --lower or --upper, not both";
        if (log10 && ln) return "choose one of --log10 and --log";
        // False for the plain "X DF" call. The checks that follow use it to keep the calculator's
        // result line free of options that would change its form.
        const bool mode = tails + between + density + quantile > 0;
        if ((log10 || ln) && !mode) return "--log10 and --log need a mode (see --help)";
        if (bare && !mode) return "--bare needs a mode: the calculator's line is always whole";
        // A density and a P(A < X2 < B) have no integrating variant here, and without a mode the
        // option has nothing to choose.
        if (integrate && (between || density || !mode))
            return "--integrate goes with --lower, --upper or --quantile";
        if (integrate && (log10 || ln)) return "--integrate takes no --log10 or --log";
        const bool ncp_given = noncentrality != chi2::TNoncentrality::None;
        if (ncp_given && test) return "--test takes no --ncp";
        if (ncp_given && !mode) return "--ncp needs a mode: the calculator's line is central";
        if (ncp_given && integrate) return "--integrate takes no --ncp";
        // "--ncp -" takes the noncentrality from a line's last field, and only --batch reads
        // lines.
        if (noncentrality == chi2::TNoncentrality::Operand && !batch)
            return "--ncp - goes with --batch (each line's last field)";
        return {};
    }
};

// An argument that is a number with a minus sign, an operand however it is placed.
bool IsNegativeNumber(std::string_view arg, char separator) {
    // Only the character after the minus sign is looked at: "-3.84" is an operand, "-x" is not,
    // and "-,5" is one where the separator is a comma. Whether the rest is a number is left to the
    // reading of the operand, so "-3abc" is reported as a bad operand and not as an unknown
    // option.
    return arg.size() >= 2 && arg[0] == '-' &&
           ((arg[1] >= '0' && arg[1] <= '9') || arg[1] == separator);
}

// One progress line, rewritten in place: only on a terminal, and only once the run is long.
class TProgressLine {
public:
    // Decided once: with standard error going to a file or a pipe, no progress text or escape
    // sequence is written.
    TProgressLine() : enabled_(isatty(STDERR_FILENO)) {}

    // elapsed is in seconds. Runs shorter than half a second show nothing, so quick answers do not
    // flicker. The leading carriage return puts each text over the one before it.
    void Show(const chi2::TIntegrationControl& control, double elapsed) {
        if (!enabled_ || elapsed < 0.5) return;
        char text[160];
        int n = std::snprintf(text, sizeof text, "\r%5.1f%%  elapsed %.0f s",
                              control.Fraction() * 100, elapsed);
        // A negative value means that there is no estimate, and the line then ends after the
        // elapsed time.
        if (const double remaining = control.RemainingSeconds(elapsed); remaining >= 0)
            n += std::snprintf(text + n, sizeof text - n, "  remaining about %.0f s", remaining);
        // The blanks cover up to three characters that a longer line left behind, as when "100 s"
        // becomes "99 s".
        std::snprintf(text + n, sizeof text - n, "   ");
        chi2::cli::WriteAll(STDERR_FILENO, text);
        // Remembered for the destructor, which clears the line only if one was ever written.
        shown_ = true;
    }
    // Goes back to the line's start and erases to its end. In RunSingle the object dies with the
    // try block, before the result is written, so the result does not land behind a percentage.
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
    // Built after Main has read the noncentrality, so the request carries its value.
    const chi2::TRequest request = options.Request();
    // Operands are read and checked here, on the first thread: a refusal needs neither a worker
    // nor an interruption action.
    const chi2::TChecked checked = chi2::ReadQuestionInput(options.operands, request, separator);
    if (!checked.input) {
        const TOutcome refused = chi2::cli::Refusal(checked.reason);
        // The specific reason is preferred; the general rejection text stands in where the input
        // stage gives none.
        chi2::cli::Diagnose(refused.reason.empty() ? refused.text : refused.reason);
        return refused.Status();
    }
    const chi2::TQuestionInput& input = *checked.input;
    // Shared by three parties: the computation takes its settings and follows its cancellation,
    // this thread reads its progress, and the interruption action cancels it. It therefore has to
    // outlive the worker and the action.
    chi2::TIntegrationControl control;
    control.threads = options.threads;
    control.plain_order = options.plain_order;
    // Set before the computation starts, so that a signal cancels it instead of ending the program
    // at once. The action holds a reference to a local object and is taken away again below,
    // before that object goes.
    interrupts.SetAction([&control] { control.Cancel(); });
    chi2::TIntegrationStats counts;
    std::optional<TOutcome> outcome;
    // Leaves its answer in outcome and counts rather than returning it, so the same code serves on
    // the worker and on this thread.
    auto compute = [&] {
        outcome = chi2::cli::Answer(input, request, separator, &counts, &control);
    };
    // Guards done alone; outcome and counts need no lock, because this thread reads them only
    // after the worker has been joined.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    try {
        std::thread worker([&] {
            // Computed without the lock, which the waiting thread needs in order to wake up and
            // show progress.
            compute();
            // done is set under the lock that the waiting thread holds while it tests the
            // condition; otherwise the notification could fall between test and wait, and be
            // noticed only at the next timeout.
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
            finished.notify_all();
        });
        // Created after the worker, so when no thread can be had no progress line exists.
        TProgressLine progress;
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(mutex);
        // Returns false after 100 ms without an answer, which draws one progress step, and true as
        // soon as done is set, so a quick answer does not wait for the interval to end. The wait
        // gives the lock up while it sleeps.
        while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; }))
            progress.Show(
                control,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        lock.unlock();
        // The thread has to be joined before its object is destroyed, or the program would be
        // terminated. The join also makes outcome and counts, written over there, visible here.
        worker.join();
    } catch (const std::system_error&) {
        compute();  // no thread to be had: here, without progress
    } catch (const std::bad_alloc&) {
        // The thread's constructor needs memory of its own; where that fails no thread has
        // started, and the calculation may still fit on this one.
        compute();
    }
    // Returns once an action already running has ended, so from here on nothing touches control. A
    // signal arriving later finds no action and ends the program at once.
    interrupts.SetAction(nullptr);
    // The second condition covers a signal that came when the computation had already finished:
    // its answer is not printed, and the program still ends by the signal.
    if (outcome->kind == TOutcome::Cancelled || interrupts.Interrupted()) interrupts.Die();
    // Keeps the error of a failed write of the counts. The result is still written, as it is
    // correct without them; the status reports the loss at the end.
    int stats_lost = 0;

    if (options.stats && outcome->kind != TOutcome::OutOfMemory) {
        // A closed form describes itself in method; an empty one means that the answer came from
        // the integration, whose counts are shown instead.
        const std::string line =
            outcome->method.empty() ? chi2::cli::CountsLine(counts) : outcome->method;
        if (!chi2::cli::WriteAll(STDERR_FILENO, line + '\n')) stats_lost = errno;
    }
    if (outcome->kind == TOutcome::OutOfMemory) {
        chi2::cli::DiagnoseOutOfMemory();
        return outcome->Status();
    }
    // A computation error goes to standard error, so standard output carries nothing but results.
    if (outcome->kind == TOutcome::Error) {
        chi2::cli::Diagnose(outcome->text);
        return outcome->Status();
    }
    // The watch is passed along so that a write held up by a full pipe can be given up on a
    // signal. A failure may thus mean an interruption, which is asked about first; only otherwise
    // is errno reported.
    if (!chi2::cli::WriteAll(STDOUT_FILENO, outcome->text + '\n', &interrupts)) {
        if (interrupts.Interrupted()) interrupts.Die();
        chi2::cli::ReportIoError("write error", errno);
        return kExitIoError;
    }
    // Said after the result, and only once it has been written.
    if (outcome->rounded) chi2::cli::DiagnoseRounded(1);
    if (stats_lost) return kExitIoError;  // the counts asked for are lost: say so by the status
    return outcome->Status();
}

// The help text with the df range written from its constants.
std::string UsageText() {
    // Works on a copy of the template. Taking the range from the constants that the checks use
    // keeps the help in step with what is accepted.
    std::string text = kUsageTemplate;
    auto put = [&text](std::string_view mark, long double value) {
        // Replaces the first occurrence, so a mark may stand only once in the template. One that
        // is not there would make replace() throw std::out_of_range, so template and calls have to
        // be changed together.
        text.replace(text.find(mark), mark.size(), chi2::FormatNumber(value, '.'));
    };
    put("%SMALLEST_DF%", chi2::kSmallestDf);
    put("%LARGEST_DF%", chi2::kLargestDf);
    put("%LARGEST_NCP%", chi2::kLargestNoncentrality);
    return text;
}

// An empty problem prints the help alone. The text goes to standard error because it was not asked
// for; --help sends the same text to standard output through Say. The outcome of the write is not
// looked at: the status is that of wrong usage either way.
int Usage(const std::string& problem) {
    chi2::cli::WriteAll(STDERR_FILENO,
                        (problem.empty() ? "" : "chi2calc-cli: " + problem + "\n") + UsageText());
    return kExitUsage;
}

// Text for standard output that is all the program has to say: a failed write is an error.
int Say(const std::string& text) {
    // Used for --help and --version, so that a full disk or a closed pipe does not end in status
    // 0.
    if (chi2::cli::WriteAll(STDOUT_FILENO, text)) return chi2::cli::kExitResult;
    chi2::cli::ReportIoError("write error", errno);
    return kExitIoError;
}

// A whole number from 0 to 2^64 − 1, in decimal digits alone.
bool ParseWhole(std::string_view text, std::uint64_t* value) {
    // 2^64 - 1 has 20 digits, so longer texts are refused before any arithmetic, leading zeros
    // counted. An empty text, as after "--seed=", is no number.
    if (text.empty() || text.size() > 20) return false;
    // Twenty digits can reach 10^20 - 1, more than 64 bits hold but far less than 128, so the sum
    // cannot overflow before the range is checked.
    unsigned __int128 v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    // 18446744073709551615 passes and 18446744073709551616 is refused. *value is written only on
    // success.
    if (v > ~std::uint64_t{0}) return false;
    *value = static_cast<std::uint64_t>(v);
    return true;
}

bool ParseThreads(std::string_view text, unsigned* threads) {
    // Four digits cannot overflow an unsigned, and the limit has three: "0256" is read as 256,
    // while "00256" is refused for its length.
    if (text.empty() || text.size() > 4) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    // 0 is refused because TOptions uses it for "not given". The target is left alone on failure.
    if (value == 0 || value > kMaxThreads) return false;
    *threads = value;
    return true;
}

// Whether arg is the option "--name" or "--name=V".
bool IsOption(std::string_view arg, std::string_view name) {
    // The character after the name has to be looked at, since some names begin others: "--ncp"
    // starts with "--n" but is followed by "c" there, so it is not taken for --n.
    return arg.substr(0, name.size()) == name &&
           (arg.size() == name.size() || arg[name.size()] == '=');
}

// The value of the option "--name V" or "--name=V" (the next argument taken for the first);
// empty where none follows.
std::string_view OptionValue(std::string_view arg, std::string_view name, int argc, char** argv,
                             int& i) {
    // Relies on IsOption() having matched: an argument longer than the name then has "=" next,
    // which is skipped, so "--ncp=5" gives "5" and "--ncp=" an empty value.
    if (arg.size() > name.size()) return arg.substr(name.size() + 1);
    // Moves the caller's index on, so that the loop does not meet the value again as an argument.
    // The next argument is taken whatever it begins with, which lets "--ncp -" and "--scores
    // -1,0,1" work.
    return i + 1 < argc ? std::string_view(argv[++i]) : std::string_view();
}

}  // namespace

// Collects the options, checks their combination, reads the noncentrality and then hands over to
// exactly one mode: power, intervals, test, batch or the single calculation. The order matters,
// since Conflict() has to see the complete set and the modes rely on what it has excluded.
static int Main(int argc, char** argv) {
    // A program starts in the "C" locale; this takes over the user's. It has to come before the
    // separator is asked for, and before the arguments are read, as their numbers use that
    // separator.
    std::setlocale(LC_ALL, "");
    const char separator = chi2::LocaleDecimalSeparator();
    chi2::cli::TInterruptWatch interrupts;  // before any other thread

    TOptions options;
    // The environment sets the starting value, and --plain-order can only turn it on.
    options.plain_order = chi2::PlainOrderRequested();
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // After "--" everything is an operand. So are the empty argument and a lone "-", which
        // stands for standard input where a FILE is taken, and negative numbers, which would
        // otherwise look like options.
        if (options_done || arg.size() < 2 || arg[0] != '-' || IsNegativeNumber(arg, separator)) {
            options.operands.emplace_back(arg);
        } else if (arg == "--") {
            options_done = true;
        } else if (arg == "-h" || arg == "--help") {
            // Acts where it stands: a wrong option before it is reported first, and what follows
            // it is not looked at.
            return Say(UsageText());
        } else if (arg == "--version") {
            return Say("chi2calc-cli " CHI2_VERSION "\n");
        } else if (arg == "--batch") {
            options.batch = true;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--upper") {
            options.upper = true;
        } else if (arg == "--lower") {
            options.lower = true;
        } else if (arg == "--between") {
            options.between = true;
        } else if (arg == "--density") {
            options.density = true;
        } else if (arg == "--quantile") {
            options.quantile = true;
        } else if (arg == "--log10") {
            options.log10 = true;
        } else if (arg == "--log") {
            options.ln = true;
        } else if (arg == "--integrate") {
            options.integrate = true;
        } else if (arg == "--bare") {
            options.bare = true;
        } else if (IsOption(arg, "--ncp")) {
            // Tells a missing value from an empty one: "--ncp" as the last argument is wrong
            // usage, while the text after "--ncp=" goes on to be read as a number like any other.
            if (arg == "--ncp" && i + 1 >= argc) return Usage("--ncp takes a noncentrality");
            options.ncp_text = OptionValue(arg, "--ncp", argc, argv, i);
            options.noncentrality = options.ncp_text == "-" ? chi2::TNoncentrality::Operand
                                                            : chi2::TNoncentrality::Given;
        } else if (arg == "--test") {
            options.test = true;
        } else if (arg == "--likelihood-ratio" || arg == "--fisher") {
            const auto method =
                arg == "--fisher" ? chi2::TTestMethod::Fisher : chi2::TTestMethod::LikelihoodRatio;
            // Giving the same option twice is harmless; only a second, different method is
            // refused. This has to be settled here, because the single field would keep just the
            // last one and Conflict() could not see the clash.
            if (options.table.test.method != chi2::TTestMethod::Pearson &&
                options.table.test.method != method)
                return Usage("choose one of --likelihood-ratio and --fisher");
            options.table.test.method = method;
            options.test_options = true;
            // The name without its value, for the messages in Conflict(). Where there is no "=",
            // find() gives npos and the whole argument is kept.
            options.test_option_names.emplace_back(arg.substr(0, arg.find('=')));
        } else if (arg == "--mcnemar" || arg == "--trend" || arg == "--strata") {
            const auto design = arg == "--mcnemar" ? chi2::TTestDesign::Paired
                                : arg == "--trend" ? chi2::TTestDesign::Trend
                                                   : chi2::TTestDesign::Strata;
            // As with the method: repeating a design is accepted, mixing two is not.
            if (options.table.test.design != chi2::TTestDesign::Table &&
                options.table.test.design != design)
                return Usage("choose one of --mcnemar, --trend and --strata");
            options.table.test.design = design;
            options.test_options = true;
            options.test_option_names.emplace_back(arg.substr(0, arg.find('=')));
        } else if (arg == "--exact") {
            options.table.test.exact = true;
            options.test_options = true;
            options.test_option_names.emplace_back(arg.substr(0, arg.find('=')));
        } else if (IsOption(arg, "--scores")) {
            if (arg == "--scores" && i + 1 >= argc) return Usage("--scores takes a list of scores");
            options.table.scores_text = OptionValue(arg, "--scores", argc, argv, i);
            options.table.has_scores = true;
            options.test_options = true;
            options.test_option_names.emplace_back(arg.substr(0, arg.find('=')));
        } else if (IsOption(arg, "--alternative")) {
            // A missing value comes back empty, matches none of the words and so ends in the usage
            // message.
            const std::string_view value = OptionValue(arg, "--alternative", argc, argv, i);
            if (value == "two-sided" || value == "two.sided")
                options.table.test.alternative = chi2::TAlternative::TwoSided;
            else if (value == "less")
                options.table.test.alternative = chi2::TAlternative::Less;
            else if (value == "greater")
                options.table.test.alternative = chi2::TAlternative::Greater;
            else
                return Usage("--alternative takes two-sided, less or greater");
            options.test_options = true;
            options.test_option_names.emplace_back(arg.substr(0, arg.find('=')));
        } else if (IsOption(arg, "--conf-level")) {
            const std::string value(OptionValue(arg, "--conf-level", argc, argv, i));
            long double level = 0;
            // Written as a negated range so that a value which compares false with everything,
            // such as NaN, is refused too. The ends are excluded: 0 and 1 are no levels.
            if (value.empty() ||
                chi2::TNumberField(separator).TakeAll(value).Read(&level) !=
                    chi2::TFieldProblem::None ||
                !(level > 0 && level < 1))
                return Usage("--conf-level takes a number between 0 and 1, such as 0.95");
            // Kept among the test's options even when an interval mode is meant; Main copies it
            // over to that mode.
            options.table.test.conf_level = level;
            options.test_options = true;
            options.test_option_names.emplace_back(arg.substr(0, arg.find('=')));
        } else if (IsOption(arg, "--simulate")) {
            // --simulate alone takes no next argument: the default B
            if (arg.size() > std::string_view("--simulate").size()) {
                // The text after "=" has to be a whole number, so "--simulate=" with nothing
                // behind it is refused and does not fall back to the default.
                std::uint64_t replicates = 0;
                if (!ParseWhole(arg.substr(std::string_view("--simulate=").size()), &replicates) ||
                    replicates == 0 || replicates > chi2::kLargestReplicates)
                    return Usage("--simulate=B takes a whole number of replicates from 1 to " +
                                 std::to_string(chi2::kLargestReplicates));
                options.table.test.simulation.replicates = replicates;
            }
            options.table.test.simulation.on = true;
            options.test_options = true;
            options.test_option_names.emplace_back(arg.substr(0, arg.find('=')));
        } else if (IsOption(arg, "--seed")) {
            // Read straight into the simulation's options. seed_given then keeps Main from
            // replacing it with a random one, also where the seed is 0.
            if (!ParseWhole(OptionValue(arg, "--seed", argc, argv, i),
                            &options.table.test.simulation.seed))
                return Usage("--seed takes a whole number from 0 to 18446744073709551615");
            options.seed_given = true;
            options.test_options = true;
            options.test_option_names.emplace_back(arg.substr(0, arg.find('=')));
        } else if (arg == "--no-correction") {
            options.table.test.correction = false;
            options.test_options = true;
            options.test_option_names.emplace_back(arg.substr(0, arg.find('=')));
        } else if (arg == "--verbose") {
            options.table.verbose = true;
            options.test_options = true;
            options.test_option_names.emplace_back(arg.substr(0, arg.find('=')));
        } else if (arg == "--json") {
            options.table.json = true;
            options.test_options = true;
            options.test_option_names.emplace_back(arg.substr(0, arg.find('=')));
        } else if (arg == "--header" || arg == "--no-header") {
            // --header and --no-header share one field, so the last one given holds.
            options.table.format.header =
                arg == "--header" ? chi2::THeader::Yes : chi2::THeader::No;
            options.test_options = true;
            options.test_option_names.emplace_back(arg.substr(0, arg.find('=')));
        } else if (IsOption(arg, "--delimiter")) {
            // The words tab and space spare the user from quoting the characters, though the
            // characters themselves are accepted too.
            const std::string_view value = OptionValue(arg, "--delimiter", argc, argv, i);
            if (value == ",")
                options.table.format.delimiter = chi2::TDelimiter::Comma;
            else if (value == ";")
                options.table.format.delimiter = chi2::TDelimiter::Semicolon;
            else if (value == "tab" || value == "\t")
                options.table.format.delimiter = chi2::TDelimiter::Tab;
            else if (value == "space" || value == " ")
                options.table.format.delimiter = chi2::TDelimiter::Blank;
            else
                return Usage("--delimiter takes , ; tab or space");
            options.test_options = true;
            options.test_option_names.emplace_back(arg.substr(0, arg.find('=')));
        } else if (IsOption(arg, "--expected")) {
            if (arg == "--expected" && i + 1 >= argc)
                return Usage("--expected takes a list of proportions");
            // Also serves --power, which receives the text from here once the mode is known.
            options.table.expected_text = OptionValue(arg, "--expected", argc, argv, i);
            options.table.has_expected = true;
            options.test_options = true;
            options.test_option_names.emplace_back(arg.substr(0, arg.find('=')));
        } else if (arg == "--power") {
            options.power = true;
        } else if (arg == "--variance-ci") {
            options.variance_ci = true;
        } else if (arg == "--poisson-ci") {
            options.poisson_ci = true;
        } else if (IsOption(arg, "--df") || IsOption(arg, "--alpha") || IsOption(arg, "--w") ||
                   IsOption(arg, "--n") || IsOption(arg, "--target") ||
                   IsOption(arg, "--alt-proportions") || IsOption(arg, "--sigma0-squared")) {
            // One branch for the options that take a value and are only stored: the name, cut
            // before "=", selects the field, and the text is read as a number later, by the mode
            // itself.
            const std::string name(arg.substr(0, arg.find('=')));
            if (arg == name && i + 1 >= argc) return Usage(name + " takes a value");
            const std::string value(OptionValue(arg, name, argc, argv, i));
            chi2::cli::TPowerModeOptions& p = options.power_options;
            if (name == "--df")
                p.df_text = value;
            else if (name == "--alpha")
                p.alpha_text = value;
            else if (name == "--w")
                p.w_text = value;
            else if (name == "--n")
                p.n_text = value;
            else if (name == "--target")
                p.target_text = value;
            else if (name == "--sigma0-squared")
                options.sigma0_text = value;
            else {
                // What remains is --alt-proportions. An option added to the condition above needs
                // its own case before this one, or its value would land here.
                p.alternative_text = value;
                p.has_alternative = true;
            }
            // Catches "--w=" and an empty argument after "--w". It matters because the modes take
            // an empty text to mean that the option was not given.
            if (value.empty()) return Usage(name + " takes a value");
            options.estimate_options.push_back(name);
        } else if (arg == "--plain-order") {
            options.plain_order = true;
        } else if (IsOption(arg, "--threads")) {
            // On a bad value options.threads keeps what it had, but the program ends with the
            // message in any case.
            if (!ParseThreads(OptionValue(arg, "--threads", argc, argv, i), &options.threads))
                return Usage("--threads takes a whole number from 1 to " +
                             std::to_string(kMaxThreads));
        } else {
            return Usage("unknown option '" + std::string(arg) + "'");
        }
    }

    // Done after the whole line has been read, so "--json --power" and "--power --json" are judged
    // alike.
    if (const std::string conflict = options.Conflict(); !conflict.empty()) return Usage(conflict);
    if (options.noncentrality == chi2::TNoncentrality::Given) {
        // A noncentrality that is no number, or out of range, is refused as an operand is.
        chi2::TFieldProblem problem =
            chi2::ReadOperandText(options.ncp_text, separator, &options.ncp);
        // The range is checked only for a value that could be read, so the first problem found is
        // the one reported.
        if (problem == chi2::TFieldProblem::None) problem = chi2::CheckNcp(options.ncp);
        if (problem != chi2::TFieldProblem::None) {
            // Ends with the status of a refused input and not with that of wrong usage: the option
            // was used properly, its value was not acceptable.
            const TOutcome refused = chi2::cli::Refusal(chi2::FieldProblemText(problem, "ncp"));
            chi2::cli::Diagnose(refused.reason.empty() ? refused.text : refused.reason);
            return refused.Status();
        }
    }
    if (options.power) {
        // A copy, completed with what --power shares with --test: the expected proportions and
        // --json were collected in the table's options.
        chi2::cli::TPowerModeOptions p = options.power_options;
        if (options.operands.size() > 1) return Usage("--power takes one FILE at most");
        // No operand leaves file unset, so no table is read; a "-" is passed on as it is, and
        // RunPowerMode takes standard input for it.
        if (!options.operands.empty()) p.file = options.operands.front();
        p.expected_text = options.table.expected_text;
        p.has_expected = options.table.has_expected;
        p.json = options.table.json;
        return chi2::cli::RunPowerMode(p, separator, interrupts);
    }
    if (options.variance_ci || options.poisson_ci) {
        chi2::cli::TIntervalModeOptions v;
        v.poisson = options.poisson_ci;
        // COUNT alone, or N and S2. The count is checked before the operands are indexed below.
        const std::size_t wanted = v.poisson ? 1 : 2;
        if (options.operands.size() != wanted)
            return Usage(v.poisson ? "--poisson-ci takes one operand, COUNT"
                                   : "--variance-ci takes two operands, N and S2");
        v.first_text = options.operands[0];
        if (!v.poisson) v.second_text = options.operands[1];
        v.sigma0_text = options.sigma0_text;
        v.conf_level = options.table.test.conf_level;
        v.json = options.table.json;
        return chi2::cli::RunIntervalMode(v, separator);
    }
    if (options.test) {
        // "-" and no operand at all come to the same: the file stays as it was initialised.
        if (options.operands.size() > 1) return Usage("--test takes one FILE at most");
        if (!options.operands.empty() && options.operands.front() != "-")
            options.table.file = options.operands.front();
        options.table.threads = options.threads;
        // A seed given by the user, 0 included, is kept, so that a run can be repeated.
        if (options.table.test.simulation.on && !options.seed_given) {
            // A seed of its own, reported with the result, so that the run can be repeated.
            std::random_device entropy;
            // Two draws make up the 64 bits, one for each half, as the device returns an unsigned
            // int at a time.
            options.table.test.simulation.seed =
                (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
        }
        return chi2::cli::RunTestMode(options.table, separator, interrupts);
    }
    if (options.batch) {
        if (!options.operands.empty()) return Usage("--batch takes no operands");
        chi2::cli::TBatchOptions batch;
        batch.separator = separator;
        batch.stats = options.stats;
        batch.plain_order = options.plain_order;
        batch.request = options.Request();
        // hardware_concurrency() may return 0 where the number of cores is not known, and at least
        // one worker is asked for.
        batch.workers =
            options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
        return chi2::cli::RunBatch(batch, interrupts);
    }
    // The number of operands depends on the question: --between takes A, B and DF, the others two.
    // That is why it is asked of the request and not fixed here.
    const int wanted = chi2::OperandCount(options.Request());
    // Called without operands, the program shows the help with no complaint in front; with a wrong
    // number of them it says how many it expected.
    if (static_cast<int>(options.operands.size()) != wanted)
        return Usage(options.operands.empty() ? ""
                                              : "expected " + std::to_string(wanted) + " operands");
    return RunSingle(options, separator, interrupts);
}

// Memory that even the setting up cannot get ends the program with its own message and status,
// never with an abort.
int main(int argc, char** argv) {
    // Where the heap is exhausted from the start, the runtime's reserve for exceptions is empty
    // too, and the first bad_alloc cannot even be thrown: the runtime then terminates without an
    // exception. That, or a bad_alloc that escapes a thread, is memory and nothing else here.
    std::set_terminate([] {
        // Null where the runtime terminates without an exception in flight, which counts as
        // memory.
        const std::exception_ptr exception = std::current_exception();
        bool memory = !exception;
        if (exception) {
            try {
                // Rethrowing is the way to learn the type of an exception held by pointer. The
                // empty handler below takes the other types, so none leaves this function.
                std::rethrow_exception(exception);
            } catch (const std::bad_alloc&) {
                memory = true;
            } catch (...) {
            }
        }
        // Anything that is not memory is a programming error and keeps the usual abort, with its
        // core dump where those are enabled.
        if (!memory) std::abort();
        chi2::cli::DiagnoseOutOfMemory();
        // Ends the process without running destructors or exit handlers, which could need memory
        // again or wait for threads that are still running.
        _exit(chi2::cli::kExitOutOfMemory);
    });
    try {
        // A bad_alloc on this thread normally unwinds to the handler below; the terminate handler
        // above is for those that cannot get here.
        return Main(argc, argv);
    } catch (const std::bad_alloc&) {
        chi2::cli::DiagnoseOutOfMemory();
        return chi2::cli::kExitOutOfMemory;
    }
}
