// The distribution window's questions, without the window: its fields read and checked, and
// every number it shows computed, so that the window only lays them out.
//
// Questions, from df and:
//   Lower, Upper    x        P(X2 < x), P(X2 ≥ x) (the p-value)
//   TwoSidedP       x        2·min(P(X2 < x), P(X2 ≥ x)), the two-sided p-value of a statistic
//   Between         a < b    P(a < X2 < b)
//   Outside         a < b    P(X2 < a) + P(X2 ≥ b)
//   LowerQuantile   p        the x with P(X2 < x) = p
//   UpperQuantile   α        the critical value, P(X2 ≥ x) = α
//   TwoSided        α        the pair with α/2 in each tail
// Beside the answer: both tails and the density at the point, and, for the questions of α,
// all four critical values (right tail, left tail, the two-sided pair), the question's own
// first (LowerQuantile answers x alone: p is no significance level); then the distribution's
// mean, variance and mode. Probabilities are closed forms
// with their logarithms, so that none is lost below the extended range.
//
// An optional noncentrality λ (empty: 0) makes every number, and the curve, the noncentral
// distribution's (chi2/noncentral.h): mean df + λ, variance 2(df + 2λ); its mode has no closed
// form and is shown for λ = 0 alone.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "density_curve.h"
#include "number_field.h"
#include "chi2/probability.h"

namespace chi2 {

enum class TDistributionQuestion {
    Lower,
    Upper,
    Between,
    LowerQuantile,
    UpperQuantile,
    TwoSided,
    TwoSidedP,
    Outside,
};

// The fields a question reads.
bool ReadsX(TDistributionQuestion q);         // Lower, Upper, TwoSidedP
bool ReadsInterval(TDistributionQuestion q);  // Between, Outside: a and b
bool ReadsAlpha(TDistributionQuestion q);     // the quantile questions: p or α

struct TDistributionTexts {
    std::string df{}, x{}, a{}, b{}, alpha{}, ncp{};
};

struct TDistributionInput {
    TDistributionQuestion question = TDistributionQuestion::Upper;
    long double df = 1;
    long double ncp = 0;  // the noncentrality λ, 0 for the central distribution
    long double x = 0, a = 0, b = 0;
    // p or α as mantissa·10^exponent, so that it may lie below the extended range; and, where
    // it is above 1/2, 1 − it formed from its decimal digits.
    long double alpha = 0, alpha_mantissa = 0;
    long alpha_exponent = 0;
    std::optional<long double> alpha_complement;
};

struct TDistributionCheck {
    std::optional<TDistributionInput> input;
    TFieldProblem df = TFieldProblem::None, x = TFieldProblem::None, a = TFieldProblem::None,
                  b = TFieldProblem::None, alpha = TFieldProblem::None, ncp = TFieldProblem::None;
};

// Reads the fields the question uses (the others are not looked at) and λ, decimals with the
// given separator, to the nearest extended number.
TDistributionCheck ReadDistributionInput(TDistributionQuestion question,
                                         const TDistributionTexts& texts, char separator);

// One line of results.
enum class TResultName {
    LowerTail,       // P(X2 < x)
    UpperTail,       // P(X2 ≥ x)
    Between,         // P(a < X2 < b)
    Outside,         // P(X2 < a) + P(X2 ≥ b)
    TwoSidedP,       // 2·min(P(X2 < x), P(X2 ≥ x))
    Percentile,      // the x with P(X2 < x) = p
    LowerOfA,        // P(X2 < a)
    UpperOfB,        // P(X2 ≥ b)
    Density,         // f(x)
    DensityOfA,      // f(a)
    DensityOfB,      // f(b)
    RightCritical,   // P(X2 ≥ x) = α
    LeftCritical,    // P(X2 < x) = α
    TwoSidedLower,   // P(X2 < x) = α/2
    TwoSidedUpper,   // P(X2 ≥ x) = α/2
    LowerOfLower,    // P(X2 < x1), x1 the two-sided pair's lower value
    UpperOfUpper,    // P(X2 ≥ x2), x2 its upper value
    DensityOfLower,  // f(x1)
    DensityOfUpper,  // f(x2)
    Mean,
    Variance,
    Mode,  // λ = 0 only
};

struct TResultLine {
    TResultName name;
    bool probability;    // a probability or density (with its logarithm), else a plain number
    TProbability value;  // probability: value and logarithm; else value only
    int beyond = 0;      // a critical value beyond the extended range: −1 below its smallest
                         // number, +1 above its largest (value is then that bound)
    // A tail's other tail, 1 − it: for a tail so near 1 that its logarithm is lost (−10^-5000
    // is 0 in extended numbers), what still tells it from 1.
    std::optional<TProbability> rest;
};

// A stretch of the axis under the curve that the question's probability covers.
struct TShade {
    long double from, to;  // either may be ±∞
};

struct TDistributionResults {
    TDistributionInput input;
    std::vector<TResultLine> lines;           // the question's answer first
    TProbability shaded;                      // the probability of the shaded stretches
    std::optional<TProbability> shaded_rest;  // 1 − it, where one tail is shaded
    std::vector<TShade> shades;
    std::vector<long double> markers;  // x, a and b, or the critical values shown (NaN
                                       // for one beyond the extended range)
    std::vector<long double> guides;   // points the answer implies, drawn but not moved: the
                                       // other end of a two-sided p-value's shaded tails
    TDensityCurve curve, log_curve;    // the density and its log10 (density_curve.h)
};

// The line of that name, or none.
const TResultLine* LineOf(const TDistributionResults& results, TResultName name);

// Every result of a question, on samples points of the curve. Throws ECancelled when cancel
// becomes true; a critical value beyond the extended range is a line of its own (beyond).
TDistributionResults ComputeDistribution(const TDistributionInput& input,
                                         const std::atomic<bool>* cancel = nullptr,
                                         int samples = 1025);

}  // namespace chi2
