#include "room/kept_text.h"

#include <charconv>
#include <cstdint>

#include "policy/limits.h"

namespace tovi {

namespace {

// A number as capital letters, one for each four bits ('A' for 0 ... 'P' for 15).
void append_letters(std::string& out, std::uint64_t n) {
    do {
        out.push_back(static_cast<char>('A' + (n & 0xF)));
        n >>= 4;
    } while (n != 0);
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
    // One pass, without making the whole key: a name as long as a frame costs its
    // reading and nothing more.
    std::string kept;
    std::uint64_t digest = 0xcbf29ce484222325ull;  // FNV-1a of the whole key
    std::size_t length = 0;
    for (char c : name) {
        if (c == ' ') continue;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (length < limits::kMaxKeptName) kept.push_back(c);
        digest = (digest ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        ++length;
    }
    if (length <= limits::kMaxKeptName) return kept;
    kept.push_back('Z');
    append_letters(kept, length);
    kept.push_back('Z');
    append_letters(kept, digest);
    return kept;
}

std::optional<std::int64_t> kept_count(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end || value < 0) return std::nullopt;
    return value;
}

}  // namespace tovi
