// Names of table-driven test rows from their input text (letters and digits kept, the rest
// spelled out), so that a failing row says which input it was.
#pragma once

#include <cctype>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace chi2 {

// Test rows are named by their input text: letters and digits kept, the rest spelled out.
inline std::string RowName(const std::string& text, std::size_t index) {
    std::string name;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (c == '.')
            name += "_dot_";
        else if (c == '-')
            name += "minus";
        else if (c == '+')
            name += "plus";
        else if (c == ' ')
            name += "_";
        else if (c == '$')
            name += "dollar";
        else
            name += "_";
    }
    return (name.empty() ? "empty" : name) + "_" + std::to_string(index);
}
template <typename Case>
std::string TextRowName(const testing::TestParamInfo<Case>& info) {
    return RowName(info.param.text, info.index);
}
template <typename Case>
std::string ValueRowName(const testing::TestParamInfo<Case>& info) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.12Lg", info.param.value);
    return RowName(buffer, info.index);
}

}  // namespace chi2
