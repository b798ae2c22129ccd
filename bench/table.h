#pragma once

// The rows of the one table scripts/bench.sh prints: a figure, its value, the
// goal it is held to (if any) and whether the goal is met.

#include <optional>
#include <string>

namespace tovi::bench {

void print_header();
void print_row(const std::string& figure, const std::string& value, const std::string& goal = "",
               std::optional<bool> met = std::nullopt);

// A number with a fixed count of decimals and a unit ("12.3 MB/s").
std::string fixed(double value, int decimals, const std::string& unit = "");
// A rate with an SI prefix ("1.25 M/s").
std::string rate(double per_second, const std::string& unit = "/s");

}  // namespace tovi::bench
