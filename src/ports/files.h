#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovi {

// Whole files, named as the window hands names over (UTF-8). A file is read or
// written in full within the event that asks for it.
class Files {
public:
    virtual ~Files() = default;
    // The file's bytes; none when it cannot be read: it is missing, no regular
    // file (a folder, a device), unreadable, or larger than memory holds.
    virtual std::optional<std::string> read(const std::string& name) = 0;
    // Creates or replaces the file with these bytes, safely: a save that fails or
    // is cut short leaves the old file as it was. Whether every byte reached it.
    virtual bool save(const std::string& name, std::string_view bytes) = 0;
};

}  // namespace tovi
