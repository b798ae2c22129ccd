#include "console/autoban_page.h"

#include "core/engine.h"

namespace tovi {

AutoBanPage::AutoBanPage(Console& console, QWidget* parent) : Page(console, "frm_autoban", parent) {}

void AutoBanPage::refresh() {}

}  // namespace tovi
