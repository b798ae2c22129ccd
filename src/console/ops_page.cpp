#include "console/ops_page.h"

#include "core/engine.h"

namespace tovi {

OpsPage::OpsPage(Console& console, QWidget* parent) : Page(console, "frm_ops", parent) {}

void OpsPage::refresh() {}

}  // namespace tovi
