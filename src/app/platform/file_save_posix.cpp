// The file seam on POSIX systems.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/system/file_save.h"

namespace tovi::platform {

namespace {

// Every byte, or false (a device that takes nothing now is a failure too).
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// What the process's umask takes from a new file's mode. Read by setting a mask
// and putting it back: meanwhile a file made elsewhere in the process is only
// made more private, never less.
mode_t current_umask() {
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask;
}

// The rename, on its way to the disk too. Where the folder cannot be opened the
// rename still stands; only its durability is left to the system.
void sync_folder(const std::filesystem::path& name) {
    std::filesystem::path folder = name.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool replace_whole_file(const std::filesystem::path& name, std::string_view bytes) {
    struct stat old {};
    const bool replacing = ::stat(name.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    // Created here or nowhere: O_EXCL fails on anything at the name, a link
    // included, so a name someone planted is never written through.
    std::filesystem::path temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = temporary_beside(name, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = write_all(fd, bytes);
    if (ok) {
        // The old file's owner, group and mode, where the system allows: a file
        // system without them (or a user who may not give the file away) keeps
        // the new file private, never more open than asked.
        if (replacing) {
            if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
                ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
                // Neither: the file stays the saving user's, in his group.
            }
            ::fchmod(fd, old.st_mode & 07777);
        } else {
            ::fchmod(fd, 0666 & ~current_umask());
        }
        ok = ::fsync(fd) == 0;
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), name.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    sync_folder(name);
    return true;
}

bool write_in_place(const std::filesystem::path& name, std::string_view bytes) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = write_all(fd, bytes);
    return ::close(fd) == 0 && ok;
}

bool is_own_plain_file(const std::filesystem::path& name) {
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace tovi::platform
