/*
 * Shows the room settings, the chat queue, the ban pause and the chat style, and passes the user's
 * changes on to the core. The constructor lays the controls out and calls wire() last, which ties
 * them to handlers acting through Panels. refresh() goes the other way and writes the engine's
 * values into the widgets. The check boxes come from one table, and the two drop-down lists share
 * show_choice(), which remembers the entries last put in so that it refills only when they change.
 */
#include "console/chat_settings_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "console/list_model.h"
#include "console/proxy_field_edit.h"
#include "console/widgets.h"
#include "console/wiring.h"
#include "engine/engine.h"
#include "operator/captions.h"

namespace tovi {

namespace {

// The constructor makes one check box from each row; name becomes the box's object name, and
// option is the core's value that the box shows and sets.
struct RoomBox {
    const char* name;
    const char* caption;
    bool enabled;  // three are set only by a settings file
    RoomOption option;
};

// The order here is the order on the page, top to bottom. A row added here is also wired and
// refreshed without further code, because the constructor puts each box and its option into
// boxes_, over which wire() and refresh() loop.
const RoomBox kBoxes[] = {
    {"chk_full_join", "Bust if full?", true, RoomOption::bust_full},
    {"chk_bustejected", "Bust if ejected?", false, RoomOption::bust_ejected},
    {"chk_autoclosejoin", "Auto Join if room is closed?", false, RoomOption::close_join},
    {"chk_signjoin", "AutoJoin at sign on?", true, RoomOption::sign_join},
    {"chk_chatlog", "Log the chat?", false, RoomOption::chat_log},
    {"chk_autoowner", "Auto Owner", true, RoomOption::auto_owner},
};

}  // namespace

ChatSettingsPage::ChatSettingsPage(Console& console, QWidget* parent)
    : Page(console, "frm_chat_settings", parent) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 4, 6, 4);
    root->setSpacing(3);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    root->addLayout(top);

    // The room: its name, the three room buttons, its check boxes.
    auto* room = new QVBoxLayout;
    room->setSpacing(1);
    top->addLayout(room, 3);
    txt_chatname_ = named(new QLineEdit(this), "txt_chatname", "Room name");
    txt_chatname_->setToolTip("Room name");
    room->addWidget(txt_chatname_);
    auto* room_buttons = new QHBoxLayout;
    room_buttons->setSpacing(3);
    room->addLayout(room_buttons);
    cmd_joinchat_ = button("Join chat", "cmd_joinchat", this);
    cmd_leavechat_ = button("Leave chat", "cmd_leavechat", this);
    cmd_close_chat_ = button("Close chat", "cmd_close_chat", this);
    for (QPushButton* b : {cmd_joinchat_, cmd_leavechat_, cmd_close_chat_})
        room_buttons->addWidget(b);
    room->addSpacing(2);
    for (const RoomBox& row : kBoxes) {
        QCheckBox* box = check_box(row.caption, row.name, this);
        // A greyed box cannot be clicked, yet refresh() still ticks or clears it, so it shows the
        // option's present value.
        box->setEnabled(row.enabled);
        room->addWidget(box);
        // Must be filled before wire() runs, or the boxes would show their options but never set
        // them.
        boxes_.push_back({box, row.option});
    }
    room->addStretch(1);

    // The chat queue.
    auto* queue = new QVBoxLayout;
    queue->setSpacing(2);
    top->addLayout(queue, 2);
    auto* queue_label = new QLabel("Chat sends in progress", this);
    lst_chatsend_ = new CoreList("lst_chatsend", "Chat sends in progress", this);
    lst_chatsend_->setSelectionMode(QAbstractItemView::NoSelection);
    queue_label->setBuddy(lst_chatsend_);
    cmd_chatsend_clear_ = button("Clear", "cmd_chatsend_clear", this);
    queue->addWidget(queue_label);
    lbl_chatsend_dropped_ = label("", "lbl_chatsend_dropped", this);
    queue->addWidget(lst_chatsend_, 1);
    queue->addWidget(lbl_chatsend_dropped_);
    // The eject queue's count, beside the chat queue's.
    lbl_ejects_waiting_ = label("Ejects waiting: 0", "lbl_ejects_waiting", this);
    lbl_ejects_waiting_->setToolTip(
        "Automatic ejects waiting for the ban pause to end; they leave one per pause");
    queue->addWidget(lbl_ejects_waiting_);
    queue->addWidget(cmd_chatsend_clear_);

    // The pause, the ban-pause field and the chat style.
    // The pause, the ban-pause field and the chat style, in two rows that keep
    // their places however the count changes.
    auto* pause_row = new QHBoxLayout;
    pause_row->setSpacing(0);
    root->addLayout(pause_row);
    auto* Label13 = label("Current ban pause remaining: ", "Label13", this);
    pause_left_ = label("0", "Label8", this);
    // A bare number says little when read aloud, so the caption beside it is given as its
    // description.
    pause_left_->setAccessibleDescription(Label13->text());
    // Room for the longest count (499), so the row does not move as it counts.
    pause_left_->setMinimumWidth(pause_left_->fontMetrics().horizontalAdvance("0000"));
    auto* pause_label = new QLabel("Ban Pause", this);
    txt_banpause_ = named(new QLineEdit(this), "txt_banpause", "Ban Pause");
    txt_banpause_->setFixedWidth(50);
    pause_label->setBuddy(txt_banpause_);
    pause_row->addWidget(Label13);
    pause_row->addWidget(pause_left_);
    pause_row->addStretch(1);
    pause_row->addWidget(pause_label);
    pause_row->addSpacing(4);
    pause_row->addWidget(txt_banpause_);

    auto* style_row = new QHBoxLayout;
    style_row->setSpacing(4);
    root->addLayout(style_row);
    auto* colour_label = new QLabel("Font Colour", this);
    cmb_colours_.combo = named(new QComboBox(this), "cmb_colours", "Font Colour");
    colour_label->setBuddy(cmb_colours_.combo);
    auto* font_label = new QLabel("Font Name", this);
    cmb_fonts_.combo = named(new QComboBox(this), "cmb_fonts", "Font Name");
    // The rest of the row: long family names ("DejaVu Math TeX Gyre") show whole.
    cmb_fonts_.combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Under the policy set above, the width asked for follows this count of characters and not the
    // longest family name, so a long one cannot push the page wider; the stretch below then gives
    // the list the rest of the row.
    cmb_fonts_.combo->setMinimumContentsLength(12);
    cmb_fonts_.combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    font_label->setBuddy(cmb_fonts_.combo);
    style_row->addWidget(colour_label);
    style_row->addWidget(cmb_colours_.combo);
    style_row->addSpacing(6);
    style_row->addWidget(font_label);
    style_row->addWidget(cmb_fonts_.combo, 1);

    wire();
}

