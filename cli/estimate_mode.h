// chi2calc-cli --power, --variance-ci and --poisson-ci: questions answered before or beside a
// test, each a short report on standard output as "name: value" lines or, with --json, one
// JSON object (numbers to 17 digits, "." as separator).
//
//   --power [FILE]  --df DF [--alpha A] and two of --w W, --n N, --target P; or the effect from
//                   --expected P0,... with --alt-proportions P1,... (df = k − 1), or from FILE,
//                   a table of alternative cell probabilities (df = (r − 1)(c − 1))
//   --variance-ci N S2 [--sigma0-squared V] [--conf-level L]
//   --poisson-ci COUNT [--conf-level L]
//
// Exit 0 for an answer, 1 for inputs refused (the message names the input), 2 for a computation
// that did not converge, 74 for a read or write error.
#pragma once

#include <optional>
#include <string>

#include "interrupt.h"

namespace chi2::cli {

struct TPowerModeOptions {
    std::string df_text, alpha_text, w_text, n_text, target_text;
    std::string expected_text, alternative_text;
    bool has_expected = false, has_alternative = false;
    std::optional<std::string> file;  // the table of alternative cell probabilities ("-": stdin)
    bool json = false;
};

int RunPowerMode(const TPowerModeOptions& options, char separator, TInterruptWatch& interrupts);

struct TIntervalModeOptions {
    bool poisson = false;                 // --poisson-ci, else --variance-ci
    std::string first_text, second_text;  // COUNT, or N and S2
    std::string sigma0_text;              // --sigma0-squared, empty for none
    long double conf_level = 0.95L;
    bool json = false;
};

int RunIntervalMode(const TIntervalModeOptions& options, char separator);

}  // namespace chi2::cli
