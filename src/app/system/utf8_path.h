#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tovi {

// File names travel through the program as UTF-8, the way the window hands them
// over. A path built from narrow chars is read in the ANSI code page on Windows
// (a folder "José" becomes "JosÃ©"); built from char8_t it is UTF-8 everywhere.
// Throws std::filesystem::filesystem_error or std::system_error on Windows when
// the name is not UTF-8.
inline std::filesystem::path path_from_utf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8_from_path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace tovi