// Runs once, after the controls exist. The handlers written here keep no pointer to the page: each
// gets the Panels as an argument and calls the panel method that fits its control.
void ChatSettingsPage::wire() {
    new ProxyFieldEdit(console(), txt_banpause_, ProxyField::ban_pause, nullptr);
    on_text(console(), txt_chatname_,
            [](Panels& p, const std::string& text) { p.chat_settings.set_room_name(text); });
    on_press(console(), cmd_joinchat_, [](Panels& p) { p.chat.join_click(); });
    on_press(console(), cmd_leavechat_, [](Panels& p) { p.chat.leave_click(); });
    on_press(console(), cmd_close_chat_, [](Panels& p) { p.chat.close_click(); });
    for (const Box& b : boxes_) {
        on_toggle(console(), b.box, [option = b.option](Panels& p, bool checked) {
            p.chat_settings.set_option(option, checked);
        });
    }
    on_press(console(), cmd_chatsend_clear_, [](Panels& p) { p.chat_settings.clear_queue(); });
    // The row number can serve as the core's index because show_choice() adds the entries in the
    // core's order, with nothing before them.
    on_choose(console(), cmb_colours_.combo,
              [](Panels& p, std::size_t index) { p.chat_settings.choose_colour(index); });
    on_choose(console(), cmb_fonts_.combo,
              [](Panels& p, std::size_t index) { p.chat_settings.choose_font(index); });
}

// Brings one drop-down list in line with the core. With three entries, index 1 selects the second;
// index 3 or more selects none.
void ChatSettingsPage::show_choice(Choice& choice, const std::vector<std::string>& entries,
                                   std::size_t index) {
    // Clearing, filling and selecting can each make the combo box report a changed selection; with
    // its signals blocked, a refresh is not taken for a choice by the user.
    const bool blocked = choice.combo->blockSignals(true);
    if (choice.shown != entries) {
        choice.combo->clear();
        QStringList items;
        items.reserve(static_cast<qsizetype>(entries.size()));
        for (const std::string& e : entries) items << qs(e);
        choice.combo->addItems(items);
        choice.shown = entries;
    }
    // Set after the filling, since clear() and addItems() move the current row. -1 is Qt's index
    // for no selection, used when the core's index is past the end, as it must be with an empty
    // list.
    const int wanted = index < entries.size() ? static_cast<int>(index) : -1;
    if (choice.combo->currentIndex() != wanted) choice.combo->setCurrentIndex(wanted);
    // The earlier state is put back rather than plain false, so signals blocked by a caller stay
    // blocked.
    choice.combo->blockSignals(blocked);
}

void ChatSettingsPage::refresh() {
    const Engine& engine = console().engine();
    show_text(txt_chatname_, engine.options().room());
    for (const Box& b : boxes_) show_checked(b.box, engine.options().option(b.option));
    show_text(pause_left_, pause_left_caption(engine.pause()));
    show_text(lbl_ejects_waiting_,
              "Ejects waiting: " + std::to_string(engine.eject_queue().size()));
    lst_chatsend_->model_rows().show(engine.chat().lines());
    show_text(lbl_chatsend_dropped_, "Lines dropped: " + std::to_string(engine.chat().dropped()));
    show_text(txt_banpause_, engine.pause().field_text());
    show_choice(cmb_colours_, engine.style().colours(), engine.style().colour_index());
    show_choice(cmb_fonts_, engine.style().fonts(), engine.style().font_index());
}

}  // namespace tovi
