#include "console/tovi2_page.h"

#include "core/engine.h"

namespace tovi {

Tovi2Page::Tovi2Page(Console& console, QWidget* parent) : Page(console, "frm_tovi2", parent) {}

void Tovi2Page::refresh() {}

}  // namespace tovi
