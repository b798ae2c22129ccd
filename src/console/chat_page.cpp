/*
 * Shows the chat room in two forms: a full page with a message field and the lists of people here
 * and ejected, and a smaller view with the room's text and the people. On the full page the
 * operator's actions go to the chat panel, and refresh() reads the result back from the engine.
 * Both forms draw the text through one helper, with a record each of the text last shown. The
 * smaller view shows a people model given to it from outside, such as the one people() returns, so
 * that model has to outlive the view.
 */
#include "console/chat_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include "console/list_model.h"
#include "console/widgets.h"
#include "console/window_button.h"
#include "console/wiring.h"
#include "engine/engine.h"
#include "operator/captions.h"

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
    // `count` and `list` are references to the caller's pointers: the page keeps them for
    // refresh(), while the pair is the widgets' parent and deletes them.
    count = label("0", count_name, pair);
    // The count is read out as it stands; what it counts is its description.
    count->setAccessibleDescription(caption);
    heading->addWidget(caption_label);
    heading->addWidget(count);
    heading->addStretch(1);
    column->addLayout(heading);
    list = new CoreList(list_name, accessible, pair);
    caption_label->setBuddy(list);
    column->addWidget(list, 1);
    return pair;
}

// The room as plain text: its lines come from strangers and are never markup.
QTextEdit* room_text(QWidget* parent) {
    auto* room = named(new QTextEdit(parent), "txt_room", "Room");
    room->setReadOnly(true);
    room->setAcceptRichText(false);
    room->setTabChangesFocus(true);  // the page stays usable from the keyboard
    room->setLineWrapMode(QTextEdit::WidgetWidth);
    return room;
}

// `shown` is the text this view got last, one string per view. Without the early return every
// refresh would set the same text again, and the operator's scroll position and marked text would
// be lost.
void show_room_text(QTextEdit* view, std::string& shown, const std::string& text) {
    if (text == shown) return;
    // Kept as the engine gave it, before the line ends are changed; a copy with plain newlines
    // would differ from the engine's text at every CR LF, and the comparison above would fail each
    // time.
    shown = text;
    QString plain = qs(shown);
    plain.replace("\r\n", "\n");
    // setPlainText takes the text literally, where setText would guess from its contents whether
    // it is HTML.
    view->setPlainText(plain);
    // The caret at the end keeps the newest line in view.
    view->moveCursor(QTextCursor::End);
    view->ensureCursorVisible();
}

}  // namespace

ChatPage::ChatPage(Console& console, QWidget* parent) : Page(console, "frm_chat", parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    // Controls are created in the order Tab should walk them; the layouts further down only place
    // them.
    txt_room_ = room_text(this);
    txt_msg_ = named(new QLineEdit(this), "txt_msg", "Message");
    cmd_send_ = button("Send", "cmd_send", this);
    cmd_send_->setMaximumWidth(60);
    auto* cmd_chat_window = new WindowButton(console, ViewKind::chat, "cmd_chat_window",
                                             "Show the room and the people in it in a window of "
                                             "its own, which can be made as large as the screen",
                                             this);

    lists_ = new QStackedWidget(this);
    here_ = list_pair(lists_, "People here:", lbl_peoplehere_, lst_users_, "lbl_peoplehere",
                      "lst_users", "People here");
    ejected_ = list_pair(lists_, "People ejected:", lbl_peopleejected_, lst_ejected_,
                         "lbl_peopleejected", "lst_ejected", "People ejected");
    lists_->addWidget(here_);
    lists_->addWidget(ejected_);
    cmd_here_show_ = button("People Here", "cmd_here_show", this);
    cmd_ejected_show_ = button("Ejected", "cmd_ejected_show", this);
    Chk_showchattext_ = check_box("Show chat text", "Chk_showchattext", this);

    auto* message = new QHBoxLayout;
    message->setSpacing(4);
    message->addWidget(txt_msg_, 1);
    message->addWidget(cmd_send_);
    message->addWidget(cmd_chat_window);
    auto* list_buttons = new QHBoxLayout;
    list_buttons->setSpacing(3);
    list_buttons->addWidget(cmd_here_show_);
    list_buttons->addWidget(cmd_ejected_show_);

    // The room spans rows 0 and 1 of the left column, beside the lists and their two buttons, so
    // the message row lines up with the check box in row 2.
    grid->addWidget(txt_room_, 0, 0, 2, 1);
    grid->addLayout(message, 2, 0);
    grid->addWidget(lists_, 0, 1);
    grid->addLayout(list_buttons, 1, 1);
    grid->addWidget(Chk_showchattext_, 2, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(0, 1);

    wire();
}

void ChatPage::wire() {
    on_text(console(), txt_msg_,
            [](Panels& p, const std::string& text) { p.chat.set_message(text); });
    // send_click is given no text: it relies on set_message having brought the panel the message.
    on_press(console(), cmd_send_, [](Panels& p) { p.chat.send_click(); });
    // Enter presses the button instead of calling the panel itself, so both ways of sending share
    // one path, the return of the focus included, and Enter does nothing while the button is
    // disabled.
    connect(txt_msg_, &QLineEdit::returnPressed, cmd_send_, &QPushButton::click);
    // The field keeps the focus for the next line.
    connect(cmd_send_, &QPushButton::clicked, txt_msg_,
            [this] { txt_msg_->setFocus(Qt::OtherFocusReason); });
    on_press(console(), cmd_here_show_, [](Panels& p) { p.chat.people_here_click(); });
    on_press(console(), cmd_ejected_show_, [](Panels& p) { p.chat.ejected_click(); });
    on_pick(console(), lst_users_,
            [](Panels& p, std::optional<std::size_t> index) { p.chat.choose_user(index); });
    // One index serves lst_ejected and its ban tags, so the two keep the same entry.
    on_pick(console(), lst_ejected_,
            [](Panels& p, std::optional<std::size_t> index) { p.chat.choose_ejected(index); });
    on_toggle(console(), Chk_showchattext_,
              [](Panels& p, bool checked) { p.chat.show_chat_text(checked); });
}

void ChatPage::refresh() {
    const Engine& engine = console().engine();
    const ChatPanel& panel = engine.chat_panel();

    show_room_text(txt_room_, room_shown_, engine.room().text());
    show_text(txt_msg_, panel.message());

    // One list is on top, but both are filled below, so the other is up to date when the operator
    // switches.
    lists_->setCurrentWidget(panel.shows_ejected() ? ejected_ : here_);
    show_text(lbl_peoplehere_, people_here_caption(engine.state()));
    lst_users_->model_rows().show(engine.state().users());
    lst_users_->show_selection(panel.user_selected());
    show_text(lbl_peopleejected_, people_ejected_caption(engine.state()));
    // The rows are the names of the banned entries in their own order, so a row's number is also
    // the entry's index, which choose_ejected receives.
    lst_ejected_->model_rows().show(
        engine.state().banned(), [](const BannedName& b) -> const std::string& { return b.name; });
    lst_ejected_->show_selection(panel.ejected_selected());
    show_checked(Chk_showchattext_, engine.room().shows_chat_text());
}

}  // namespace tovi

