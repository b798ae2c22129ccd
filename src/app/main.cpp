#include <QApplication>
#include <QTimer>

#include "app/command_line.h"
#include "app/frm_main.h"
#include "app/platform/user_output.h"
#include "app/sqlite_history_store.h"
#include "console/window_places.h"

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
    if (tovi::lacks_display(command, tovi::display_environment())) {
        show_to_user(QString::fromLatin1(tovi::kNoDisplayMessage) + '\n', Stream::error);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Tovi");
    // The desktop entry (tovi.desktop) the window belongs to, for its icon and name.
    QGuiApplication::setDesktopFileName("tovi");
    QApplication::setWindowIcon(tovi::program_icon());
    tovi::Frm_Main window;
    window.set_history_store(
        std::make_unique<tovi::SqliteHistoryStore>(tovi::SqliteHistoryStore::default_file()));
    window.keep_window_places_in(tovi::window_places_file());
    window.show();
    // The start-up may ask the operator (a bind failure): let the window appear first.
    QTimer::singleShot(0, &window, [&window] { window.start(); });
    return QApplication::exec();
}
