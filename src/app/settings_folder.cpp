/*
 * Chooses between two folders through functions passed in; the real ones here touch the disk.
 */
#include "app/settings_folder.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tovi {

bool may_write_in(const QString& folder) {
    // QDir takes an empty path as the working directory, which would then be probed instead.
    if (folder.isEmpty() || !QDir(folder).exists()) return false;
    QTemporaryFile probe(QDir(folder).filePath(".tovi-write-check-XXXXXX"));
    return probe.open();  // removed again as it goes
}

QString documents_folder() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // mkpath also succeeds on a folder that exists; the home fallback is returned unchecked.
    if (documents.isEmpty() || !QDir().mkpath(documents)) documents = QDir::homePath();
    return documents;
}

SettingsFolderChoice real_folder_choice() { return {may_write_in, documents_folder}; }

QString settings_folder(const QString& program_folder, const SettingsFolderChoice& choice) {
    if (choice.may_write(program_folder)) return program_folder;
    // Called only after a refusal, since it may create the folder.
    return choice.documents();
}

}  // namespace tovi
