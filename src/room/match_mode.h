#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tovi {

// How an entry of the auto-ban or word-ban list hits a name or a line: anywhere
// in it (the lists' first and plain meaning), as a whole word, at a word's start
// or at a word's end.
enum class MatchMode : std::uint8_t { anywhere, whole_word, starts_with, ends_with };
inline constexpr std::size_t kMatchModeCount = 4;
inline constexpr std::size_t index_of(MatchMode m) { return static_cast<std::size_t>(m); }

struct MatchModeInfo {
    MatchMode id;
    std::string_view caption;  // "whole word": the lists and the answers say so
    std::string_view word;     // "word": what a command and a settings file write
};

inline constexpr std::array<MatchModeInfo, kMatchModeCount> kMatchModes{{
    {MatchMode::anywhere, "anywhere", "any"},
    {MatchMode::whole_word, "whole word", "word"},
    {MatchMode::starts_with, "starts with", "start"},
    {MatchMode::ends_with, "ends with", "end"},
}};

inline const MatchModeInfo& mode_info(MatchMode m) { return kMatchModes[index_of(m)]; }

// The mode a command or a settings file names, by its word.
inline std::optional<MatchMode> mode_named(std::string_view word) {
    for (const MatchModeInfo& m : kMatchModes) {
        if (m.word == word) return m.id;
    }
    return std::nullopt;
}

}  // namespace tovi
