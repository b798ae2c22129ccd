#pragma once

// Files that only the user who runs the program may read: the moderation history
// says who was banned by whom. private_files_posix.cpp and private_files_windows.cpp
// are its two forms (on Windows the user's data folder is already the user's alone,
// and what is made in it inherits that).

#include <QString>

namespace tovi::native {

// The folder and any parent missing, each made for the user alone (0700); whether
// the folder is there now. A folder that exists is left as it is.
bool make_private_folder(const QString& path);
// An empty file for the user alone (0600), unless there is one; whether the name
// is taken now.
bool make_private_file(const QString& path);
// Takes every right of others from an existing file (to 0600 at most); whether
// no one else may read it now. A missing file is no failure.
bool keep_private(const QString& path);

}  // namespace tovi::native
