#include "room/kept_text.h"

#include <cstdint>

#include "ports/limits.h"
#include "room/moderation_state.h"

namespace tovi {

namespace {

// A number as capital letters, one for each four bits ('A' for 0 ... 'P' for 15).
void append_letters(std::string& out, std::uint64_t n) {
    do {
        out.push_back(static_cast<char>('A' + (n & 0xF)));
        n >>= 4;
    } while (n != 0);
}

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace

std::string kept_text(std::string_view text, std::size_t bound) {
    if (text.size() <= bound) return std::string(text);
    std::string kept(text.substr(0, bound));
    kept += "... (" + std::to_string(text.size()) + " bytes)";
    return kept;
}

std::string kept_name(std::string_view name) { return kept_text(name, limits::kMaxKeptName); }

std::string_view name_part(std::string_view kept) { return kept.substr(0, limits::kMaxKeptName); }

std::string kept_key(std::string_view name) {
    const std::string key = screen_name_key(name);
    if (key.size() <= limits::kMaxKeptName) return key;
    // A new string, so that the whole key's room is not kept with it.
    std::string kept(key, 0, limits::kMaxKeptName);
    kept.push_back('Z');
    append_letters(kept, key.size());
    kept.push_back('Z');
    append_letters(kept, fnv1a(key));
    return kept;
}

}  // namespace tovi
