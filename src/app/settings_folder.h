#pragma once

#include <QString>
#include <functional>

namespace tovi {

// Where the file dialogs open when no file has been chosen yet: the program's own
// folder when the program may write there (an unpacked zip, a build folder),
// otherwise the user's documents folder (an installed program's folder is
// usually read-only to the user, and a first save there would fail).
struct SettingsFolderChoice {
    // Whether a file can be created in the folder.
    std::function<bool(const QString& folder)> may_write;
    // The documents folder, made if it is not there yet.
    std::function<QString()> documents;
};

// The real checks: a file really made in the folder and removed again (the
// folder's permission bits alone do not tell, on Windows least of all).
SettingsFolderChoice real_folder_choice();
bool may_write_in(const QString& folder);
QString documents_folder();

QString settings_folder(const QString& program_folder, const SettingsFolderChoice& choice);

}  // namespace tovi
