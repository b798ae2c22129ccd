#pragma once

// What the command line asks for, read before any window exists: --version and --help
// answer without a display, and a missing display is said in one line instead of Qt's
// abort.

#include <QString>
#include <QStringList>

namespace tovi {

struct CommandLine {
    enum class Action { run, version, help, refuse };
    Action action = Action::run;
    QString text;  // what "version" and "help" print, or why the line is refused

    // Qt's own options that choose the display, as given (empty when not given).
    QString platform;              // -platform
    QString display;               // -display
    QString platform_plugin_path;  // -platformpluginpath
};

// arguments: the program's name, then its arguments. Qt's own options (-platform,
// -style, ...) are accepted and left for QApplication to take.
CommandLine read_command_line(const QStringList& arguments);

// The environment the platform plugins read to find a display.
struct DisplayEnvironment {
    QString qt_qpa_platform;  // QT_QPA_PLATFORM
    QString display;          // DISPLAY
    QString wayland_display;  // WAYLAND_DISPLAY
};

DisplayEnvironment display_environment();

// Whether every platform plugin Qt would try needs a display that is not there. A
// plugin that draws without one (offscreen, minimal, vnc, the framebuffer) never
// lacks it. Windows and macOS always have one.
bool lacks_display(const CommandLine& command, const DisplayEnvironment& environment);

inline constexpr const char* kNoDisplayMessage = "no display: set DISPLAY or run under a desktop";

// The window-system plugins Qt is to try, in order, as the command line or the
// environment names them (their options left out); none: Qt's own choice.
QStringList requested_platforms(const CommandLine& command, const DisplayEnvironment& environment);

// The line said in place of Qt's abort when the display Qt was to open cannot be
// opened (a DISPLAY nothing answers at) or the platform plugin asked for cannot
// start (one that is not there): what was tried, and what to do.
QString display_failure_message(const CommandLine& command, const DisplayEnvironment& environment);

}  // namespace tovi
