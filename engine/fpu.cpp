/*
 * Checks and sets the x87 control word, and turns sticky fault flags into exceptions.
 */
#include "chi2/fpu.h"

#include <cfenv>
#include <cmath>

namespace chi2 {

namespace {
// x87 control word: all six exceptions masked (0x3F), precision control 11 = 64-bit
// significand (0x300), rounding control 00 = nearest.
constexpr unsigned short kExtendedControlWord = 0x033F;
// Bits outside the mask neither affect the comparison nor change on a write.
constexpr unsigned short kControlWordMask = 0x0F3F;

unsigned short ReadControlWord() {
    unsigned short cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}
}  // namespace

bool HasExtendedPrecision() {
    return (ReadControlWord() & kControlWordMask) == kExtendedControlWord;
}

void SetExtendedPrecision() {
    unsigned short cw = ReadControlWord();
    if ((cw & kControlWordMask) == kExtendedControlWord) return;
    // For example, 0x027F (53-bit precision) keeps 0x0040 and becomes 0x037F.
    cw = static_cast<unsigned short>((cw & ~kControlWordMask) | kExtendedControlWord);
    asm volatile("fldcw %0" : : "m"(cw));
}

void ClearFaults() { std::feclearexcept(FE_ALL_EXCEPT); }

void ThrowFault(unsigned faults) {
    // The flags are sticky: left raised, they would show up in the next check after the catch.
    ClearFaults();
    if (faults & kFaultZeroDivide) throw EZeroDivide();
    if (faults & kFaultOverflow) throw EOverflow();
    // Also reached when faults is 0, so callers test for a raised flag first, as CheckFaults does.
    throw EInvalidOp();
}

}  // namespace chi2
