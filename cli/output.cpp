#include "output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace chi2::cli {

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string CountsLine(const TIntegrationStats& s) {
    char text[160];
    std::snprintf(text, sizeof text, "rules=%llu steps=%llu pieces=%llu depth=%d",
                  static_cast<unsigned long long>(s.rules),
                  static_cast<unsigned long long>(s.steps),
                  static_cast<unsigned long long>(s.pieces), s.depth);
    return text;
}

void Diagnose(std::string_view text) {
    std::string line = "chi2calc-cli: ";
    line += text;
    line += '\n';
    WriteAll(STDERR_FILENO, line);  // nowhere left to report a failure of this one
}

void ReportIoError(const char* what, int error) {
    Diagnose(std::string(what) + ": " + std::strerror(error));
}

}  // namespace chi2::cli
