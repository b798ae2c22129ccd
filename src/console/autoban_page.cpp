#include "console/autoban_page.h"

#include <QGridLayout>

#include "console/widgets.h"
#include "console/wiring.h"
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
        column.add = button(k.add_caption, k.add, this);
        column.remove = button(k.remove_caption, k.remove, this);
        grid->addWidget(column.counter, 0, c);
        grid->addWidget(column.list, 1, c);
        grid->addWidget(column.add, 2, c);
        grid->addWidget(column.remove, 3, c);
        grid->setColumnStretch(c, 1);
    }
    grid->setRowStretch(1, 1);
    wire();
}

void AutoBanPage::wire() {
    for (const RoomListInfo& info : room_list_table()) {
        const RoomList list = info.id;
        const Column& column = columns_[index_of(list)];
        on_pick(console(), column.list,
                [list](Panels& p, std::optional<std::size_t> i) { p.lists.select(list, i); });
        on_press(console(), column.add, [list](Panels& p) { p.lists.add_click(list); });
        on_press(console(), column.remove, [list](Panels& p) { p.lists.remove_click(list); });
    }
}

void AutoBanPage::refresh() {
    const ListEditors& editors = console().engine().list_editors();
    for (const RoomListInfo& info : room_list_table()) {
        Column& column = columns_[index_of(info.id)];
        show_text(column.counter, editors.counter(info.id));
        column.list->model_rows().show(editors.entries(info.id));
        column.list->show_selection(editors.selected(info.id));
    }
}

}  // namespace tovi
