// The tables of tests/data/cell_statistics_reference.tsv (made by
// scripts/make_cell_reference.R from R's chisq.test; its header says what each column means).
#pragma once

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace chi2 {

struct TCellReference {
    int row = 0, column = 0;  // from 1; one past the table's: its total
    // observed, expected, row %, column %, total %, contribution, Pearson, standardized; NaN
    // where R's file says NA.
    std::array<long double, 8> values{};
    int line = 0;
};
struct TConclusionReference {
    std::string alpha;  // as written, to be typed
    long double critical = 0, p = 0;
    bool reject = false;
};
struct TTableReference {
    std::string counts;       // rows separated by '/'
    std::string proportions;  // empty for a test of independence
    std::vector<TCellReference> cells;
    std::vector<TConclusionReference> conclusions;
};

inline std::map<std::string, TTableReference> ReadCellReference(
    const char* path = CHI2_CELL_REFERENCE_FILE) {
    std::ifstream in(path);
    std::map<std::string, TTableReference> tables;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (text.empty() || text[0] == '#' || text.rfind("table\t", 0) == 0) continue;
        std::istringstream fields(text);
        std::string kind, name;
        std::getline(fields, kind, '\t');
        if (kind == "counts" || kind == "proportions" || kind == "conclusion") {
            std::getline(fields, name, '\t');
            TTableReference& table = tables[name];
            if (kind == "counts") std::getline(fields, table.counts, '\t');
            if (kind == "proportions") std::getline(fields, table.proportions, '\t');
            if (kind == "conclusion") {
                TConclusionReference c;
                std::string critical, p, decision;
                std::getline(fields, c.alpha, '\t');
                std::getline(fields, critical, '\t');
                std::getline(fields, p, '\t');
                std::getline(fields, decision, '\t');
                c.critical = std::stold(critical);
                c.p = std::stold(p);
                c.reject = decision == "reject";
                table.conclusions.push_back(c);
            }
            continue;
        }
        TCellReference cell;
        std::string row, column, value;
        std::getline(fields, row, '\t');
        std::getline(fields, column, '\t');
        cell.row = std::stoi(row);
        cell.column = std::stoi(column);
        for (long double& v : cell.values) {
            std::getline(fields, value, '\t');
            v = value == "NA" ? std::numeric_limits<long double>::quiet_NaN() : std::stold(value);
        }
        cell.line = number;
        tables[kind].cells.push_back(cell);
    }
    return tables;
}

}  // namespace chi2
