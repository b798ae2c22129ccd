#include "console/console.h"

namespace tovi {

Page::Page(Console& console, const char* object_name, QWidget* parent)
    : QFrame(parent), console_(console) {
    setObjectName(object_name);
}

}  // namespace tovi
