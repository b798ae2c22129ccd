#pragma once

#include "console/console.h"

namespace tovi {

// "Chat Settings": the room, its check boxes, the pause, the chat queue and the chat style.
class ChatSettingsPage : public Page {
    Q_OBJECT
public:
    explicit ChatSettingsPage(Console& console, QWidget* parent = nullptr);
    void refresh() override;
};

}  // namespace tovi
