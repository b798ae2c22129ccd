#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "console/console.h"
#include "room/room_options.h"

namespace tovi {

class CoreList;

// "Chat Settings": the room, its check boxes, the pause, the chat queue and the chat style.
class ChatSettingsPage : public Page {
    Q_OBJECT
public:
    explicit ChatSettingsPage(Console& console, QWidget* parent = nullptr);
    void refresh() override;

private:
    // A room check box and the core's value it shows.
    struct Box {
        QCheckBox* box;
        RoomOption option;
    };
    // A drop-down list showing one of the core's lists and its selection.
    struct Choice {
        QComboBox* combo;
        std::vector<std::string> shown;
    };
    void wire();
    static void show_choice(Choice& choice, const std::vector<std::string>& entries,
                            std::size_t index);

    QLineEdit* txt_chatname_;
    QPushButton* cmd_joinchat_;
    QPushButton* cmd_leavechat_;
    QPushButton* cmd_close_chat_;
    QPushButton* cmd_chatsend_clear_;
    std::vector<Box> boxes_;
    QLabel* pause_left_;            // Label8: the seconds left of the ban pause
    QLabel* lbl_ejects_waiting_;    // the ejects waiting in the eject queue
    QLabel* lbl_chatsend_dropped_;  // lines a full queue dropped since the last Clear
    CoreList* lst_chatsend_;
    QLineEdit* txt_banpause_;
    Choice cmb_colours_;
    Choice cmb_fonts_;
};

}  // namespace tovi
