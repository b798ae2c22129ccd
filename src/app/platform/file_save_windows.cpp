// The file seam on Windows.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>

#include "app/system/file_save.h"

namespace tovi::platform {

namespace {

class File {
public:
    explicit File(HANDLE h) : h_(h) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { close(); }
    bool open() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE handle() const { return h_; }
    bool close() {
        if (h_ == INVALID_HANDLE_VALUE) return true;
        const bool ok = CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

bool write_all(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(h, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

bool replace_whole_file(const std::filesystem::path& name, std::string_view bytes) {
    const DWORD attributes = GetFileAttributesW(name.c_str());
    const bool replacing =
        attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);

    // CREATE_NEW fails on anything at the name, a link included, so a name someone
    // planted is never written through; no sharing keeps it private while written.
    std::filesystem::path temporary;
    HANDLE made = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; made == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        temporary = temporary_beside(name, attempt);
        made = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (made == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
        }
    }
    File file(made);
    if (!file.open()) return false;

    bool ok = write_all(file.handle(), bytes) && FlushFileBuffers(file.handle());
    ok = file.close() && ok;
    if (ok) {
        // ReplaceFileW keeps the old file's attributes and access control list; where
        // it cannot, the new file is moved over the old one, through to the disk.
        ok = (replacing && ReplaceFileW(name.c_str(), temporary.c_str(), nullptr,
                                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
             MoveFileExW(temporary.c_str(), name.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    if (!ok) DeleteFileW(temporary.c_str());
    return ok;
}

bool write_in_place(const std::filesystem::path& name, std::string_view bytes) {
    File file(CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.open()) return false;
    const bool ok = write_all(file.handle(), bytes);
    return file.close() && ok;
}

bool is_own_plain_file(const std::filesystem::path& name) {
    // Who may remove it is the folder's access control list's to say; a link
    // (a reparse point) is never taken for a file.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

}  // namespace tovi::platform
