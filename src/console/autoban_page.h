#pragma once

#include "console/console.h"

namespace tovi {

// "AutoBan / Imm": the auto-ban, word-ban and immune lists.
class AutoBanPage : public Page {
    Q_OBJECT
public:
    explicit AutoBanPage(Console& console, QWidget* parent = nullptr);
    void refresh() override;
};

}  // namespace tovi
