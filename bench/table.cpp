#include "table.h"

#include <cstdio>

namespace tovi::bench {

namespace {
constexpr int kFigure = 56;
constexpr int kValue = 22;
constexpr int kGoal = 24;
constexpr int kMet = 4;
}  // namespace

void print_header() {
    std::printf("| %-*s | %*s | %-*s | %-*s |\n", kFigure, "figure", kValue, "value", kGoal, "goal",
                kMet, "met");
    std::printf("|%s|%s|%s|%s|\n", std::string(kFigure + 2, '-').c_str(),
                std::string(kValue + 2, '-').c_str(), std::string(kGoal + 2, '-').c_str(),
                std::string(kMet + 2, '-').c_str());
}

void print_row(const std::string& figure, const std::string& value, const std::string& goal,
               std::optional<bool> met) {
    std::printf("| %-*s | %*s | %-*s | %-*s |\n", kFigure, figure.c_str(), kValue, value.c_str(),
                kGoal, goal.c_str(), kMet, met ? (*met ? "yes" : "NO") : "");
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
