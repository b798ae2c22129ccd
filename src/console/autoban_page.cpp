/*
 * Builds a page of four room-list editors with their options and a field for trying a text against
 * the lists, and keeps it in step with the engine. A constant table gives the widget names and
 * captions, one helper builds a column from a row of it, and the finished widgets are kept by room
 * list so that wiring and refreshing can walk the table of lists. The constructor builds the
 * controls first and wires them last. From then on the operator's actions go to the lists panel,
 * and refresh() reads the engine's state back into the controls.
 */
#include "console/autoban_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "console/widgets.h"
#include "console/wiring.h"
#include "engine/engine.h"

namespace tovi {

namespace {

// What add_column needs to build one list's controls. The order of the rows in kColumns matters:
// add_lists takes the first three and add_tools the fourth, by position. A null `mode` means a
// list without modes, whose Column::mode then stays null.
struct ColumnControls {
    RoomList list;
    const char* counter;
    const char* counter_text;
    const char* list_name;
    const char* list_accessible;
    const char* mode;  // the drop-down of the mode the next entry takes, if the list has modes
    const char* mode_accessible;
    const char* add;
    const char* add_caption;
    const char* remove;
    const char* remove_caption;
};

// Left to right, the three lists, then the allowed words below them.
constexpr ColumnControls kColumns[] = {
    {RoomList::autoban, "lbl_autoban", "AutoBan: 0", "lst_autoban", "AutoBan", "cmb_ab_mode",
     "AutoBan match", "cmd_ab_add", "Add user", "cmd_ab_remove", "Remove user"},
    {RoomList::words, "lbl_wordban", "Wordban: 0", "lst_words", "Wordban", "cmb_word_mode",
     "Wordban match", "cmd_word_add", "Add word", "cmd_word_remove", "Remove word"},
    {RoomList::imm, "lbl_imm", "Immune: 0", "lst_imm", "Immune", nullptr, nullptr, "cmd_add_imm",
     "Add user", "cmd_imm_remove", "Remove user"},
    {RoomList::allow, "lbl_allow", "Allowed: 0", "lst_allow", "Allowed", nullptr, nullptr,
     "cmd_allow_add", "Add word", "cmd_allow_remove", "Remove word"},
};

constexpr const char* kModeTip =
    "How the next entry added matches: anywhere in the line or name (as entries always did), "
    "as a whole word, at a word's start or at a word's end";

}  // namespace

AutoBanPage::AutoBanPage(Console& console, QWidget* parent) : Page(console, "frm_autoban", parent) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    // The three lists fill the page as they always did; what came with the modes
    // stands below them, and the page scrolls to it (Tab scrolls it into view).
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the viewport, which is what lets the horizontal bar be
    // switched off without anything being out of reach; only the height can exceed the view.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget(scroll);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(6, 6, 6, 6);
    rows->setSpacing(6);
    // Lists before tools: the order of creation is also the order in which Tab walks the controls.
    add_lists(content, rows);
    add_tools(content, rows);
    scroll->setWidget(content);
    page->addWidget(scroll);
    // Last, because wire() hands over the widget pointers that add_lists and add_tools have just
    // set.
    wire();
}

