#pragma once

#include <QLabel>
#include <QPushButton>
#include <array>

#include "console/console.h"
#include "console/list_model.h"
#include "operator/list_editors.h"

namespace tovi {

// "AutoBan / Imm": the auto-ban, word-ban and immune lists.
class AutoBanPage : public Page {
    Q_OBJECT
public:
    explicit AutoBanPage(Console& console, QWidget* parent = nullptr);
    void refresh() override;

private:
    void wire();

    struct Column {
        QLabel* counter = nullptr;
        CoreList* list = nullptr;
        QPushButton* add = nullptr;
        QPushButton* remove = nullptr;
    };
    std::array<Column, kRoomListCount> columns_{};  // by RoomList
};

}  // namespace tovi
