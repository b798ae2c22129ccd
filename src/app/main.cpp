#include <QApplication>
#include <QTimer>

#include "app/frm_main.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tovi");
    // The desktop entry (tovi.desktop) the window belongs to, for its icon and name.
    QGuiApplication::setDesktopFileName("tovi");
    QApplication::setWindowIcon(tovi::program_icon());
    tovi::Frm_Main window;
    window.show();
    // The start-up may ask the operator (a bind failure): let the window appear first.
    QTimer::singleShot(0, &window, [&window] { window.start(); });
    return QApplication::exec();
}
