#include "table.h"

#include <cstdio>

namespace tovi::bench {

namespace {
constexpr const char* kRow = "| %-50s | %20s | %-26s | %-4s |\n";
}

void print_header() {
    std::printf(kRow, "figure", "value", "goal", "met");
    std::printf("|%s|%s|%s|%s|\n", std::string(52, '-').c_str(), std::string(22, '-').c_str(),
                std::string(28, '-').c_str(), std::string(6, '-').c_str());
}

void print_row(const std::string& figure, const std::string& value, const std::string& goal,
               std::optional<bool> met) {
    std::printf(kRow, figure.c_str(), value.c_str(), goal.c_str(),
                met ? (*met ? "yes" : "NO") : "");
    std::fflush(stdout);
}

std::string fixed(double value, int decimals, const std::string& unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return unit.empty() ? std::string(text) : std::string(text) + " " + unit;
}

std::string rate(double per_second, const std::string& unit) {
    if (per_second >= 1e6) return fixed(per_second / 1e6, 2, "M" + unit);
    if (per_second >= 1e3) return fixed(per_second / 1e3, 1, "k" + unit);
    return fixed(per_second, 0, unit);
}

}  // namespace tovi::bench