namespace tovi {

// A reference to the list's own model, not a copy: rows shown through it appear in lst_users_ too.
TextListModel& ChatPage::people() { return lst_users_->model_rows(); }

// Builds the smaller view on a model it does not own. Its selection is a matter of the view alone:
// it is neither reported to the chat panel nor set from it, so it can differ from the full page's.
ChatRoomView::ChatRoomView(Console& console, TextListModel& people, QWidget* parent)
    : Page(console, "frm_chat", parent), people_(people) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    txt_room_ = room_text(this);
    row->addWidget(txt_room_, 3);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(3);
    auto* caption = new QLabel("People here:", this);
    lbl_peoplehere_ = label("0", "lbl_peoplehere", this);
    lbl_peoplehere_->setAccessibleDescription("People here:");
    heading->addWidget(caption);
    heading->addWidget(lbl_peoplehere_);
    heading->addStretch(1);
    column->addLayout(heading);
    lst_users_ = named(new QListView(this), "lst_users", "People here");
    // Before the connections below: the view and its selection model hook themselves to the
    // model's reset here, so the handler that restores the selection runs after they have cleared
    // it.
    lst_users_->setModel(&people_);
    lst_users_->setUniformItemSizes(true);
    lst_users_->setSelectionMode(QAbstractItemView::SingleSelection);
    lst_users_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    caption->setBuddy(lst_users_);
    column->addWidget(lst_users_, 1);
    row->addLayout(column, 1);

    // A join or a leave fills the list anew: the name selected here stays selected.
    connect(&people_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Taken before the reset, as indexes do not survive it; the name does. A row can be
        // current without being selected, and then nothing is remembered.
        const QModelIndex current = lst_users_->currentIndex();
        selected_ = lst_users_->selectionModel()->isSelected(current) ? current.data().toString()
                                                                      : QString();
    });
    connect(&people_, &QAbstractItemModel::modelReset, this, [this] {
        if (selected_.isEmpty()) return;
        // Searches from the first row for one exact match. If the name stood in row 4 and someone
        // above it left, it is found in row 3; of two equal names the first is taken.
        const QModelIndexList same =
            people_.match(people_.index(0), Qt::DisplayRole, selected_, 1, Qt::MatchExactly);
        // A name that has left finds no match and nothing stays selected. The next reset then
        // remembers nothing, so the name is not selected again if it returns later.
        if (!same.isEmpty()) {
            lst_users_->selectionModel()->setCurrentIndex(same.front(),
                                                          QItemSelectionModel::ClearAndSelect);
        }
    });
}

void ChatRoomView::refresh() {
    const Engine& engine = console().engine();
    show_room_text(txt_room_, room_shown_, engine.room().text());
    show_text(lbl_peoplehere_, people_here_caption(engine.state()));
    people_.show(engine.state().users());
}

}  // namespace tovi
