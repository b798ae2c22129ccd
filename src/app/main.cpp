#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "app/frm_main.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tovi");
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/tovi-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
    tovi::Frm_Main window;
    window.show();
    // The start-up may ask the operator (a bind failure): let the window appear first.
    QTimer::singleShot(0, &window, [&window] { window.start(); });
    return QApplication::exec();
}