// One column: the counter above its list, the mode below it when the list has
// one, then the two buttons. `mode_row` keeps the buttons of every column level.
static void add_column(QGridLayout* grid, int c, const ColumnControls& k, QWidget* parent,
                       auto& column, bool mode_row) {
    // `column` is an AutoBanPage::Column, a private type that this free function cannot name,
    // hence the `auto&`.
    column.counter = label(k.counter_text, k.counter, parent);
    column.list = new CoreList(k.list_name, k.list_accessible, parent);
    column.counter->setBuddy(column.list);
    grid->addWidget(column.counter, 0, c);
    grid->addWidget(column.list, 1, c);
    // Rows 0 and 1 hold the counter and the list. With `mode_row` the buttons stand in rows 3 and
    // 4, and row 2 stays empty for a list without modes; without it they stand in rows 2 and 3. A
    // column with a mode therefore needs `mode_row`, or its add button would share the cell of the
    // drop-down.
    int row = 2;
    if (k.mode) {
        column.mode = named(new QComboBox(parent), k.mode, k.mode_accessible);
        // The items follow kMatchModes, so an item's position is its index in that table; wire()
        // and refresh() both count on this.
        for (const MatchModeInfo& m : kMatchModes) column.mode->addItem(qs(m.caption));
        column.mode->setToolTip(kModeTip);
        grid->addWidget(column.mode, row, c);
    }
    if (mode_row) ++row;
    column.add = button(k.add_caption, k.add, parent);
    column.remove = button(k.remove_caption, k.remove, parent);
    grid->addWidget(column.add, row, c);
    grid->addWidget(column.remove, row + 1, c);
    grid->setColumnStretch(c, 1);
}

void AutoBanPage::add_lists(QWidget* content, QVBoxLayout* rows) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    // Column by column, so Tab walks one list and its controls before the next.
    for (int c = 0; c < 3; ++c) {
        const ColumnControls& k = kColumns[c];
        add_column(grid, c, k, content, columns_[index_of(k.list)], true);
    }
    // The row of the lists takes the spare height; counters, modes and buttons keep theirs.
    grid->setRowStretch(1, 1);
    // The lists keep the room they had before anything stood below them.
    for (int c = 0; c < 3; ++c) columns_[index_of(kColumns[c].list)].list->setMinimumHeight(120);
    rows->addLayout(grid);
}

void AutoBanPage::add_tools(QWidget* content, QVBoxLayout* rows) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    // The row after the three that add_lists used: the allowed words.
    const ColumnControls& k = kColumns[3];
    add_column(grid, 0, k, content, columns_[index_of(k.list)], false);
    // Short: the words allowed are few, and the page should not scroll far.
    columns_[index_of(k.list)].list->setMinimumHeight(60);
    columns_[index_of(k.list)].list->setMaximumHeight(100);
    grid->setRowStretch(1, 1);
    row->addLayout(grid, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(3);
    chk_ab_fold_ = check_box("AutoBan folds look-alikes", "chk_ab_fold", content);
    chk_word_fold_ = check_box("Wordban folds look-alikes", "chk_word_fold", content);
    const char* fold_tip =
        "Before matching, read 0 as o, 1 and l as i, 3 as e, 4 and @ as a, 5 and $ as s, 7 as "
        "t and accented letters as plain ones; squeeze runs of one letter (\"aaass\" is "
        "\"ass\"); join single letters (\"b.a.d\" is \"bad\"); drop what prints nothing. "
        "Unticked, the list matches as it always did.";
    chk_ab_fold_->setToolTip(fold_tip);
    chk_word_fold_->setToolTip(fold_tip);
    chk_entry_checks_ = check_box("Entry checks and check/", "chk_entry_checks", content);
    chk_entry_checks_->setToolTip(
        "Ask before adding an auto-ban entry that would hit more than a quarter of the room "
        "(or is * alone), refuse one from the room; let ops give ab and akw a mode after a "
        "comma (akw ass,word/) and use check<text>/. Unticked, entries are added as they "
        "always were.");
    for (QCheckBox* box : {chk_ab_fold_, chk_word_fold_, chk_entry_checks_}) right->addWidget(box);

    auto* test_row = new QHBoxLayout;
    auto* caption = label("Test:", "lbl_test_caption", content);
    txt_test_ = named(new QLineEdit(content), "txt_test", "Test");
    txt_test_->setToolTip("A name or a line: what the lists would do to it");
    caption->setBuddy(txt_test_);
    test_row->addWidget(caption);
    test_row->addWidget(txt_test_, 1);
    right->addLayout(test_row);
    // Empty until refresh() puts the engine's answer to the text in txt_test_ here.
    lbl_test_ = label("", "lbl_test", content);
    lbl_test_->setWordWrap(true);
    // Room for an answer of three lines, without the height-for-width a wrapped
    // label would give the page: the scroll area would squeeze the lists by it.
    QSizePolicy fixed_lines = lbl_test_->sizePolicy();
    fixed_lines.setHeightForWidth(false);
    lbl_test_->setSizePolicy(fixed_lines);
    // Measured from the font, so three lines still fit when the font is larger.
    lbl_test_->setMinimumHeight(lbl_test_->fontMetrics().lineSpacing() * 3);
    lbl_test_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl_test_->setAccessibleDescription("What the lists would do to the text tested");
    lbl_test_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    right->addWidget(lbl_test_, 1);
    // Stretch 2 against the 1 of the allowed words: the options get about two thirds of the width.
    row->addLayout(right, 2);
    rows->addLayout(row);
}

