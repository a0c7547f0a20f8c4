// Fuzz target: reading df agrees with the independent reading of its rules, value for value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "chi2/errors.h"
#include "number_reading.h"
#include "oracles.h"

// The whole input is the text, with no leading choice byte, so empty input is checked too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Stays empty when the reader throws EConvertError, which makes a refusal comparable with the
    // oracle's nullopt.
    std::optional<std::int32_t> ours;
    try {
        ours = chi2::TextToInteger(text);
    } catch (const chi2::EConvertError&) {
    }
    const std::optional<std::int32_t> expected = chi2::oracle::Integer(text);
    // An empty optional differs from one holding 0: "2147483648" must be refused, while
    // "$FFFFFFFF" must give -1.
    if (ours != expected) {
        std::fprintf(stderr, "TextToInteger(\"%.*s\"): ours %s%d, oracle %s%d\n", int(size),
                     text.data(), ours ? "" : "invalid ", ours.value_or(0),
                     expected ? "" : "invalid ", expected.value_or(0));
        std::abort();
    }
    return 0;
}
