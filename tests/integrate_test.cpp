// The integrator: its rule, its refinement counts, its call order, its faults and its stack.
#include <cfenv>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "chi2/chisquare.h"
#include "detail/integrate.h"
#include "detail/kernels.h"

namespace chi2 {
namespace {

// Test integrands read their parameters from here, as a plain Integrand has no context.
// Faults are tied to points, not to call numbers, so that a repeated call faults again.
struct TProbe {
    std::vector<long double> calls;
    long fault_at = -1;  // 0-based call whose point faults from then on
    long double (*fault)() = nullptr;
    bool has_fault_point = false;
    long double fault_point = 0;
    long stop_after = -1;  // throws StopProbe at this call
};
TProbe probe;
struct StopProbe {};

long double Zero(long double) { return 0.0L; }
long double One(long double) { return 1.0L; }
long double Square(long double t) { return t * t; }
long double Gauss(long double t) { return std::exp(-(t * t) / 2); }
long double HalfExp(long double t) { return std::exp(-t / 2); }
long double RootHalfExp(long double t) { return std::sqrt(t) * std::exp(-t / 2); }

long double Recorded(long double t) {
    const long index = static_cast<long>(probe.calls.size());
    probe.calls.push_back(t);
    if (index == probe.stop_after) throw StopProbe{};
    if (index == probe.fault_at) {
        probe.has_fault_point = true;
        probe.fault_point = t;
    }
    if (probe.has_fault_point && t == probe.fault_point) return probe.fault();
    return 1.0L;
}

volatile long double zero_v = 0.0L, big_v = 1e4900L;
long double DivideByZero() { return 1.0L / zero_v; }
long double Overflow() { return big_v * big_v; }
long double Invalid() { return zero_v / zero_v; }

TEST(GaussLegendre9, TableIsSymmetricAndIntegratesPolynomialsToDegree17) {
    // Exact for degree ≤ 17: ∫_0^1 t^k dt = 1/(k+1).
    for (int k : {0, 1, 2, 5, 9, 13, 17}) {
        static int power;
        power = k;
        auto f = [](long double t) { return std::pow(t, static_cast<long double>(power)); };
        EXPECT_NEAR(GaussLegendre9(f, 0, 1), 1.0L / (k + 1), 4e-19L) << "t^" << k;
    }
    probe = {};
    GaussLegendre9(Recorded, -1, 1);
    ASSERT_EQ(probe.calls.size(), 9u);
    EXPECT_EQ(probe.calls[4], 0.0L);  // middle node exactly 0
    for (int i = 0; i < 9; ++i) EXPECT_EQ(probe.calls[i], -probe.calls[8 - i]);
    // Nodes rounded to 18 decimals and then to extended, not to double.
    EXPECT_EQ(probe.calls[8], 0.968160239507626090L);
    EXPECT_NE(probe.calls[8], static_cast<long double>(0.968160239507626090));
}

struct TIntegrationCase {
    const char* name;
    Integrand f;
    long double a, b;
    std::uint64_t steps, rules, pieces;
    long double result;  // closed form
    long double tolerance;
};
void PrintTo(const TIntegrationCase& c, std::ostream* os) { *os << c.name; }

class IntegrateCounts : public testing::TestWithParam<TIntegrationCase> {};

TEST_P(IntegrateCounts, StepsRulesPiecesAndResult) {
    const TIntegrationCase& c = GetParam();
    TIntegrationStats stats;
    const long double r = Integrate(c.f, c.a, c.b, &stats);
    EXPECT_EQ(stats.steps, c.steps);
    EXPECT_EQ(stats.rules, c.rules);
    EXPECT_EQ(stats.pieces, c.pieces);
    EXPECT_EQ(stats.rules, 4 * stats.pieces - 2);
    EXPECT_NEAR(r, c.result, c.tolerance);
}

// Results are closed forms: ∫e^(−t²/2) over [−1, 1] = √(2π)·erf(1/√2); 5.991464547107979 and
// 7.814727903251178 are the 0.95 chi-square quantiles for 2 and 3 df, so ∫e^(−t/2) = 2·0.95 and
// ∫√t·e^(−t/2) = 0.95·2^1.5·Γ(1.5).
INSTANTIATE_TEST_SUITE_P(
    Table, IntegrateCounts,
    testing::Values(
        TIntegrationCase{"one_0_half", One, 0, 0.5L, 3, 6, 2, 0.5L, 0},
        TIntegrationCase{"one_0_1_width_one_split", One, 0, 1, 3, 6, 2, 1, 0},
        TIntegrationCase{"one_negligible_narrow", One, 0, 1e-15L, 1, 2, 1, 1e-15L, 1e-30L},
        TIntegrationCase{"zero_0_10_width_rule", Zero, 0, 10, 31, 62, 16, 0, 0},
        TIntegrationCase{"one_empty_interval", One, 0, 0, 1, 2, 1, 0, 0},
        TIntegrationCase{"square_0_3", Square, 0, 3, 7, 14, 4, 9, 1e-17L},
        TIntegrationCase{"gauss_minus1_1", Gauss, -1, 1, 7, 14, 4, 1.71124878378430L, 1e-14L},
        TIntegrationCase{"halfexp_q95_df2", HalfExp, 0, 5.991464547107979L, 15, 30, 8, 1.9L,
                         1e-14L},
        TIntegrationCase{"rootexp_q95_df3", RootHalfExp, 0, 7.814727903251178L, 79, 158, 40,
                         2.38129686089945L, 1e-14L}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Integrate, SingularEndSplitsThirtyFiveLevels) {
    TIntegrationStats stats;
    Integrate(RootHalfExp, 0, 7.814727903251178L, &stats);
    EXPECT_EQ(stats.depth, 35);
}

TEST(Integrate, CallsComeDepthFirstLeftRuleRightRuleThenLeftSubtree) {
    probe = {};
    Integrate(Recorded, 0, 2);  // width 2: top splits, each half [0,1] and [1,2] split once more
    ASSERT_EQ(probe.calls.size(), 7u * 18);
    // Top step: rules on [0,1] then [1,2]; then the step of [0,1]: [0,.5], [.5,1]; and below it
    // [0,.25], [.25,.5], [.5,.75], [.75,1]; only then the step of [1,2].
    const long double firsts[] = {0,     1, 0,    0.5L, 0,     0.25L, 0.5L,
                                  0.75L, 1, 1.5L, 1,    1.25L, 1.5L,  1.75L};
    for (int rule = 0; rule < 14; ++rule) {
        const long double a = firsts[rule];
        const long double width = rule < 2                                             ? 1
                                  : (rule == 2 || rule == 3 || rule == 8 || rule == 9) ? 0.5L
                                                                                       : 0.25L;
        EXPECT_GT(probe.calls[rule * 9], a) << "rule " << rule;
        EXPECT_LT(probe.calls[rule * 9], a + width * 0.02L) << "rule " << rule;
    }
}

struct TFaultCase {
    const char* name;
    long fault_at;
    long double (*fault)();
    const char* message;
};
void PrintTo(const TFaultCase& c, std::ostream* os) { *os << c.name; }

class IntegrateFaults : public testing::TestWithParam<TFaultCase> {};

TEST_P(IntegrateFaults, FirstFaultingCallDecidesTheErrorAndFlagsAreClean) {
    const TFaultCase& c = GetParam();
    probe = {};
    probe.fault_at = c.fault_at;
    probe.fault = c.fault;
    TIntegrationStats stats;
    try {
        Integrate(Recorded, 0, 10, &stats);
        ADD_FAILURE() << "no error";
    } catch (const EMathError& e) {
        EXPECT_EQ(e.Message(), c.message);
    }
    // The faulting step ran whole, then again call by call up to the fault, then nothing more.
    const long step = c.fault_at / 18, position = c.fault_at % 18;
    EXPECT_EQ(probe.calls.size(), static_cast<std::size_t>(18 * (step + 1) + position + 1));
    EXPECT_EQ(probe.calls.back(), probe.calls[c.fault_at]);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    EXPECT_TRUE(HasExtendedPrecision());
}

INSTANTIATE_TEST_SUITE_P(Table, IntegrateFaults,
                         testing::Values(TFaultCase{"zero_divide_first_call", 0, DivideByZero,
                                                    "Floating point division by zero"},
                                         TFaultCase{"overflow_in_a_deep_step", 200, Overflow,
                                                    "Floating point overflow"},
                                         TFaultCase{"invalid_last_call_of_a_step", 17, Invalid,
                                                    "Invalid floating point operation"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two faults in one rule application: the earlier call's class wins, even when the later call
// raises a flag of higher precedence.
long double InvalidThenOverflow(long double t) {
    probe.calls.push_back(t);
    if (probe.calls.size() <= 9) return 1.0L;  // the first rule fixes the points below
    if (t == probe.calls[2]) return zero_v / zero_v;
    if (t == probe.calls[4]) return big_v * big_v;
    return 1.0L;
}
TEST(Integrate, EarlierCallInTheSameRuleWinsOverPrecedence) {
    probe = {};
    GaussLegendre9(InvalidThenOverflow, 0, 5);  // the left rule of the top step, fault-free
    EXPECT_THROW(Integrate(InvalidThenOverflow, 0, 10), EInvalidOp);
}

// An overflow of the integrator's own sums is an error too, not an infinite result.
long double Huge(long double) { return 1e4932L; }
TEST(Integrate, OverflowOfTheSumsIsAnError) {
    EXPECT_THROW(Integrate(Huge, 0, 10), EOverflow);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

TEST(Integrate, StaleFlagsOfTheCallerAreNotFaults) {
    volatile long double v = 1e4900L;
    v = v * v;  // raises overflow before the call
    EXPECT_NEAR(Integrate(One, 0, 0.5L), 0.5L, 1e-18L);
}

// 1/t on [0, 1] never settles at 0: the leftmost descent halves down into the subnormals, some
// 16,400 levels, until 1/t overflows. The explicit stack takes
// that depth; recursion would need megabytes of machine stack.
long double Reciprocal(long double t) { return 1.0L / t; }
TEST(Integrate, DescentToTheSubnormalsDoesNotExhaustTheStack) {
    TIntegrationStats stats;
    EXPECT_THROW(Integrate(Reciprocal, 0, 1, &stats), EOverflow);
    EXPECT_GT(stats.depth, 16000);
}

// Beyond 2^63 halving an interval of width ≥ 1 can leave its midpoint on an end: the width
// limit can never be met, and the run ends with an error instead of descending without end.
TEST(Integrate, UndividableWideIntervalIsAnErrorNotAnEndlessDescent) {
    probe = {};
    EXPECT_THROW(Integrate(Recorded, 1e30L, 1e30L + 1e12L), EWorkLimit);
    EXPECT_FALSE(probe.calls.empty());  // reached by halving, not refused beforehand
}

// Widths whose least work exceeds the limit are refused before the first integrand call.
TEST(Integrate, WorkBeyondTheLimitIsRefusedAtOnce) {
    EXPECT_EQ(MinimumRuleApplications(0.5L), 2u);
    EXPECT_EQ(MinimumRuleApplications(1), 6u);
    EXPECT_EQ(MinimumRuleApplications(100), 510u);
    EXPECT_EQ(MinimumRuleApplications(1e5L), 524286u);
    EXPECT_EQ(MinimumRuleApplications(1e4930L), UINT64_MAX);
    probe = {};
    TIntegrationControl control;
    try {
        Integrate(Recorded, -1e2466L, 1e2466L, nullptr, &control);
        ADD_FAILURE() << "no error";
    } catch (const EWorkLimit& e) {
        EXPECT_NE(e.Message().find("too large to compute"), std::string::npos) << e.Message();
    }
    EXPECT_TRUE(probe.calls.empty());
    EXPECT_EQ(control.rules_expected, UINT64_MAX);
    // The limit: 4·2^40 − 2 rule applications are accepted (a cancelled run shows it started),
    // 4·2^41 − 2 are not.
    TIntegrationControl cancelled;
    cancelled.Cancel();
    EXPECT_THROW(Integrate(Zero, 0, 0x1p40L - 1, nullptr, &cancelled), ECancelled);
    EXPECT_THROW(Integrate(Zero, 0, 0x1p40L, nullptr, &cancelled), EWorkLimit);
}

}  // namespace
}  // namespace chi2
