#pragma once

#include "console/console.h"

namespace tovi {

// "Chat": the room view, the message field, the roster or the banned list.
class ChatPage : public Page {
    Q_OBJECT
public:
    explicit ChatPage(Console& console, QWidget* parent = nullptr);
    void refresh() override;
};

}  // namespace tovi
