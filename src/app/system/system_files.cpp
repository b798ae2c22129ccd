#include "app/system/system_files.h"

#include <exception>
#include <filesystem>
#include <fstream>

#include "app/system/file_save.h"
#include "app/system/utf8_path.h"

namespace tovi {

std::optional<std::string> SystemFiles::read(const std::string& utf8_name) {
    try {
        const std::filesystem::path name = path_from_utf8(utf8_name);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(name, ec)) return std::nullopt;
        std::ifstream in(name, std::ios::binary);
        if (!in) return std::nullopt;
        std::string data;
        // The size is a hint only: the file may change while it is read.
        const auto size = std::filesystem::file_size(name, ec);
        if (!ec) data.reserve(static_cast<std::size_t>(size));
        std::string chunk(1 << 16, '\0');
        while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) ||
               in.gcount() > 0) {
            data.append(chunk, 0, static_cast<std::size_t>(in.gcount()));
        }
        if (in.bad()) return std::nullopt;
        return data;
    } catch (const std::exception&) {
        return std::nullopt;  // more than memory can hold, or a name that is no UTF-8
    }
}

bool SystemFiles::save(const std::string& utf8_name, std::string_view bytes) {
    try {
        return save_whole_file(path_from_utf8(utf8_name), bytes);
    } catch (const std::exception&) {
        return false;  // a name that is no UTF-8 cannot be created
    }
}

}  // namespace tovi
