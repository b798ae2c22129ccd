#pragma once

// What the guard's rules read of one chat line, made in one pass over it, and how
// alike two lines are. Bytes are Latin-1 characters, as names and chat text are
// everywhere: the letters are A-Z, a-z and the Latin-1 letters (× and ÷ are none).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovi {

// The longest text a line is compared by: a line alike in its first 64 characters
// (spaces and letter case aside) is alike enough, and a comparison costs the same
// whatever a line's length.
inline constexpr std::size_t kLineKeyBytes = 64;

struct LineShape {
    std::size_t characters = 0;  // the whole line's
    std::size_t letters = 0;
    std::size_t capitals = 0;
    std::size_t longest_run = 0;  // one character (not a space) so many times in a row
    // The line as repeats are compared: spaces removed, letters in lower case, its
    // first kLineKeyBytes bytes.
    std::array<char, kLineKeyBytes> key{};
    std::size_t key_size = 0;
    // The line as a wave recognises it: its letters only, in lower case, a letter
    // repeated in a row counted once, the first kLineKeyBytes of them; so "Join
    // my room!!" and "join my rooom 2" are the same line.
    std::uint64_t wave_signature = 0;
    std::size_t wave_letters = 0;
    bool has_link = false;  // "http://", "https://" or "www." anywhere
};
inline std::string_view key_of(const LineShape& s) { return {s.key.data(), s.key_size}; }

LineShape measure_line(std::string_view line);

// How alike two keys are, in percent: 100 less the share of characters one must
// change, add or remove to make one of the other (of the longer one's length).
// Two empty keys are alike; an empty and another none.
int alike_percent(std::string_view a, std::string_view b);

// The number of such edits (Levenshtein distance), for keys of at most
// kLineKeyBytes bytes; a longer key is compared by its first kLineKeyBytes.
std::size_t edit_distance(std::string_view a, std::string_view b);

}  // namespace tovi
