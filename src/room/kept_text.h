#pragma once

// Texts whose length a peer decides, as the program keeps them: whole up to a
// bound, past it cut, with a mark that says so and how long the text was. The
// bounds and their reasons are in policy/limits.h.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovi {

// The text itself when it has at most `bound` bytes; else its first `bound`
// bytes followed by "... (<n> bytes)". A kept text longer than its bound was cut.
std::string kept_text(std::string_view text, std::size_t bound);

// A name as the roster, the banned list and the history keep it (bound
// limits::kMaxKeptName).
std::string kept_name(std::string_view name);
// The name itself of a kept name, without its mark.
std::string_view name_part(std::string_view kept);

// The key a kept name is compared by, made from the whole name as it came: its
// key (spaces removed, lower case) when that fits the bound, else the key's first
// limits::kMaxKeptName bytes followed by the whole key's length and digest in
// capital letters, which no key holds. So names that compare equal whole compare
// equal cut, a fragment (lower case) never matches inside the tail, and a name
// cut to its first bytes is not taken for another with the same first bytes.
std::string kept_key(std::string_view name);

// A count as a kept value holds it: decimal digits and nothing else, else none.
std::optional<std::int64_t> kept_count(std::string_view text);

}  // namespace tovi
