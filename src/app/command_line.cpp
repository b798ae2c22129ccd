/*
 * Turns the program's arguments into a plain record of what to do, and judges from that record and
 * the environment whether a window can open. Parsing prints nothing and ends nothing: help,
 * version and refusals come back as an action with its text. The platform and display choices
 * travel in the same record, and the display functions rank them above the matching environment
 * variables. Those functions read only the two structs passed to them, so they need no application
 * object and no real display.
 */
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>

#include "version.h"

namespace tovi {

namespace {

// The options QGuiApplication and QApplication take from the command line, hidden from
// the help: they reach Qt untouched.
QList<QCommandLineOption> qt_options() {
    // These must be declared as taking a value, or the parser would not consume the next word: in
    // "-platform xcb", "xcb" would be left as a positional argument and the start refused.
    const char* with_value[] = {
        "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
        "qwindowicon", "qwindowtitle",       "session",       "display", "name",
        "visual",      "geometry",           "icon",          "title",   "style",
        "stylesheet",  "qmljsdebugger"};
    const char* flags[] = {"reverse", "nograb", "dograb", "widgetcount", "testability"};
    QList<QCommandLineOption> options;
    for (const char* name : with_value) {
        options.append(QCommandLineOption(QString::fromLatin1(name), QString(), "value"));
    }
    for (const char* name : flags) options.append(QCommandLineOption(QString::fromLatin1(name)));
    for (QCommandLineOption& option : options) {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
    }
    return options;
}

}  // namespace

CommandLine read_command_line(const QStringList& arguments) {
    QCommandLineParser parser;
    // Qt's options are single-dash words (-platform, -style): read "-xyz" as one name.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        "Tovi, a moderation proxy for AOL chat rooms: it relays the AOL client's connection\n"
        "to the service and acts for the room's owner. Without options it opens its window,\n"
        "where everything is set.");
    const QCommandLineOption help({"h", "help"}, "Prints these lines and exits.");
    const QCommandLineOption version({"v", "version"}, "Prints the program's version and exits.");
    parser.addOption(help);
    parser.addOption(version);
    parser.addOptions(qt_options());

    CommandLine command;
    // parse() only reports failure, such as an unknown option or a missing value; process() would
    // print and exit by itself. The order of the branches is the precedence: a bad option beats
    // help, help beats version, and either beats a stray argument. A plain start matches none and
    // leaves the action at its default.
    if (!parser.parse(arguments)) {
        command.action = CommandLine::Action::refuse;
        command.text = parser.errorText();
    } else if (parser.isSet(help)) {
        command.action = CommandLine::Action::help;
        // The parser names the program after an application object, which does not
        // exist yet: the usage line is the program's own.
        const QString text = parser.helpText();
        // Drops the parser's own first line. Without a newline indexOf gives -1, so mid(0) keeps
        // the whole text.
        command.text = "Usage: tovi [options]\n" + text.mid(text.indexOf('\n') + 1) +
                       "\nQt's own options (-platform, -style, -reverse, ...) are passed on to "
                       "Qt.\n";
    } else if (parser.isSet(version)) {
        command.action = CommandLine::Action::version;
        command.text = QStringLiteral("Tovi ") + version::text + '\n';
    } else if (!parser.positionalArguments().isEmpty()) {
        command.action = CommandLine::Action::refuse;
        command.text = "Tovi takes no arguments, only options: '" +
                       parser.positionalArguments().constFirst() + "'.";
    }
    // Filled in for every action. An option not given yields an empty string, which the functions
    // below take as "use the environment".
    command.platform = parser.value("platform");
    command.display = parser.value("display");
    command.platform_plugin_path = parser.value("platformpluginpath");
    return command;
}

// A variable that is unset and one set to nothing both come out as an empty string.
DisplayEnvironment display_environment() {
    return {qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
            qEnvironmentVariable("WAYLAND_DISPLAY")};
}

bool lacks_display([[maybe_unused]] const CommandLine& command,
                   [[maybe_unused]] const DisplayEnvironment& environment) {
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    return false;
#else
    QString platforms = command.platform;
    if (platforms.isEmpty()) platforms = environment.qt_qpa_platform;
    if (platforms.isEmpty()) platforms = "wayland;xcb";  // what Qt tries by itself
    const bool x11 = !command.display.isEmpty() || !environment.display.isEmpty();
    const bool wayland = !environment.wayland_display.isEmpty();
    // Qt takes the first plugin of the list that starts: the display is missing only
    // when every one of them needs one that is not there.
    for (const QString& entry : platforms.split(';', Qt::SkipEmptyParts)) {
        // Plugin arguments follow a colon: "xcb:a=b" is compared as "xcb".
        const QString plugin = entry.section(':', 0, 0).trimmed();
        if (plugin == "xcb") {
            if (x11) return false;
        } else if (plugin.startsWith("wayland")) {
            if (wayland) return false;
        } else {
            // Any other plugin, such as offscreen, is taken to need no display, so "xcb;offscreen"
            // passes even with DISPLAY unset.
            return false;
        }
    }
    return true;
#endif
}

// The command line replaces the environment's list, never adds to it. With neither set the result
// is empty; no default is filled in here, unlike in lacks_display.
QStringList requested_platforms(const CommandLine& command, const DisplayEnvironment& environment) {
    const QString platforms =
        command.platform.isEmpty() ? environment.qt_qpa_platform : command.platform;
    QStringList names;
    for (const QString& entry : platforms.split(';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(':', 0, 0).trimmed();
        if (!name.isEmpty()) names.append(name);
    }
    return names;
}

QString display_failure_message(const CommandLine& command, const DisplayEnvironment& environment) {
    QString platforms = command.platform;
    if (platforms.isEmpty()) platforms = environment.qt_qpa_platform;
    // Only the first entry is blamed: "wayland;xcb" gives a message about wayland.
    const QString plugin = platforms.section(';', 0, 0).section(':', 0, 0).trimmed();
    const QString display = command.display.isEmpty() ? environment.display : command.display;
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    const bool x11 = plugin == "xcb";
#else
    // With no platform named, a set display still earns the message that quotes it.
    const bool x11 = plugin.isEmpty() || plugin == "xcb";
#endif
    if (x11 && !display.isEmpty()) {
        return "cannot open the display \"" + display +
               "\": set DISPLAY to a running X server or run under a desktop";
    }
    if (plugin.isEmpty()) return "cannot open a display: run under a desktop";
    return "cannot start the window system \"" + plugin +
           "\": leave out -platform and QT_QPA_PLATFORM, or name one that is installed";
}

}  // namespace tovi
