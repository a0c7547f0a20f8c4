#include "distribution.h"

#include "chi2/constants.h"
#include <cfloat>
#include <cmath>
#include <limits>

#include "chi2/errors.h"
#include "number_reading.h"
#include "chi2/closed_form_quantiles.h"
#include "chi2/probability_arithmetic.h"
#include "number_field.h"
#include "chi2/closed_form_tails.h"
#include "chi2/noncentral.h"

namespace chi2 {

namespace {

constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// A decimal field and its value, or what is wrong with it.
TFieldProblem ReadPoint(const std::string& text, char separator, long double& x) {
    return TNumberField(separator).TakeAll(text).Read(&x);
}

TFieldProblem ReadDf(const std::string& text, char separator, long double& df) {
    TNumberField field(separator);
    const TFieldProblem problem = field.TakeAll(text).Read(&df);
    return problem != TFieldProblem::None ? problem : CheckDf(field, df);
}

// p or α: 0 < it < 1, kept as mantissa·10^exponent, and 1 − it from its digits above 1/2.
TFieldProblem ReadAlpha(const std::string& text, char separator, TDistributionInput& input) {
    TNumberField field(separator);
    // Beyond the extended range is no probability either: the digits decide that below. Within
    // (0, 1], the only values left then, alpha is read, perhaps subnormal or 0.
    if (const TFieldProblem problem = field.TakeAll(text).Read(&input.alpha);
        problem == TFieldProblem::Empty || problem == TFieldProblem::NotANumber)
        return problem;
    input.alpha_mantissa = field.Digits().Mantissa(&input.alpha_exponent);
    if (!(input.alpha_mantissa > 0) || input.alpha_exponent > 0)
        return TFieldProblem::NotAProbability;
    // Above 1/2 the digits give 1 − α, which also tells a number a hair below 1 (that rounds
    // to 1) from 1 itself.
    if (input.alpha > 0.5L) {
        input.alpha_complement = DecimalComplement(text, separator);
        if (!input.alpha_complement || !(*input.alpha_complement > 0))
            return TFieldProblem::NotAProbability;
    }
    return TFieldProblem::None;
}

TProbability Plain(long double value) { return {value, 0, 0}; }

// The distribution's functions, noncentral for λ > 0 (which, for λ = 0, would give the
// central ones' results exactly, at the cost of the check).
TProbability LowerTail(long double x, long double df, long double ncp) {
    return ncp > 0 ? NoncentralLowerTail(x, df, ncp) : ChiSquareLowerTail(x, df);
}
TProbability UpperTail(long double x, long double df, long double ncp) {
    return ncp > 0 ? NoncentralUpperTail(x, df, ncp) : ChiSquareUpperTail(x, df);
}
TProbability Between(long double a, long double b, long double df, long double ncp) {
    return ncp > 0 ? NoncentralBetween(a, b, df, ncp) : ChiSquareBetween(a, b, df);
}
TProbability Pdf(long double x, long double df, long double ncp) {
    return ncp > 0 ? NoncentralPdf(x, df, ncp) : ChiSquarePdf(x, df);
}
long double Quantile(long double p, long double df, long double ncp, bool upper) {
    return ncp > 0 ? NoncentralQuantile(p, df, ncp, upper) : ChiSquareQuantile(p, df, upper);
}
long double QuantileOfDecimal(long double mantissa, long exponent, long double df, long double ncp,
                              bool upper) {
    return ncp > 0 ? NoncentralQuantileOfDecimal(mantissa, exponent, df, ncp, upper)
                   : ChiSquareQuantileOfDecimal(mantissa, exponent, df, upper);
}

// λ: empty is 0 (the central distribution).
TFieldProblem ReadNcp(const std::string& text, char separator, long double& ncp) {
    ncp = 0;
    const TFieldProblem problem = TNumberField(separator).TakeAll(text).Read(&ncp);
    if (problem == TFieldProblem::Empty) {
        ncp = 0;
        return TFieldProblem::None;
    }
    return problem != TFieldProblem::None ? problem : CheckNcp(ncp);
}

// p + q with its logarithm; the value's rounding kept in value_lo, so that the sum of two
// tails, each correctly rounded, still rounds once to its printed digits.
TProbability Sum(const TProbability& p, const TProbability& q) {
    const TProbability& big = p.log >= q.log ? p : q;
    const TProbability& small = p.log >= q.log ? q : p;
    if (std::isinf(small.log) || small.value == 0) return big;
    TProbability sum{p.value, big.log + std::log1p(std::exp(small.log - big.log)), 0,
                     p.value_lo + q.value_lo};
    AddToValue(sum, q.value);
    return sum;
}

// Twice a tail of at most 1/2: exact in binary; ln 2 added to ln P with its rounding kept, for
// far below the range the digits come from the logarithm (some −10^9).
TProbability Twice(const TProbability& p) {
    TProbability twice{2 * p.value, p.log, p.log_lo, 2 * p.value_lo};
    AddToLog(twice, kLn2);
    return twice;
}

// The x whose lower (or upper) tail is α (half: α/2); where it lies beyond the extended range,
// the bound it lies beyond and the side.
struct TCritical {
    long double x;
    int beyond;  // −1 below the smallest extended number, +1 above the largest, else 0
};
TCritical Critical(const TDistributionInput& in, bool upper, bool half) {
    try {
        if (!half && in.alpha_complement) {
            // α above 1/2: the other side's tail 1 − α, from α's digits, is the precise one.
            return {Quantile(*in.alpha_complement, in.df, in.ncp, !upper), 0};
        }
        const long double mantissa = half ? in.alpha_mantissa / 2 : in.alpha_mantissa;
        return {QuantileOfDecimal(mantissa, in.alpha_exponent, in.df, in.ncp, upper), 0};
    } catch (const EOutOfRange& out) {
        // Either side can end beyond: for tiny df even the upper quantile may lie below.
        return out.Below() ? TCritical{kSmallestExtended, -1} : TCritical{kLargestExtended, 1};
    }
}

// The tail that was asked for, α or α/2, or its complement, with its logarithm (for a
// critical value beyond the range, where no tail can be computed at it).
TProbability Asked(const TDistributionInput& in, bool half, bool complement) {
    const long double m = half ? in.alpha_mantissa / 2 : in.alpha_mantissa;
    const long double log = std::log(m) + in.alpha_exponent * kLn10;
    const long double value = half ? in.alpha / 2 : in.alpha;
    if (!complement) return {value, log, 0};
    if (!half && in.alpha_complement)
        return {*in.alpha_complement, std::log(*in.alpha_complement), 0};
    return {1 - value, std::log1p(-value), 0};
}

}  // namespace

const TResultLine* LineOf(const TDistributionResults& results, TResultName name) {
    for (const TResultLine& line : results.lines)
        if (line.name == name) return &line;
    return nullptr;
}

bool ReadsX(TDistributionQuestion q) {
    return q == TDistributionQuestion::Lower || q == TDistributionQuestion::Upper ||
           q == TDistributionQuestion::TwoSidedP;
}
bool ReadsInterval(TDistributionQuestion q) {
    return q == TDistributionQuestion::Between || q == TDistributionQuestion::Outside;
}
bool ReadsAlpha(TDistributionQuestion q) { return !ReadsX(q) && !ReadsInterval(q); }

TDistributionCheck ReadDistributionInput(TDistributionQuestion question,
                                         const TDistributionTexts& texts, char separator) {
    TDistributionCheck check;
    TDistributionInput input;
    input.question = question;
    check.df = ReadDf(texts.df, separator, input.df);
    check.ncp = ReadNcp(texts.ncp, separator, input.ncp);
    if (ReadsX(question)) check.x = ReadPoint(texts.x, separator, input.x);
    if (ReadsInterval(question)) {
        check.a = ReadPoint(texts.a, separator, input.a);
        check.b = ReadPoint(texts.b, separator, input.b);
        if (check.a == TFieldProblem::None && check.b == TFieldProblem::None &&
            !(input.b > input.a))
            check.b = TFieldProblem::NotAboveA;
    }
    if (ReadsAlpha(question)) check.alpha = ReadAlpha(texts.alpha, separator, input);
    const bool ok = check.df == TFieldProblem::None && check.x == TFieldProblem::None &&
                    check.a == TFieldProblem::None && check.b == TFieldProblem::None &&
                    check.alpha == TFieldProblem::None && check.ncp == TFieldProblem::None;
    if (ok) check.input = input;
    return check;
}

TDistributionResults ComputeDistribution(const TDistributionInput& in,
                                         const std::atomic<bool>* cancel, int samples) {
    TDistributionResults r;
    r.input = in;
    const long double df = in.df, ncp = in.ncp;
    auto add = [&r](TResultName name, const TProbability& value) {
        r.lines.push_back({name, true, value, 0, std::nullopt});
    };
    auto add_number = [&r](TResultName name, long double value) {
        r.lines.push_back({name, false, Plain(value), 0, std::nullopt});
    };
    // Both tails, the one asked for first, each knowing the other.
    auto add_tails = [&r](bool upper_first, const TProbability& lower, const TProbability& upper) {
        const TResultLine below{TResultName::LowerTail, true, lower, 0, upper};
        const TResultLine above{TResultName::UpperTail, true, upper, 0, lower};
        r.lines.push_back(upper_first ? above : below);
        r.lines.push_back(upper_first ? below : above);
    };
    using Q = TDistributionQuestion;
    switch (in.question) {
    case Q::TwoSidedP: {
        const TProbability lower = LowerTail(in.x, df, ncp), upper = UpperTail(in.x, df, ncp);
        // The smaller tail is the one x lies in; the other side's tail of the same
        // probability is shaded with it, so that the area is the p-value.
        const bool in_lower =
            lower.value < upper.value || (lower.value == upper.value && lower.log < upper.log);
        const TProbability& own = in_lower ? lower : upper;
        r.shaded = Twice(own);
        add(TResultName::TwoSidedP, r.shaded);
        add_tails(false, lower, upper);
        add(TResultName::Density, Pdf(in.x, df, ncp));
        long double mirror = in_lower ? kInf : 0;
        try {
            if (own.value > 0) mirror = Quantile(own.value, df, ncp, in_lower);
        } catch (const EOutOfRange&) {  // beyond the range: nothing of it to shade
        }
        r.shades = in_lower ? std::vector<TShade>{{-kInf, in.x}, {mirror, kInf}}
                            : std::vector<TShade>{{-kInf, mirror}, {in.x, kInf}};
        r.markers = {in.x};
        if (std::isfinite(mirror) && mirror > 0) r.guides = {mirror};
        break;
    }
    case Q::Lower:
    case Q::Upper: {
        const TProbability lower = LowerTail(in.x, df, ncp), upper = UpperTail(in.x, df, ncp);
        const bool is_lower = in.question == Q::Lower;
        add_tails(!is_lower, lower, upper);
        add(TResultName::Density, Pdf(in.x, df, ncp));
        r.shaded = is_lower ? lower : upper;
        r.shaded_rest = is_lower ? upper : lower;
        r.shades.push_back(is_lower ? TShade{-kInf, in.x} : TShade{in.x, kInf});
        r.markers = {in.x};
        break;
    }
    case Q::Between: {
        r.shaded = Between(in.a, in.b, df, ncp);
        add(TResultName::Between, r.shaded);
        add(TResultName::LowerOfA, LowerTail(in.a, df, ncp));
        add(TResultName::UpperOfB, UpperTail(in.b, df, ncp));
        add(TResultName::DensityOfA, Pdf(in.a, df, ncp));
        add(TResultName::DensityOfB, Pdf(in.b, df, ncp));
        r.shades.push_back({in.a, in.b});
        r.markers = {in.a, in.b};
        break;
    }
    case Q::Outside: {
        const TProbability lower = LowerTail(in.a, df, ncp), upper = UpperTail(in.b, df, ncp);
        r.shaded = Sum(lower, upper);
        add(TResultName::Outside, r.shaded);
        add(TResultName::LowerOfA, lower);
        add(TResultName::UpperOfB, upper);
        add(TResultName::Between, Between(in.a, in.b, df, ncp));
        add(TResultName::DensityOfA, Pdf(in.a, df, ncp));
        add(TResultName::DensityOfB, Pdf(in.b, df, ncp));
        r.shades = {{-kInf, in.a}, {in.b, kInf}};
        r.markers = {in.a, in.b};
        break;
    }
    case Q::LowerQuantile:
    case Q::UpperQuantile:
    case Q::TwoSided: {
        const TCritical right = Critical(in, true, false), left = Critical(in, false, false);
        const TCritical pair_lower = Critical(in, false, true),
                        pair_upper = Critical(in, true, true);
        auto critical = [](TResultName name, TCritical c) {
            return TResultLine{name, false, Plain(c.x), c.beyond, std::nullopt};
        };
        const TResultLine lines[] = {
            critical(TResultName::RightCritical, right),
            critical(TResultName::LeftCritical, left),
            critical(TResultName::TwoSidedLower, pair_lower),
            critical(TResultName::TwoSidedUpper, pair_upper),
        };
        // The question's own critical values first, then the others in their usual order.
        static constexpr int kOrder[][4] = {{0, 1, 2, 3}, {1, 0, 2, 3}, {2, 3, 0, 1}};
        const int order = in.question == Q::UpperQuantile   ? 0
                          : in.question == Q::LowerQuantile ? 1
                                                            : 2;
        if (in.question == Q::LowerQuantile) {
            // p is a probability, not a level: its x alone, no critical values.
            r.lines.push_back(critical(TResultName::Percentile, left));
        } else {
            for (int i : kOrder[order]) r.lines.push_back(lines[i]);
        }
        // The tails at a critical value are the ones asked for; beyond the range, where none
        // can be computed at it, they are those.
        auto lower_at = [&](TCritical c, bool half, bool asked_upper) {
            return c.beyond ? Asked(in, half, asked_upper) : LowerTail(c.x, df, ncp);
        };
        auto upper_at = [&](TCritical c, bool half, bool asked_upper) {
            return c.beyond ? Asked(in, half, !asked_upper) : UpperTail(c.x, df, ncp);
        };
        auto marker = [](TCritical c) { return c.beyond ? kNaN : c.x; };
        if (in.question == Q::TwoSided) {
            const TProbability lower = lower_at(pair_lower, true, false),
                               upper = upper_at(pair_upper, true, true);
            add(TResultName::LowerOfLower, lower);
            add(TResultName::UpperOfUpper, upper);
            add(TResultName::DensityOfLower, Pdf(pair_lower.x, df, ncp));
            add(TResultName::DensityOfUpper, Pdf(pair_upper.x, df, ncp));
            r.shaded = Sum(lower, upper);  // the two tails, α in all
            r.shades = {{-kInf, pair_lower.x}, {pair_upper.x, kInf}};
            r.markers = {marker(pair_lower), marker(pair_upper)};
        } else {
            const bool upper = in.question == Q::UpperQuantile;
            const TCritical c = upper ? right : left;
            const TProbability lower = lower_at(c, false, upper), up = upper_at(c, false, upper);
            add_tails(upper, lower, up);
            add(TResultName::Density, Pdf(c.x, df, ncp));
            r.shaded = upper ? up : lower;
            r.shaded_rest = upper ? lower : up;
            r.shades.push_back(upper ? TShade{c.x, kInf} : TShade{-kInf, c.x});
            r.markers = {marker(c)};
        }
        break;
    }
    }
    if (cancel && cancel->load(std::memory_order_relaxed)) throw ECancelled();
    add_number(TResultName::Mean, df + ncp);
    add_number(TResultName::Variance, 2 * (df + 2 * ncp));
    if (ncp == 0) add_number(TResultName::Mode, df > 2 ? df - 2 : 0);
    TDensityCurves curves = ComputeDensityCurves(df, r.markers, samples, cancel, ncp);
    r.curve = std::move(curves.density);
    r.log_curve = std::move(curves.log);
    return r;
}

}  // namespace chi2
