#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/frm_main.h"
#include "app/platform/platform_plugins.h"
#include "app/platform/user_output.h"
#include "app/sqlite_history_store.h"
#include "console/window_places.h"

namespace {

// While the application object is made, Qt's messages are held back: a display
// that cannot be opened makes Qt say a few lines and abort, and the program says
// its own one line and exits 1 instead. Once the application is made, what was
// held goes out as Qt would have said it.
struct Starting {
    std::atomic<bool> now{false};
    QString failure;  // the line, made before
    QtMessageHandler qt = nullptr;
    std::vector<std::pair<QtMsgType, QString>> held;
};
Starting starting;

void on_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!starting.now) {
        starting.qt(type, context, text);
        return;
    }
    if (type == QtFatalMsg) {
        tovi::native::show_to_user("tovi: " + starting.failure + '\n', tovi::native::Stream::error);
        std::_Exit(1);  // Qt is half made: nothing of it may run again
    }
    starting.held.emplace_back(type, text);
}

}  // namespace

int main(int argc, char** argv) {
    // Read before QApplication exists: it needs a display, and --version must not.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    const tovi::CommandLine command = tovi::read_command_line(arguments);
    using Action = tovi::CommandLine::Action;
    using tovi::native::show_to_user;
    using tovi::native::Stream;
    switch (command.action) {
        case Action::version:
        case Action::help:
            return show_to_user(command.text, Stream::out) ? 0 : 1;
        case Action::refuse:
            show_to_user("tovi: " + command.text + "\nTry 'tovi --help'.\n", Stream::error);
            return 2;
        case Action::run:
            break;
    }
    const tovi::DisplayEnvironment environment = tovi::display_environment();
    if (tovi::lacks_display(command, environment)) {
        show_to_user(QString::fromLatin1(tovi::kNoDisplayMessage) + '\n', Stream::error);
        return 1;
    }

    starting.failure = tovi::display_failure_message(command, environment);
    // Qt tries each plugin asked for in turn; none of them there, it would give up.
    const QStringList platforms = tovi::requested_platforms(command, environment);
    const bool any_found = std::any_of(platforms.begin(), platforms.end(), [&](const QString& p) {
        return tovi::native::platform_plugin_found(p, command.platform_plugin_path);
    });
    if (!platforms.isEmpty() && !any_found) {
        show_to_user("tovi: " + starting.failure + '\n', Stream::error);
        return 1;
    }
    starting.qt = qInstallMessageHandler(on_qt_message);
    starting.now = true;
    QApplication app(argc, argv);
    starting.now = false;
    for (const auto& [type, text] : starting.held) starting.qt(type, QMessageLogContext(), text);
    starting.held.clear();

    QApplication::setApplicationName("Tovi");
    // The desktop entry (tovi.desktop) the window belongs to, for its icon and name.
    QGuiApplication::setDesktopFileName("tovi");
    QApplication::setWindowIcon(tovi::program_icon());
    tovi::Frm_Main window;
    window.set_history_store(std::make_unique<tovi::SqliteHistoryStore>(
        tovi::SqliteHistoryStore::default_file(),
        [&window](std::function<void()> answer) { window.post_event(std::move(answer)); }));
    window.keep_window_places_in(tovi::window_places_file());
    window.show();
    // The start-up may ask the operator (a bind failure): let the window appear first.
    QTimer::singleShot(0, &window, [&window] { window.start(); });
    return QApplication::exec();
}