void AutoBanPage::wire() {
    // Walks the table of lists, not kColumns: a list in that table without a column built for it
    // would leave null widgets here and in refresh().
    for (const RoomListInfo& info : room_list_table()) {
        // The handlers run long after this loop has ended, so they capture the list's id by value.
        const RoomList list = info.id;
        const Column& column = columns_[index_of(list)];
        on_pick(console(), column.list,
                [list](Panels& p, std::optional<std::size_t> i) { p.lists.select(list, i); });
        on_press(console(), column.add, [list](Panels& p) { p.lists.add_click(list); });
        on_press(console(), column.remove, [list](Panels& p) { p.lists.remove_click(list); });
        if (column.mode) {
            on_choose(console(), column.mode, [list](Panels& p, std::size_t chosen) {
                // `chosen` is used as an index into kMatchModes, so a value past its end is
                // dropped.
                if (chosen < kMatchModes.size())
                    p.lists.choose_add_mode(list, kMatchModes[chosen].id);
            });
        }
    }
    on_toggle(console(), chk_ab_fold_,
              [](Panels& p, bool on) { p.lists.set_folding(RoomList::autoban, on); });
    on_toggle(console(), chk_word_fold_,
              [](Panels& p, bool on) { p.lists.set_folding(RoomList::words, on); });
    on_toggle(console(), chk_entry_checks_, [](Panels& p, bool on) { p.lists.set_entry_checks(on); });
    on_text(console(), txt_test_,
            [](Panels& p, const std::string& text) { p.lists.set_test_text(text); });
}

// Copies the engine's state into the controls. Nothing is read from the widgets but the current
// mode, to see whether it has to change, so what the engine holds wins over what the page showed.
void AutoBanPage::refresh() {
    const Engine& engine = console().engine();
    const ListEditors& editors = engine.list_editors();
    for (const RoomListInfo& info : room_list_table()) {
        Column& column = columns_[index_of(info.id)];
        show_text(column.counter, editors.counter(info.id));
        column.list->model_rows().show(editors.rows(info.id));
        // After the rows, since the selection is an index into the rows just shown.
        column.list->show_selection(editors.selected(info.id));
        if (column.mode) {
            // The reverse of the choice in wire(): the mode's index serves as the item's position,
            // so kMatchModes has to list the modes in the order index_of numbers them.
            const int mode = static_cast<int>(index_of(editors.add_mode(info.id)));
            if (column.mode->currentIndex() != mode) {
                // Setting the index makes the drop-down signal a change. Blocked, showing the
                // engine's mode cannot come back through on_choose as a choice of the operator's.
                // The earlier blocking state is put back, not simply switched off.
                const bool blocked = column.mode->blockSignals(true);
                column.mode->setCurrentIndex(mode);
                column.mode->blockSignals(blocked);
            }
        }
    }
    const ModerationState& m = engine.state();
    show_checked(chk_ab_fold_, m.folds(RoomList::autoban));
    show_checked(chk_word_fold_, m.folds(RoomList::words));
    show_checked(chk_entry_checks_, m.entry_checks());
    show_text(txt_test_, editors.test_text());
    show_text(lbl_test_, editors.test_result());
}

}  // namespace tovi
