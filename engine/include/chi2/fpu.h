// The extended floating-point environment of the engine.
//
// All engine arithmetic is x87 extended precision (long double on x86-64): 64-bit significand,
// round to nearest with ties to even, every exception masked. Faults are found afterwards from
// the sticky status flags: invalid operation, division by zero and overflow are errors;
// underflow, denormal operands and inexact results stay silent.
//
// The flag reads are inline asm so that they cost a few cycles; each takes the values it
// guards as operands, which keeps the compiler from moving their computation past the read.
// How a run finds its first faulting call: docs/method.md, "The order of the calls, and faults".
#pragma once

#include <cmath>

#include "constants.h"
#include "errors.h"

namespace chi2 {

// Status bits shared by the x87 status word and MXCSR.
enum : unsigned {
    kFaultInvalid = 0x01,
    kFaultZeroDivide = 0x04,
    kFaultOverflow = 0x08,
    kFaultMask = kFaultInvalid | kFaultZeroDivide | kFaultOverflow,
};

// Sets the x87 control word to 64-bit significand, round to nearest, all exceptions masked,
// unless it is already so. Cheap enough to call at the start of every computation.
void SetExtendedPrecision();

// True when the x87 control word holds exactly those settings.
bool HasExtendedPrecision();

// Clears every floating-point status flag (x87 and SSE).
void ClearFaults();

// The fault flags raised so far, once the given values have been computed.
inline void ComputedBefore(long double value) { asm volatile("" : : "f"(value)); }

template <typename... Values>
inline unsigned FaultsAfter(const Values&... values) {
    (ComputedBefore(values), ...);
    unsigned short sw;
    unsigned int mxcsr;
    asm volatile("fnstsw %0" : "=am"(sw));
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    return (sw | mxcsr) & kFaultMask;
}

// Clears the flags and throws the error that the flags stand for. Within one operation or one
// kernel call a division by zero or an overflow comes first and an invalid operation follows
// from its infinity (0 × ∞, ∞ − ∞), so that is the order of precedence.
[[noreturn]] void ThrowFault(unsigned faults);

// Throws if any fault flag is raised once the given values have been computed.
template <typename... Values>
inline void CheckFaults(const Values&... values) {
    if (unsigned faults = FaultsAfter(values...)) ThrowFault(faults);
}

// Natural logarithm as the x87 computes it: ln 2 × log2 X in one rounding (fyl2x).
// ln 0 raises the division-by-zero flag, a negative X the invalid flag.
inline long double Ln(long double x) {
    long double r;
    asm("fldln2\n\tfxch %%st(1)\n\tfyl2x" : "=t"(r) : "0"(x) : "st(1)");
    return r;
}

// π and 2π to extended precision; their square roots are taken when needed.
inline constexpr long double Pi = kPi;
inline constexpr long double TwoPi = 6.28318530717958647692528676655900577L;

// Below this argument the extended exponential is exactly +0 (it rounds below half the
// smallest subnormal near -11399.4985); at and above it the exponential is computed.
inline constexpr long double kExpZeroBelow = -11399.5L;

// The C library's extended exponential: overflow flag above about 11356.5234, silently 0 at or
// below about -11399.4985. Arguments known to give 0 skip the call, which is slow there.
inline long double Exp(long double a) {
    if (a < kExpZeroBelow) return 0.0L;
    return expl(a);
}

}  // namespace chi2
