#include "console/chat_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include "console/list_model.h"
#include "console/widgets.h"
#include "engine/engine.h"

namespace tovi {

namespace {

// One of the two lists with its caption and count; only one shows at a time.
QWidget* list_pair(QWidget* parent, const QString& caption, QLabel*& count, CoreList*& list,
                   const char* count_name, const char* list_name, const QString& accessible) {
    auto* pair = new QWidget(parent);
    auto* column = new QVBoxLayout(pair);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(3);
    auto* caption_label = new QLabel(caption, pair);
    count = label("0", count_name, pair);
    count->setAccessibleName(accessible + " count");
    heading->addWidget(caption_label);
    heading->addWidget(count);
    heading->addStretch(1);
    column->addLayout(heading);
    list = new CoreList(list_name, accessible, pair);
    caption_label->setBuddy(list);
    column->addWidget(list, 1);
    return pair;
}

}  // namespace

ChatPage::ChatPage(Console& console, QWidget* parent) : Page(console, "frm_chat", parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    // The room as plain text: its lines come from strangers and are never markup.
    txt_room_ = named(new QTextEdit(this), "txt_room", "Room");
    txt_room_->setReadOnly(true);
    txt_room_->setAcceptRichText(false);
    txt_room_->setTabChangesFocus(true);  // the page stays usable from the keyboard
    txt_room_->setLineWrapMode(QTextEdit::WidgetWidth);
    txt_msg_ = named(new QLineEdit(this), "txt_msg", "Message");
    auto* cmd_send = button("Send", "cmd_send", this);
    cmd_send->setMaximumWidth(60);

    lists_ = new QStackedWidget(this);
    here_ = list_pair(lists_, "People here:", lbl_peoplehere_, lst_users_, "lbl_peoplehere",
                      "lst_users", "People here");
    ejected_ = list_pair(lists_, "People ejected:", lbl_peopleejected_, lst_ejected_,
                         "lbl_peopleejected", "lst_ejected", "People ejected");
    lists_->addWidget(here_);
    lists_->addWidget(ejected_);
    auto* cmd_here_show = button("People Here", "cmd_here_show", this);
    auto* cmd_ejected_show = button("Ejected", "cmd_ejected_show", this);
    Chk_showchattext_ = check_box("Show chat text", "Chk_showchattext", this);

    auto* message = new QHBoxLayout;
    message->setSpacing(4);
    message->addWidget(txt_msg_, 1);
    message->addWidget(cmd_send);
    auto* list_buttons = new QHBoxLayout;
    list_buttons->setSpacing(3);
    list_buttons->addWidget(cmd_here_show);
    list_buttons->addWidget(cmd_ejected_show);

    grid->addWidget(txt_room_, 0, 0, 2, 1);
    grid->addLayout(message, 2, 0);
    grid->addWidget(lists_, 0, 1);
    grid->addLayout(list_buttons, 1, 1);
    grid->addWidget(Chk_showchattext_, 2, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(0, 1);

    connect(txt_msg_, &QLineEdit::textEdited, this, [this](const QString& text) {
        run([this, value = bytes(text)] { console_.engine().chat_panel.txt_msg = value; });
    });
    connect(txt_msg_, &QLineEdit::returnPressed, this, &ChatPage::send);
    connect(cmd_send, &QPushButton::clicked, this, &ChatPage::send);
    connect(cmd_here_show, &QPushButton::clicked, this,
            [this] { run([this] { console_.engine().chat_panel.people_here_click(); }); });
    connect(cmd_ejected_show, &QPushButton::clicked, this,
            [this] { run([this] { console_.engine().chat_panel.ejected_click(); }); });
    connect(lst_users_, &CoreList::chosen, this, [this](std::optional<std::size_t> index) {
        run([this, index] { console_.engine().chat_panel.user_selected = index; });
    });
    // One index serves lst_ejected and its ban tags, so the two keep the same entry.
    connect(lst_ejected_, &CoreList::chosen, this, [this](std::optional<std::size_t> index) {
        run([this, index] { console_.engine().chat_panel.ejected_selected = index; });
    });
    connect(Chk_showchattext_, &QCheckBox::clicked, this, [this](bool checked) {
        run([this, checked] { console_.engine().room.Chk_showchattext = checked; });
    });
}

void ChatPage::send() {
    run([this] { console_.engine().chat_panel.send_click(); });
    txt_msg_->setFocus(Qt::OtherFocusReason);
}

void ChatPage::refresh() {
    Engine& engine = console_.engine();
    const ChatPanel& panel = engine.chat_panel;

    if (engine.room.text() != room_shown_) {
        room_shown_ = engine.room.text();
        QString text = qs(room_shown_);
        text.replace("\r\n", "\n");
        txt_room_->setPlainText(text);
        // The caret at the end keeps the newest line in view.
        txt_room_->moveCursor(QTextCursor::End);
        txt_room_->ensureCursorVisible();
    }
    show_text(txt_msg_, panel.txt_msg);

    lists_->setCurrentWidget(panel.show_ejected ? ejected_ : here_);
    show_text(lbl_peoplehere_, engine.state.lbl_peoplehere());
    lst_users_->model_rows().show(engine.state.lst_users);
    lst_users_->show_selection(panel.user_selected);
    show_text(lbl_peopleejected_, engine.state.lbl_peopleejected());
    lst_ejected_->model_rows().show(
        engine.state.lst_ejected, [](const BannedName& b) -> const std::string& { return b.name; });
    lst_ejected_->show_selection(panel.ejected_selected);
    show_checked(Chk_showchattext_, engine.room.Chk_showchattext);
}

}  // namespace tovi
