#include "ports/file_save.h"

#include <atomic>
#include <chrono>
#include <random>
#include <string_view>
#include <type_traits>

namespace tovi {

namespace {

constexpr std::size_t kRandomLetters = 10;
constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// What an earlier save left beside the file when the program died in the middle
// of it: files of this seam's own naming, the saving user's own, untouched for a
// minute (a save under way elsewhere keeps its file fresh). Removing one never
// follows a link, and a link is never taken for one.
void remove_leftovers(const std::filesystem::path& name) {
    std::error_code ec;
    std::filesystem::path folder = name.parent_path();
    if (folder.empty()) folder = ".";
    const auto now = std::filesystem::file_time_type::clock::now();
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& left = it->path();
        if (!platform::is_temporary_of(left, name) || !platform::is_own_plain_file(left)) continue;
        const auto touched = std::filesystem::last_write_time(left, ec);
        if (ec || now - touched < std::chrono::minutes(1)) {
            ec.clear();
            continue;
        }
        std::filesystem::remove(left, ec);
        ec.clear();
    }
}

}  // namespace

bool save_whole_file(const std::filesystem::path& chosen, std::string_view bytes) {
    std::filesystem::path name = chosen;
    std::error_code ec;
    if (std::filesystem::is_symlink(name, ec)) {
        const std::filesystem::path target = std::filesystem::canonical(name, ec);
        if (!ec) name = target;
    }
    const auto status = std::filesystem::status(name, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return platform::write_in_place(name, bytes);
    remove_leftovers(name);
    return platform::replace_whole_file(name, bytes);
}

namespace platform {

std::filesystem::path temporary_beside(const std::filesystem::path& name, unsigned attempt) {
    static std::atomic<unsigned long long> made{0};
    // The system's randomness, and the time and a count besides, where a system
    // gives little of it.
    std::random_device device;
    std::seed_seq seed{
        device(), device(),
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()),
        static_cast<unsigned>(made++), attempt};
    std::mt19937_64 random(seed);
    std::string suffix = ".";
    for (std::size_t i = 0; i < kRandomLetters; ++i)
        suffix.push_back(kLetters[random() % kLetters.size()]);
    suffix += ".tmp";
    std::filesystem::path temporary = name;
    temporary += suffix;
    return temporary;
}

bool is_temporary_of(const std::filesystem::path& name, const std::filesystem::path& file) {
    const std::filesystem::path::string_type left = name.filename().native();
    const std::filesystem::path::string_type base = file.filename().native();
    constexpr std::size_t kTail = 1 + kRandomLetters + 4;  // ".", the letters, ".tmp"
    if (left.size() != base.size() + kTail || left.compare(0, base.size(), base) != 0) return false;
    const auto at = [&](std::size_t i) { return left[base.size() + i]; };
    if (at(0) != '.' || at(kTail - 4) != '.' || at(kTail - 3) != 't' || at(kTail - 2) != 'm' ||
        at(kTail - 1) != 'p')
        return false;
    for (std::size_t i = 1; i <= kRandomLetters; ++i) {
        // A char or a wchar_t (Windows), as a code of its own.
        const auto c = static_cast<std::make_unsigned_t<decltype(at(i))>>(at(i));
        if (c > 0x7F || kLetters.find(static_cast<char>(c)) == std::string_view::npos) return false;
    }
    return true;
}

}  // namespace platform
}  // namespace tovi
