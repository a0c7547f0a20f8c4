/*
 * Answers the power and interval questions and turns every outcome into an exit status. Each Run
 * function reads its texts into numbers, hands them to the solver, builds the whole report in one
 * string and writes it with a single Emit, so inputs that are refused leave nothing on standard
 * output. Problems travel as exceptions: a bad text becomes EBadInput, the solvers throw their own
 * types, and the handlers at the end of each function sort them into refused or computation error.
 * Read and write errors do not throw; they are reported on the spot and returned as kExitIoError.
 */
#include "estimate_mode.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <vector>

#include "count_table.h"
#include "interval_estimates.h"
#include "number_field.h"
#include "number_writing.h"
#include "outcome.h"
#include "output.h"
#include "power.h"

namespace chi2::cli {

namespace {

// A bad input, named, for exit 1.
class EBadInput : public Exception {
public:
    using Exception::Exception;
};

// The name goes into the message, so the user learns which input was refused. Throwing keeps the
// callers free of checks: the value returned has been read without a problem.
long double ReadNumber(const std::string& text, const char* name, char separator) {
    long double value = 0;
    const TFieldProblem problem = ReadOperandText(text, separator, &value);
    if (problem != TFieldProblem::None) throw EBadInput(FieldProblemText(problem, name));
    return value;
}

// JSON has no infinity or NaN, so such a value becomes null. The separator is fixed to the point,
// whatever the locale, since a comma would break the syntax.
std::string Json(long double value) {
    return std::isfinite(value) ? FormatNumber(value, '.', 17) : "null";
}

// The level as a percentage: 0.95 gives "95%". Ten digits are enough for any usual level and hide
// the binary rounding that the product may carry.
std::string LevelText(long double level, char separator) {
    return FormatNumber(level * 100, separator, 10) + "%";
}

// errno is read straight after the failed write, before another call can change it.
int Emit(const std::string& text) {
    if (WriteAll(STDOUT_FILENO, text)) return kExitResult;
    ReportIoError("write error", errno);
    return kExitIoError;
}

// A probability's line, and its log10 where the value alone says too little.
std::string ProbabilityLines(const std::string& name, const TProbability& p, char separator) {
    // FormatProbability decides whether a logarithm is needed; an empty log10 text means that the
    // value line is enough.
    const TProbabilityText text = FormatProbability(p, separator);
    std::string out = name + ": " + text.value + '\n';
    if (!text.log10.empty()) out += "log10 " + name + ": " + text.log10 + '\n';
    return out;
}

// The value text goes into the object unquoted, at 17 digits and with the point; the logarithm is
// not part of the JSON report.
std::string JsonProbability(const TProbability& p) {
    const TProbabilityText text = FormatProbability(p, '.', 17);
    return text.value;
}

}  // namespace

int RunPowerMode(const TPowerModeOptions& options, char separator, TInterruptWatch& interrupts) {
    TPowerQuestion question;
    try {
        // An empty text leaves the field as TPowerQuestion sets it, which is how SolvePower can
        // tell the quantity wanted from those given.
        if (!options.alpha_text.empty())
            question.alpha = ReadNumber(options.alpha_text, "alpha", separator);
        if (!options.w_text.empty()) question.w = ReadNumber(options.w_text, "w", separator);
        if (!options.n_text.empty()) question.n = ReadNumber(options.n_text, "n", separator);
        if (!options.target_text.empty())
            question.power = ReadNumber(options.target_text, "the target power", separator);
        // Kept apart from the question until the table or the proportions have been read, since
        // they imply a df of their own to compare with this one.
        std::optional<long double> df;
        if (!options.df_text.empty()) df = ReadNumber(options.df_text, "df", separator);
        const bool proportions = options.has_expected || options.has_alternative;
        if (proportions && !(options.has_expected && options.has_alternative))
            throw EBadInput("--expected and --alt-proportions go together");
        // At this point question.w can only have come from --w; further down the same field takes
        // the computed effect, so the check has to stand before that.
        if ((proportions || options.file) && question.w)
            throw EBadInput("the effect comes from --w or from proportions, not both");
        if (proportions && options.file)
            throw EBadInput("the effect comes from proportions or from a table, not both");
        std::optional<long double> implied_df;
        if (proportions) {
            const std::vector<long double> p0 = ReadProportions(options.expected_text, separator);
            const std::vector<long double> p1 =
                ReadProportions(options.alternative_text, separator);
            question.w = EffectSizeOfProportions(p0, p1);
            // k categories give k - 1: four proportions imply df 3.
            implied_df = static_cast<long double>(p0.size() - 1);
        } else if (options.file) {
            std::string text;
            // "-" keeps standard input, which is not closed below; only a descriptor opened here
            // is.
            int fd = STDIN_FILENO;
            const bool from_file = *options.file != "-";
            if (from_file) {
                fd = open(options.file->c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0) {
                    ReportIoError(options.file->c_str(), errno);
                    return kExitIoError;
                }
            }
            const bool read = ReadAll(fd, &text, interrupts);
            // Saved before close(), which may set errno itself, so that the message names the read
            // error.
            const int error = errno;
            if (from_file) close(fd);
            if (!read) {
                ReportIoError(from_file ? options.file->c_str() : "standard input", error);
                return kExitIoError;
            }
            try {
                const TCountTable table = ReadCountTable(text, separator);
                question.w = EffectSizeOfTable(table.counts, table.rows, table.columns);
                // The cast makes the product a floating-point one: 3 rows and 4 columns give 2 * 3
                // = 6.
                implied_df = static_cast<long double>(table.rows - 1) * (table.columns - 1);
            } catch (const ETableError& e) {
                // Rethrown as a bad input so that the message can begin with the file's name; for
                // standard input it stays as it is.
                throw EBadInput((from_file ? *options.file + ": " : std::string()) + e.Message());
            }
        }
        // A --df given beside a table or proportions is accepted only where it equals the implied
        // one: --df 5 with a 3 x 4 table is refused, as the table gives 6.
        if (implied_df && df && *df != *implied_df)
            throw EBadInput("df " + FormatNumber(*df, separator) + " is not the " +
                            FormatNumber(*implied_df, separator) + " that the " +
                            (proportions ? "proportions" : "table") + " give");
        if (!df && !implied_df) throw EBadInput("--power needs --df (or proportions or a table)");
        question.df = df ? *df : *implied_df;
        // The answer holds the given quantities as well as the solved one, so the report below
        // reads from it alone; a.solved says which was sought.
        const TPowerAnswer a = SolvePower(question);
        std::string text;
        if (options.json) {
            text = "{\"power\": " + Json(a.power) + ", \"n\": " + Json(a.n) +
                   ", \"n_exact\": " + Json(a.n_exact) + ", \"w\": " + Json(a.w) +
                   ", \"lambda\": " + Json(a.lambda) +
                   ", \"critical_value\": " + Json(a.critical_value) + ", \"df\": " + Json(a.df) +
                   ", \"alpha\": " + Json(a.alpha) + "}\n";
        } else {
            const auto line = [&](const char* name, long double v) {
                text += std::string(name) + ": " + FormatNumber(v, separator) + '\n';
            };
            // The assignment starts the report, and the line() calls then append to it, so the
            // heading has to come first.
            text = "power of a chi-square test: ";
            text += a.solved == TPowerSolved::Power ? "the power for n and w\n"
                    : a.solved == TPowerSolved::N   ? "the sample size for a power\n"
                                                    : "the effect size detectable with n\n";
            line("power", a.power);
            line("n", a.n);
            line("n exact", a.n_exact);
            line("w", a.w);
            line("lambda", a.lambda);
            line("critical value", a.critical_value);
            line("df", a.df);
            line("alpha", a.alpha);
        }
        return Emit(text);
    } catch (const EBadInput& e) {
        // The first matching handler wins, so the particular types have to stand before the
        // general Exception; behind it they would end as computation errors.
        Diagnose(e.Message());
        return kExitRefused;
    } catch (const EPowerProblem& e) {
        Diagnose(e.Message());
        return kExitRefused;
    } catch (const ETableError& e) {
        // Errors in reading the table were already renamed above; this takes an ETableError thrown
        // by the other calls in the block.
        Diagnose(e.Message());
        return kExitRefused;
    } catch (const Exception& e) {  // no convergence, or a sum too long: no answer
        Diagnose(e.Message());
        return kExitComputationError;
    }
}

int RunIntervalMode(const TIntervalModeOptions& options, char separator) {
    try {
        std::string text;
        // Arrives as a number between 0 and 1, already checked where the option is read; the
        // solvers take it as it is.
        const long double level = options.conf_level;
        if (options.poisson) {
            // The same first_text is the count here and the sample size n below.
            const long double count = ReadNumber(options.first_text, "the count", separator);
            const TPoissonInterval p = PoissonInterval(count, level);
            if (options.json)
                text = "{\"count\": " + Json(count) + ", \"conf_level\": " + Json(level) +
                       ", \"conf_int\": [" + Json(p.lower) + ", " + Json(p.upper) + "]}\n";
            else
                text = "Poisson mean, exact (Garwood) interval\ncount: " +
                       FormatNumber(count, separator) + "\n" + LevelText(level, separator) +
                       " CI: " + FormatNumber(p.lower, separator) + " to " +
                       FormatNumber(p.upper, separator) + '\n';
            return Emit(text);
        }
        const long double n = ReadNumber(options.first_text, "n", separator);
        const long double s2 = ReadNumber(options.second_text, "the sample variance", separator);
        const TVarianceInterval v = VarianceInterval(n, s2, level);
        // Filled only where sigma0^2 was given; both report forms test it to decide whether the
        // test's lines appear.
        std::optional<TVarianceTest> test;
        long double sigma0 = 0;
        if (!options.sigma0_text.empty()) {
            sigma0 = ReadNumber(options.sigma0_text, "sigma0^2", separator);
            test = VarianceTest(n, s2, sigma0);
        }
        if (options.json) {
            // The object is left open here, because the test's members may follow; the closing
            // brace is added after them.
            text = "{\"n\": " + Json(n) + ", \"df\": " + Json(v.df) +
                   ", \"variance\": " + Json(s2) + ", \"conf_level\": " + Json(level) +
                   ", \"variance_conf_int\": [" + Json(v.lower) + ", " + Json(v.upper) +
                   "], \"sd_conf_int\": [" + Json(v.sd_lower) + ", " + Json(v.sd_upper) + "]";
            if (test)
                text += ", \"sigma0_squared\": " + Json(sigma0) +
                        ", \"statistic\": " + Json(test->statistic) +
                        ", \"p_lower\": " + JsonProbability(test->lower) +
                        ", \"p_upper\": " + JsonProbability(test->upper) +
                        ", \"p_two_sided\": " + JsonProbability(test->two_sided);
            text += "}\n";
        } else {
            const std::string l = LevelText(level, separator);
            text = "normal variance, chi-square interval\nn: " + FormatNumber(n, separator) +
                   "\ndf: " + FormatNumber(v.df, separator) +
                   "\nsample variance: " + FormatNumber(s2, separator) + "\nvariance " + l +
                   " CI: " + FormatNumber(v.lower, separator) + " to " +
                   FormatNumber(v.upper, separator) + "\nstandard deviation " + l +
                   " CI: " + FormatNumber(v.sd_lower, separator) + " to " +
                   FormatNumber(v.sd_upper, separator) + '\n';
            if (test) {
                text += "sigma0^2: " + FormatNumber(sigma0, separator) + '\n';
                text += "statistic: " + FormatNumber(test->statistic, separator) + '\n';
                text += ProbabilityLines("p-value (lower)", test->lower, separator);
                text += ProbabilityLines("p-value (upper)", test->upper, separator);
                text += ProbabilityLines("p-value (two-sided)", test->two_sided, separator);
            }
        }
        // Reached by both report forms, once all numbers are computed: a solver that throws
        // therefore leaves no partial report.
        return Emit(text);
    } catch (const EBadInput& e) {
        Diagnose(e.Message());
        return kExitRefused;
    } catch (const EIntervalProblem& e) {
        // An interval that the solver refuses for its inputs counts as a bad input, exit 1; what
        // falls through to the last handler is exit 2.
        Diagnose(e.Message());
        return kExitRefused;
    } catch (const Exception& e) {
        Diagnose(e.Message());
        return kExitComputationError;
    }
}

}  // namespace chi2::cli
