#include "ports/file_save.h"

#include <atomic>
#include <chrono>
#include <random>

namespace tovi {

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
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix = ".";
    for (int i = 0; i < 10; ++i) suffix.push_back(kLetters[random() % (sizeof kLetters - 1)]);
    suffix += ".tmp";
    std::filesystem::path temporary = name;
    temporary += suffix;
    return temporary;
}

}  // namespace platform
}  // namespace tovi
