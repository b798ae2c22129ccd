#pragma once

// How a file the operator chose is written (a settings file, a history export):
// never in a way another user of the folder could turn. The system calls sit
// behind one small seam: app/platform/file_save_posix.cpp and
// app/platform/file_save_windows.cpp are its two forms.

#include <filesystem>
#include <string>
#include <string_view>

namespace tovi {

// Creates or replaces the file with these bytes; whether every byte reached it.
//  - A regular file (or a new one) is replaced whole: the bytes go to a new file
//    of a unique name beside it, created exclusively and never through a link,
//    private to its owner while written; it is flushed to disk, given the old
//    file's mode and, where the system allows, its owner and group, and renamed
//    over it. On any failure it is removed and the old file stays as it was; a
//    crash leaves at most that file beside the old one, which no later save uses,
//    and a later save in the folder removes once it has lain untouched for a minute.
//  - Through a link at the chosen name, the file the link names is replaced.
//  - What is no regular file (a device) is written in place: it has no contents
//    to keep, and must stay what it is. Nothing here waits on it: a device that
//    takes nothing now (a pipe nobody reads) fails the save.
bool save_whole_file(const std::filesystem::path& name, std::string_view bytes);

namespace platform {

// The name of attempt `attempt` at a new file beside `name`: in its folder, of a
// short fixed length whatever the name's ("." "tovi-", random letters, ".tmp"),
// so that nobody can plant a link where it will be.
std::filesystem::path temporary_beside(const std::filesystem::path& name, unsigned attempt);

// Whether the name is of the form temporary_beside gives.
bool is_temporary(const std::filesystem::path& name);

// The forms of the seam, for the cases above.
bool replace_whole_file(const std::filesystem::path& name, std::string_view bytes);
bool write_in_place(const std::filesystem::path& name, std::string_view bytes);
// Whether what stands at the name is a plain file (no link) of the saving user's.
bool is_own_plain_file(const std::filesystem::path& name);

}  // namespace platform
}  // namespace tovi
