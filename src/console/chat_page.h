#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <string>

#include "console/console.h"

namespace tovi {

class CoreList;
class TextListModel;

// "Chat": the room view, the message field, the roster or the banned list.
class ChatPage : public Page {
    Q_OBJECT
public:
    explicit ChatPage(Console& console, QWidget* parent = nullptr);
    void refresh() override;

    // The people in the room, as lst_users shows them: the model the Chat window's
    // list shows too.
    TextListModel& people();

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

// The room's lines and the people in it, as the "Chat" page shows them, in a
// window of their own: a second list on the page's model of the people, with a
// selection of its own that the core does not read.
class ChatRoomView : public Page {
    Q_OBJECT
public:
    ChatRoomView(Console& console, TextListModel& people, QWidget* parent = nullptr);
    void refresh() override;

private:
    QTextEdit* txt_room_;
    std::string room_shown_;
    QLabel* lbl_peoplehere_;
    QListView* lst_users_;
    TextListModel& people_;
    QString selected_;  // kept while the list is filled anew
};

}  // namespace tovi
