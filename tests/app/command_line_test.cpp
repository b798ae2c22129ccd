/*
 * Exercises the command line at two levels: tables of arguments are fed straight to the parsing,
 * display and message functions, and the built program is started as a child process for its exit
 * code and output. The direct tests pass a made-up DisplayEnvironment, so they don't depend on the
 * desktop they run under; the child tests get the same independence by stripping the inherited
 * variables. Between them they fix the exit codes: 0 for an answer, 1 when no window can be
 * started, 2 for a refused argument.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "version.h"

namespace tovi {
namespace {

using Action = CommandLine::Action;

// Puts a program name in front, as argv has one, so the tables list just what the user types after
// it.
CommandLine read(const QStringList& arguments) {
    return read_command_line(QStringList{"tovi"} + arguments);
}

// Help wins over version when both are given. An option of Qt's takes its value along, so
// "offscreen" after -platform is no stray argument, while "settings.aol" on its own is refused. A
// value on an option that takes none, as in --version=2, is refused too.
TEST(CommandLine, asks_for_the_version_the_help_or_the_window) {
    const struct {
        QStringList arguments;
        Action action;
    } cases[] = {
        {{}, Action::run},
        {{"--version"}, Action::version},
        {{"-v"}, Action::version},
        {{"--help"}, Action::help},
        {{"-h"}, Action::help},
        {{"--version", "--help"}, Action::help},
        // Qt's own options reach QApplication, with their values.
        {{"-platform", "offscreen"}, Action::run},
        {{"-platform", "windows:fontengine=directwrite", "--version"}, Action::version},
        {{"-style", "fusion", "-reverse"}, Action::run},
        {{"--style=fusion"}, Action::run},
        {{"--bogus"}, Action::refuse},
        {{"-x"}, Action::refuse},
        {{"settings.aol"}, Action::refuse},
        {{"--version=2"}, Action::refuse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(read(c.arguments).action, c.action);
    }
}

TEST(CommandLine, the_version_and_the_help_say_what_they_are_asked) {
    EXPECT_EQ(read({"--version"}).text.toStdString(), std::string("Tovi ") + version::text + "\n");
    const QString help = read({"-h"}).text;
    EXPECT_TRUE(help.startsWith("Usage: tovi [options]\n")) << help.toStdString();
    // The last of these is no option but words from the description, so the help must say what the
    // program is as well.
    for (const char* option : {"-h, --help", "-v, --version", "moderation proxy"}) {
        EXPECT_TRUE(help.contains(option)) << option;
    }
    EXPECT_FALSE(help.contains("platformpluginpath")) << "Qt's options stay out of the list";
    EXPECT_TRUE(read({"--bogus"}).text.contains("bogus"));
    EXPECT_TRUE(read({"room.aol"}).text.contains("room.aol"));
}

#if !defined(Q_OS_WIN)
// One usable plugin in the list is enough: "wayland;xcb" with DISPLAY ":0" lacks nothing, as xcb
// can use it though wayland has no display. Each plugin looks at its own variable, so xcb with
// just WAYLAND_DISPLAY set still lacks one. The -platform option replaces QT_QPA_PLATFORM, and
// -display stands in for DISPLAY.
TEST(CommandLine, a_display_is_missing_only_when_every_plugin_qt_would_try_needs_one) {
    const struct {
        QStringList arguments;
        DisplayEnvironment environment;  // QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY
        bool lacks;
    } cases[] = {
        {{}, {"", "", ""}, true},
        {{}, {"", ":0", ""}, false},
        {{}, {"", "", "wayland-0"}, false},
        {{}, {"xcb", "", ""}, true},
        {{}, {"xcb", "", "wayland-0"}, true},
        {{}, {"wayland", ":0", ""}, true},
        {{}, {"wayland;xcb", ":0", ""}, false},
        {{}, {"offscreen", "", ""}, false},
        {{}, {"minimal", "", ""}, false},
        {{}, {"vnc:size=800x600", "", ""}, false},
        {{"-platform", "offscreen"}, {"xcb", "", ""}, false},
        {{"-platform", "xcb"}, {"offscreen", "", ""}, true},
        {{"-display", ":1"}, {"", "", ""}, false},
        {{"-platform", "xcb:nograb"}, {"", ":0", ""}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString() +
                     " QT_QPA_PLATFORM=" + c.environment.qt_qpa_platform.toStdString() +
                     " DISPLAY=" + c.environment.display.toStdString() +
                     " WAYLAND_DISPLAY=" + c.environment.wayland_display.toStdString());
        EXPECT_EQ(lacks_display(read(c.arguments), c.environment), c.lacks);
    }
}
#endif

struct Finished {
    // Stays -1 when the program could not be started or ran out of time, and is -2 after a crash;
    // neither can be mistaken for the 0, 1 and 2 the tests expect.
    int exit_code = -1;
    QString out;
    QString error;
};

// The real program, with no display anywhere in its environment but the one given.
Finished run_program(const QStringList& arguments, const QString& display = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed before the given display is put in: a variable inherited from a desktop session
    // would let the window open and the program keep running.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(name);
    }
    if (!display.isEmpty()) environment.insert("DISPLAY", display);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationDirPath() + "/" TOVI_PROGRAM_FROM_TESTS, arguments);
    Finished run;
    if (!program.waitForFinished(60'000)) {  // a safety net: it answers at once
        program.kill();
        // Waits for the killed child to end, so that the QProcess is not destroyed while it still
        // runs.
        program.waitForFinished();
        return run;
    }
    // exitCode() means something after a normal exit alone, hence the separate value for a crash.
    run.exit_code = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.error = QString::fromUtf8(program.readAllStandardError());
    return run;
}

TEST(Program, answers_version_and_help_without_a_display) {
    const Finished version = run_program({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out.trimmed().toStdString(), std::string("Tovi ") + version::text);
    const Finished help = run_program({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.out.contains("--version")) << help.out.toStdString();
    const Finished wrong = run_program({"--bogus"});
    EXPECT_EQ(wrong.exit_code, 2);
    EXPECT_TRUE(wrong.error.contains("bogus")) << wrong.error.toStdString();
    // A refusal goes to standard error, leaving nothing for a script that reads standard output.
    EXPECT_TRUE(wrong.out.isEmpty());
}

// The message blames the display when xcb is what would start, and otherwise the first platform
// named: "nosuch;xcb" gives "nosuch". The display quoted is that of -display if given, so ":7" and
// not ":59". Rows naming no platform depend on the system's default plugin and are left out where
// that is not an X one.
TEST(CommandLine, a_display_that_cannot_be_opened_is_said_in_the_programs_own_words) {
    const struct {
        QStringList arguments;
        DisplayEnvironment environment;
        const char* line;
    } cases[] = {
#if !defined(Q_OS_WIN) && !defined(Q_OS_DARWIN)
        {{},
         {"", ":59", ""},
         "cannot open the display \":59\": set DISPLAY to a running X server or run under a "
         "desktop"},
        {{"-display", ":7"},
         {"", ":59", ""},
         "cannot open the display \":7\": set DISPLAY to a running X server or run under a "
         "desktop"},
#endif
        {{"-platform", "xcb:nograb"},
         {"", ":59", ""},
         "cannot open the display \":59\": set DISPLAY to a running X server or run under a "
         "desktop"},
        {{"-platform", "nosuchplugin"},
         {"", ":0", ""},
         "cannot start the window system \"nosuchplugin\": leave out -platform and "
         "QT_QPA_PLATFORM, or name one that is installed"},
        {{},
         {"nosuch;xcb", "", ""},
         "cannot start the window system \"nosuch\": leave out -platform and QT_QPA_PLATFORM, "
         "or name one that is installed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(display_failure_message(read(c.arguments), c.environment).toStdString(), c.line);
    }
}

// Names are cut at the colon and trimmed, and empty ones dropped: " ; nosuch: ;" leaves just
// "nosuch". The option replaces the variable's list and is not added to it.
TEST(CommandLine, the_platforms_asked_for_are_those_of_the_option_else_of_the_environment) {
    const struct {
        QStringList arguments;
        QString qt_qpa_platform;
        QStringList platforms;
    } cases[] = {
        {{}, "", {}},
        {{"-platform", "windows:fontengine=directwrite"}, "", {"windows"}},
        {{}, "wayland;xcb", {"wayland", "xcb"}},
        {{"-platform", "offscreen"}, "xcb", {"offscreen"}},
        {{}, " ; nosuch: ;", {"nosuch"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString() + " " + c.qt_qpa_platform.toStdString());
        EXPECT_EQ(requested_platforms(read(c.arguments), {c.qt_qpa_platform, "", ""}), c.platforms);
    }
    // A path is kept whole: the colon after the drive letter does not cut it as it would a
    // platform name.
    EXPECT_EQ(read({"-platformpluginpath", "C:/plugins"}).platform_plugin_path, "C:/plugins");
}

// Qt aborts when no platform plugin starts; the program says its own line instead
// and exits 1, with no core left behind.
TEST(Program, a_platform_that_cannot_start_is_said_in_one_line_and_exits_1) {
    const Finished run = run_program({"-platform", "nosuchplugin"});
    EXPECT_EQ(run.exit_code, 1);
    // Compared whole, so an extra line from Qt on standard error fails the test too. The "tovi: "
    // in front is not part of what display_failure_message returns.
    EXPECT_EQ(run.error.toStdString(),
              "tovi: cannot start the window system \"nosuchplugin\": leave out -platform and "
              "QT_QPA_PLATFORM, or name one that is installed\n");
}

#if !defined(Q_OS_WIN)
TEST(Program, a_display_nothing_answers_at_is_said_in_one_line_and_exits_1) {
    // An X server for display :59 listens at this socket; if one were there the program could
    // connect and the expected failure would not come.
    if (QFile::exists("/tmp/.X11-unix/X59")) GTEST_SKIP() << "a display :59 is there";
    const Finished run = run_program({}, ":59");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.error.toStdString(),
              "tovi: cannot open the display \":59\": set DISPLAY to a running X server or run "
              "under a desktop\n");
}

TEST(Program, without_a_display_says_so_in_one_line_and_exits_1) {
    const Finished run = run_program({});
    EXPECT_EQ(run.exit_code, 1);
    // The constant holds the whole line but its line end, with no prefix added here.
    EXPECT_EQ(run.error.toStdString(), std::string(kNoDisplayMessage) + "\n");
}
#endif

}  // namespace
}  // namespace tovi
