// The rows of tests/data/chisquare_reference.tsv (made by scripts/make_reference.py; its header
// says how and what each column means), for the tests that compare against it.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace chi2 {

struct TRow {
    std::string mode, op[3], value, log10;
    int line = 0;  // in the file, for messages
};

inline std::vector<TRow> ReadReference(const char* path = CHI2_REFERENCE_FILE) {
    std::ifstream in(path);
    std::vector<TRow> rows;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        TRow row;
        std::getline(fields, row.mode, '\t');
        for (std::string& op : row.op) std::getline(fields, op, '\t');
        std::getline(fields, row.value, '\t');
        std::getline(fields, row.log10, '\t');
        row.line = number;
        rows.push_back(row);
    }
    return rows;
}

}  // namespace chi2
