// Power and sample size of chi-square tests: the power of a test at level α with df degrees of
// freedom against an effect of Cohen's size w in a sample of n, and each of w, n and the power
// from the other two.
//
//   λ = n·w²,  c = the x with P(X2 ≥ x) = α (central, df),  power = P(X2(λ) ≥ c) (noncentral)
//
// w from proportions: goodness of fit, w² = Σ (p1_i − p0_i)²/p0_i (df = k − 1); independence
// from a table of cell probabilities P_ij with margins r_i and c_j, w² = Σ (P_ij − r_i·c_j)²/
// (r_i·c_j) (df = (rows − 1)(columns − 1)). Cohen (1988), Statistical Power Analysis for the
// Behavioral Sciences, 2nd ed., ch. 7.
//
// Method: λ for a power by Newton's method on ln power(λ), whose derivative is
// ½·(P(X2_(df+2)(λ) ≥ c)/P(X2_df(λ) ≥ c) − 1) (Johnson, Kotz and Balakrishnan 1995, 29.7),
// in a bracket that bisection narrows when a step would leave it; stopping rule a step below
// 2^-60 of λ, else ENoConvergence. The smallest whole n: ⌈n_exact⌉, checked by the power at it
// and one below.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chi2/errors.h"

namespace chi2 {

// Why a power question cannot be answered, for a window to say in its own language.
enum class TPowerRefusal {
    DfOutOfRange,        // df not in (0, number]
    AlphaOutOfRange,     // α not in (0, 1)
    GiveTwo,             // not two of w, n and the power
    NotPositive,         // the input `name` not greater than 0 (or not finite)
    PowerOutOfRange,     // the power not in (0, 1)
    PowerNotAboveAlpha,  // the power at most α, the power of no effect
    LambdaTooLarge,      // n·w² beyond number
    PowerBeyondRange,    // the power `value` needs n·w² beyond number
    SampleTooLarge,      // the n needed beyond 2^63
    WholeNTooLarge,      // n·w² at the smallest whole n, `value`, beyond number
    Effect,              // proportions or a table the effect size cannot come from
};

// A power question that cannot be answered: its inputs out of range, or a power that no n
// reaches. The message names the input and the reason, in English; Kind and its values say the
// same for a translation.
class EPowerProblem : public Exception {
public:
    explicit EPowerProblem(const std::string& message)
        : EPowerProblem(TPowerRefusal::Effect, message) {}
    EPowerProblem(TPowerRefusal kind, const std::string& message, std::string name = {},
                  long double value = 0, long double number = 0)
        : Exception(message), kind_(kind), name_(std::move(name)), value_(value), number_(number) {}
    TPowerRefusal Kind() const { return kind_; }
    const std::string& Name() const { return name_; }
    long double Value() const { return value_; }
    long double Number() const { return number_; }

private:
    TPowerRefusal kind_;
    std::string name_;
    long double value_, number_;
};

// df and α, and two of w, n and the power.
struct TPowerQuestion {
    long double df = 0;
    long double alpha = 0.05L;
    std::optional<long double> w, n, power;
};

enum class TPowerSolved { Power, N, W };

struct TPowerAnswer {
    TPowerSolved solved = TPowerSolved::Power;
    long double power = 0;    // at n: the whole n where n was solved, else the target or the n
    long double n = 0;        // the n given, or the smallest whole n that reaches the power
    long double n_exact = 0;  // the real n whose power is the target (the n given)
    long double w = 0;
    long double lambda = 0;  // n·w² at n
    long double critical_value = 0;
    long double df = 0, alpha = 0;
};

TPowerAnswer SolvePower(const TPowerQuestion& question);

// The power at λ for a test of df degrees of freedom with critical value c.
long double PowerAt(long double lambda, long double df, long double critical_value);

// w from null and alternative proportions (each list divided by its sum), df = k − 1.
long double EffectSizeOfProportions(const std::vector<long double>& null,
                                    const std::vector<long double>& alternative);

// w from a table of cell probabilities (divided by their sum), row by row.
long double EffectSizeOfTable(const std::vector<long double>& cells, int rows, int columns);

}  // namespace chi2
