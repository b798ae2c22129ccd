#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <string>

#include "console/console.h"

namespace tovi {

class CoreList;

// "Chat": the room view, the message field, the roster or the banned list.
class ChatPage : public Page {
    Q_OBJECT
public:
    explicit ChatPage(Console& console, QWidget* parent = nullptr);
    void refresh() override;

private:
    void wire();

    QTextEdit* txt_room_;
    std::string room_shown_;
    QLineEdit* txt_msg_;
    QPushButton* cmd_send_;
    QPushButton* cmd_here_show_;
    QPushButton* cmd_ejected_show_;
    QStackedWidget* lists_;
    QWidget* here_;
    QWidget* ejected_;
    QLabel* lbl_peoplehere_;
    CoreList* lst_users_;
    QLabel* lbl_peopleejected_;
    CoreList* lst_ejected_;
    QCheckBox* Chk_showchattext_;
};

}  // namespace tovi
