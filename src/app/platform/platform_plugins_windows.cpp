#include <windows.h>

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>
#include <string>

#include "app/platform/platform_plugins.h"

namespace tovi::native {

namespace {

QString program_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return QFileInfo(QString::fromStdWString(path)).absolutePath();
}

QStringList paths_of(const char* variable) {
    return qEnvironmentVariable(variable).split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

}  // namespace

// The plugins Qt ships for Windows are named after their keys: qwindows.dll is
// "windows", qoffscreen.dll "offscreen".
bool platform_plugin_found(const QString& name, const QString& plugin_path_option) {
    QStringList folders;
    if (!plugin_path_option.isEmpty()) folders << plugin_path_option;
    folders << paths_of("QT_QPA_PLATFORM_PLUGIN_PATH");
    QStringList roots = {QLibraryInfo::path(QLibraryInfo::PluginsPath), program_folder()};
    roots << paths_of("QT_PLUGIN_PATH");
    for (const QString& root : roots) {
        if (!root.isEmpty()) folders << root + "/platforms";
    }
    const QString file = "q" + name + ".dll";
    for (const QString& folder : folders) {
        if (QFileInfo::exists(QDir(folder).filePath(file))) return true;
    }
    return false;
}

}  // namespace tovi::native
