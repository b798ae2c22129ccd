#include "console/autoban_page.h"

#include <QGridLayout>

#include "console/widgets.h"
#include "engine/engine.h"

namespace tovi {

namespace {

struct ColumnControls {
    RoomList list;
    const char* counter;
    const char* counter_text;
    const char* list_name;
    const char* list_accessible;
    const char* add;
    const char* add_caption;
    const char* remove;
    const char* remove_caption;
};

// Left to right.
constexpr ColumnControls kColumns[] = {
    {RoomList::autoban, "lbl_autoban", "AutoBan: 0", "lst_autoban", "AutoBan", "cmd_ab_add",
     "Add user", "cmd_ab_remove", "Remove user"},
    {RoomList::words, "lbl_wordban", "Wordban: 0", "lst_words", "Wordban", "cmd_word_add",
     "Add word", "cmd_word_remove", "Remove word"},
    {RoomList::imm, "lbl_imm", "Immune: 0", "lst_imm", "Immune", "cmd_add_imm", "Add user",
     "cmd_imm_remove", "Remove user"},
};

}  // namespace

AutoBanPage::AutoBanPage(Console& console, QWidget* parent) : Page(console, "frm_autoban", parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    // Column by column, so Tab walks one list and its buttons before the next.
    for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
        const ColumnControls& k = kColumns[c];
        Column& column = columns_[index_of(k.list)];
        column.counter = label(k.counter_text, k.counter, this);
        column.list = new CoreList(k.list_name, k.list_accessible, this);
        column.counter->setBuddy(column.list);
        QPushButton* add = button(k.add_caption, k.add, this);
        QPushButton* remove = button(k.remove_caption, k.remove, this);
        grid->addWidget(column.counter, 0, c);
        grid->addWidget(column.list, 1, c);
        grid->addWidget(add, 2, c);
        grid->addWidget(remove, 3, c);
        grid->setColumnStretch(c, 1);

        const RoomList list = k.list;
        connect(column.list, &CoreList::chosen, this, [this, list](std::optional<std::size_t> i) {
            run([this, list, i] { console_.engine().list_editors.select(list, i); });
        });
        connect(add, &QPushButton::clicked, this, [this, list] {
            run([this, list] { console_.engine().list_editors.add_click(list); });
        });
        connect(remove, &QPushButton::clicked, this, [this, list] {
            run([this, list] { console_.engine().list_editors.remove_click(list); });
        });
    }
    grid->setRowStretch(1, 1);
}

void AutoBanPage::refresh() {
    const ListEditors& editors = console_.engine().list_editors;
    for (const RoomListInfo& info : room_list_table()) {
        Column& column = columns_[index_of(info.id)];
        show_text(column.counter, editors.counter(info.id));
        column.list->model_rows().show(editors.entries(info.id));
        column.list->show_selection(editors.selected(info.id));
    }
}

}  // namespace tovi
