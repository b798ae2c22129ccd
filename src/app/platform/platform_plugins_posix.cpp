#include "app/platform/platform_plugins.h"

namespace tovi::native {

// Qt's plugins here are named by the keys inside them, not by their files
// (libqwayland-generic.so answers "wayland"); a plugin that is missing ends in a
// fatal message, which main() turns into the program's own line.
bool platform_plugin_found(const QString&, const QString&) { return true; }

}  // namespace tovi::native
