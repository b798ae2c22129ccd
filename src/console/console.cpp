/*
 * Gives a page its object name and console, and refreshes it whenever it is shown.
 */
#include "console/console.h"

#include <QShowEvent>

namespace tovi {

Page::Page(Console& console, const char* object_name, QWidget* parent)
    : QFrame(parent), console_(console) {
    setObjectName(object_name);
}

void Page::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    refresh();
}

}  // namespace tovi
