#include "console/window_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace tovi {

namespace {

// A window with its title bar and an arrow out of it, in the text's colour, at
// each size a toolbar draws (and twice that for a display scale of 2).
QIcon window_icon(const QColor& ink) {
    QIcon icon;
    for (int size : {16, 20, 24, 32, 40, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal u = size / 16.0;
        QPen pen(ink, 1.2 * u);
        p.setPen(pen);
        const QRectF frame(1.5 * u, 3.5 * u, 10 * u, 10 * u);
        p.drawRect(frame);
        p.fillRect(QRectF(frame.left(), frame.top(), frame.width(), 2.2 * u), ink);
        // The arrow, up and to the right, out of the window.
        p.drawLine(QPointF(7 * u, 9 * u), QPointF(14.5 * u, 1.5 * u));
        p.drawLine(QPointF(10 * u, 1.5 * u), QPointF(14.5 * u, 1.5 * u));
        p.drawLine(QPointF(14.5 * u, 1.5 * u), QPointF(14.5 * u, 6 * u));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

WindowButton::WindowButton(Console& console, ViewKind kind, const char* object_name,
                           const QString& tooltip, QWidget* parent)
    : QToolButton(parent) {
    setObjectName(object_name);
    setText("Open in a window");
    setToolTip(tooltip);
    setAccessibleDescription(tooltip);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIcon(window_icon(palette().color(QPalette::ButtonText)));
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QToolButton::clicked, this, [&console, kind] { console.open_window(kind); });
}

void WindowButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

}  // namespace tovi
