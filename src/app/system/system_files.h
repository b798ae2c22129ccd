#pragma once

#include "ports/files.h"

namespace tovi {

// The files of the system the program runs on. A name is UTF-8 on every system
// (utf8_path.h); saving goes through file_save.h.
class SystemFiles : public Files {
public:
    // Only regular files are read: a folder has nothing to read, and a device
    // or a pipe may never end.
    std::optional<std::string> read(const std::string& name) override;
    bool save(const std::string& name, std::string_view bytes) override;
};

}  // namespace tovi
