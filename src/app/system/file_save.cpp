#include "app/system/file_save.h"

#include <atomic>
#include <chrono>
#include <random>
#include <string_view>
#include <type_traits>

namespace tovi {

namespace {

// A save's new file: ".tovi-", ten random letters and ".tmp", whatever the file
// it replaces is called, so that a name of the longest kind the system allows
// still has a temporary beside it.
constexpr std::string_view kTemporaryPrefix = ".tovi-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kRandomLetters = 10;
constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// What an earlier save left in the file's folder when the program died in the
// middle of it: files of this seam's own naming (of a save of this file or of
// another in the same folder), the saving user's own, untouched for a minute (a
// save under way elsewhere keeps its file fresh). Removing one never
// follows a link, and a link is never taken for one.
void remove_leftovers(const std::filesystem::path& name) {
    std::error_code ec;
    std::filesystem::path folder = name.parent_path();
    if (folder.empty()) folder = ".";
    const auto now = std::filesystem::file_time_type::clock::now();
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& left = it->path();
        if (!platform::is_temporary(left) || !platform::is_own_plain_file(left)) continue;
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
    std::string temporary(kTemporaryPrefix);
    for (std::size_t i = 0; i < kRandomLetters; ++i)
        temporary.push_back(kLetters[random() % kLetters.size()]);
    temporary += kTemporarySuffix;
    return name.parent_path() / temporary;
}

bool is_temporary(const std::filesystem::path& name) {
    const std::filesystem::path::string_type left = name.filename().native();
    if (left.size() != kTemporaryPrefix.size() + kRandomLetters + kTemporarySuffix.size())
        return false;
    // A char or a wchar_t (Windows), as a code of its own.
    const auto code = [&](std::size_t i) {
        return static_cast<std::make_unsigned_t<std::filesystem::path::value_type>>(left[i]);
    };
    const auto is = [&](std::size_t from, std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (code(from + i) != static_cast<unsigned char>(text[i])) return false;
        }
        return true;
    };
    if (!is(0, kTemporaryPrefix) || !is(kTemporaryPrefix.size() + kRandomLetters, kTemporarySuffix))
        return false;
    for (std::size_t i = kTemporaryPrefix.size(); i < kTemporaryPrefix.size() + kRandomLetters;
         ++i) {
        const auto c = code(i);
        if (c > 0x7F || kLetters.find(static_cast<char>(c)) == std::string_view::npos) return false;
    }
    return true;
}

}  // namespace platform
}  // namespace tovi
