#include "console/chat_settings_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "console/list_model.h"
#include "console/proxy_field_edit.h"
#include "console/widgets.h"
#include "engine/engine.h"

namespace tovi {

namespace {

struct RoomBox {
    const char* name;
    const char* caption;
    bool enabled;  // three are set only by a settings file
    bool& (*value)(Engine&);
};

const RoomBox kBoxes[] = {
    {"chk_full_join", "Bust if full?", true,
     [](Engine& e) -> bool& { return e.options.chk_full_join; }},
    {"chk_bustejected", "Bust if ejected?", false,
     [](Engine& e) -> bool& { return e.options.chk_bustejected; }},
    {"chk_autoclosejoin", "Auto Join if room is closed?", false,
     [](Engine& e) -> bool& { return e.options.chk_autoclosejoin; }},
    {"chk_signjoin", "AutoJoin at sign on?", true,
     [](Engine& e) -> bool& { return e.options.chk_signjoin; }},
    {"chk_chatlog", "Log the chat?", false,
     [](Engine& e) -> bool& { return e.options.chk_chatlog; }},
    {"chk_autoowner", "Auto Owner", true, [](Engine& e) -> bool& { return e.joins.chk_autoowner; }},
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
    auto* cmd_joinchat = button("Join chat", "cmd_joinchat", this);
    auto* cmd_leavechat = button("Leave chat", "cmd_leavechat", this);
    auto* cmd_close_chat = button("Close chat", "cmd_close_chat", this);
    for (QPushButton* b : {cmd_joinchat, cmd_leavechat, cmd_close_chat}) room_buttons->addWidget(b);
    room->addSpacing(2);
    for (const RoomBox& row : kBoxes) {
        QCheckBox* box = check_box(row.caption, row.name, this);
        box->setEnabled(row.enabled);
        room->addWidget(box);
        boxes_.push_back({box, row.value});
        connect(box, &QCheckBox::clicked, this, [this, value = row.value](bool checked) {
            run([this, value, checked] { value(console_.engine()) = checked; });
        });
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
    auto* cmd_chatsend_clear = button("Clear", "cmd_chatsend_clear", this);
    queue->addWidget(queue_label);
    lbl_chatsend_dropped_ = label("", "lbl_chatsend_dropped", this);
    queue->addWidget(lst_chatsend_, 1);
    queue->addWidget(lbl_chatsend_dropped_);
    queue->addWidget(cmd_chatsend_clear);

    // The pause, the ban-pause field and the chat style.
    auto* bottom = new QGridLayout;
    bottom->setHorizontalSpacing(4);
    bottom->setVerticalSpacing(2);
    root->addLayout(bottom);
    auto* Label13 = label("Current ban pause remaining: ", "Label13", this);
    Label8_ = label("0", "Label8", this);
    Label8_->setAccessibleName("Current ban pause remaining");
    auto* pause_label = new QLabel("Ban Pause", this);
    txt_banpause_ = named(new QLineEdit(this), "txt_banpause", "Ban Pause");
    txt_banpause_->setMaximumWidth(50);
    pause_label->setBuddy(txt_banpause_);
    new ProxyFieldEdit(console_, txt_banpause_, ProxyField::ban_pause, nullptr);
    auto* colour_label = new QLabel("Font Colour", this);
    cmb_colours_.combo = named(new QComboBox(this), "cmb_colours", "Font Colour");
    colour_label->setBuddy(cmb_colours_.combo);
    auto* font_label = new QLabel("Font Name", this);
    cmb_fonts_.combo = named(new QComboBox(this), "cmb_fonts", "Font Name");
    cmb_fonts_.combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmb_fonts_.combo->setMinimumContentsLength(12);
    font_label->setBuddy(cmb_fonts_.combo);

    auto* pause_row = new QHBoxLayout;
    pause_row->setSpacing(0);
    pause_row->addWidget(Label13);
    pause_row->addWidget(Label8_);
    pause_row->addStretch(1);
    bottom->addLayout(pause_row, 0, 0, 1, 2);
    bottom->addWidget(pause_label, 0, 2, Qt::AlignRight);
    bottom->addWidget(txt_banpause_, 0, 3);
    bottom->addWidget(colour_label, 1, 0);
    bottom->addWidget(cmb_colours_.combo, 1, 1);
    bottom->addWidget(font_label, 1, 2, Qt::AlignRight);
    bottom->addWidget(cmb_fonts_.combo, 1, 3);
    bottom->setColumnStretch(3, 1);

    connect(txt_chatname_, &QLineEdit::textEdited, this, [this](const QString& text) {
        run([this, value = bytes(text)] { console_.engine().options.txt_chatname = value; });
    });
    connect(cmd_joinchat, &QPushButton::clicked, this,
            [this] { run([this] { console_.engine().chat_panel.join_click(); }); });
    connect(cmd_leavechat, &QPushButton::clicked, this,
            [this] { run([this] { console_.engine().chat_panel.leave_click(); }); });
    connect(cmd_close_chat, &QPushButton::clicked, this,
            [this] { run([this] { console_.engine().chat_panel.close_click(); }); });
    connect(cmd_chatsend_clear, &QPushButton::clicked, this,
            [this] { run([this] { console_.engine().chat.clear(); }); });
    connect(cmb_colours_.combo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            run([this, index] {
                console_.engine().style.colour_index = static_cast<std::size_t>(index);
            });
    });
    connect(cmb_fonts_.combo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            run([this, index] {
                console_.engine().style.font_index = static_cast<std::size_t>(index);
            });
    });
}

void ChatSettingsPage::show_choice(Choice& choice, const std::vector<std::string>& entries,
                                   std::size_t index) {
    const bool blocked = choice.combo->blockSignals(true);
    if (choice.shown != entries) {
        choice.combo->clear();
        QStringList items;
        items.reserve(static_cast<qsizetype>(entries.size()));
        for (const std::string& e : entries) items << qs(e);
        choice.combo->addItems(items);
        choice.shown = entries;
    }
    const int wanted = index < entries.size() ? static_cast<int>(index) : -1;
    if (choice.combo->currentIndex() != wanted) choice.combo->setCurrentIndex(wanted);
    choice.combo->blockSignals(blocked);
}

void ChatSettingsPage::refresh() {
    Engine& engine = console_.engine();
    show_text(txt_chatname_, engine.options.txt_chatname);
    for (const Box& b : boxes_) show_checked(b.box, b.value(engine));
    show_text(Label8_, engine.pause.seconds_left_text());
    lst_chatsend_->model_rows().show(engine.chat.lst_chatsend);
    show_text(lbl_chatsend_dropped_, "Lines dropped: " + std::to_string(engine.chat.dropped()));
    show_text(txt_banpause_, engine.pause.txt_banpause);
    show_choice(cmb_colours_, engine.style.cmb_colours, engine.style.colour_index);
    show_choice(cmb_fonts_, engine.style.cmb_fonts, engine.style.font_index);
}

}  // namespace tovi
