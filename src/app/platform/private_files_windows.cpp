#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/platform/private_files.h"

namespace tovi::native {

// What is made in the user's own data folder (%APPDATA%) inherits its access list,
// which gives the user alone (and the system) rights: nothing to take away here.

bool make_private_folder(const QString& path) { return QDir().mkpath(path); }

bool make_private_file(const QString& path) {
    if (QFileInfo::exists(path)) return true;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || QFileInfo::exists(path);
}

bool keep_private(const QString&) { return true; }

}  // namespace tovi::native
