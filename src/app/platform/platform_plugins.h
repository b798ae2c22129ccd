#pragma once

// Whether the window-system plugin Qt is asked for is there to load, looked for
// before the application is made: on Windows a plugin Qt cannot find makes it show
// a box of its own and wait, before it gives up. platform_plugins_posix.cpp and
// platform_plugins_windows.cpp are its two forms.

#include <QString>

namespace tovi::native {

// Whether Qt can find the plugin of that name where it looks: its own plugin
// folder, the folder beside the program, QT_PLUGIN_PATH, QT_QPA_PLATFORM_PLUGIN_PATH
// and the -platformpluginpath given. Where Qt's failure comes as a message the
// program catches (POSIX), this leaves the answer to Qt and says yes.
bool platform_plugin_found(const QString& name, const QString& plugin_path_option);

}  // namespace tovi::native
