/*
 * Builds the op editor's page and ties its widgets to the ops panel and the engine. The
 * constructor lays out the op list at the left and the permission boxes with the mode choice at
 * the right, then calls wire(). From there the operator's actions go to the panel's ops methods,
 * while refresh() reads the engine's state and op editor back into the widgets. List rows, boxes
 * and mode entries are all matched by index, so their order matters.
 */
#include "console/ops_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "console/elided_label.h"
#include "console/widgets.h"
#include "console/wiring.h"
#include "engine/engine.h"
#include "operator/captions.h"

namespace tovi {

OpsPage::OpsPage(Console& console, QWidget* parent) : Page(console, "frm_ops", parent) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 4, 4, 6);
    page->setSpacing(2);
    // Whose permissions the boxes change, across the whole page: a name of two
    // dozen characters shows whole.
    lbl_userper_ = new ElidedLabel("Extra permissions for: N/A", "lbl_userper", this);
    page->addWidget(lbl_userper_);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    page->addLayout(row, 1);

    // The op list with its two buttons on the left.
    auto* left = new QVBoxLayout;
    left->setSpacing(3);
    lbl_cur_ops_ = label("Current Ops: 0", "lbl_cur_ops", this);
    lst_ops_ = new CoreList("lst_ops", "Current Ops", this);
    lbl_cur_ops_->setBuddy(lst_ops_);
    cmd_op_add_ = button("Add op", "cmd_op_add", this);
    cmd_op_remove_ = button("Remove op", "cmd_op_remove", this);
    left->addWidget(lbl_cur_ops_);
    left->addWidget(lst_ops_, 1);
    left->addWidget(cmd_op_add_);
    left->addWidget(cmd_op_remove_);
    // One fixed width for the whole left column; the right one, added with stretch 1, takes all
    // extra width.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lbl_cur_ops_, lst_ops_, cmd_op_add_, cmd_op_remove_}) {
        w->setFixedWidth(106);
    }
    row->addLayout(left);

    // The permission boxes, with the help above and the mode below.
    auto* right = new QVBoxLayout;
    right->setSpacing(3);
    auto* help = label("Help: -Check a permissions to disable it for that user", "Label11", this);
    help->setWordWrap(true);
    right->addWidget(help);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    // Three columns of four, each read top to bottom; the room guard's commands
    // below them, across.
    int place = 0;
    int guard_place = 0;
    for (const PermissionInfo& p : permission_table()) {
        QCheckBox* box = check_box(qs(p.caption), std::string(p.object_name).c_str(), this);
        // Stored by the permission's index, not by its place in the table, so the table may be
        // reordered freely. It must still cover every permission: wire() and refresh() go through
        // all kPermissionCount slots.
        boxes_[index_of(p.id)] = box;
        if (guard_permission(p.id)) {
            // Guard boxes fill rows from row 4 on, three to a row: the fifth (guard_place 4) lands
            // in row 5, column 1.
            grid->addWidget(box, 4 + guard_place / 3, guard_place % 3);
            ++guard_place;
            continue;
        }
        // Fills downwards, four to a column: the sixth box (place 5) lands in row 1, column 1. A
        // thirteenth would open a fourth column.
        grid->addWidget(box, place % 4, place / 4);
        ++place;
    }
    right->addLayout(grid);

    auto* mode_row = new QHBoxLayout;
    auto* caption = label("Apply permissions to", "Label9", this);
    cmb_perm_ = named(new QComboBox(this), "cmb_perm", "Apply permissions to");
    // Added in the order of kPermissionModeNames, because an entry's index is cast straight to a
    // PermissionMode in wire() and compared with the mode in refresh().
    for (std::string_view name : kPermissionModeNames) cmb_perm_->addItem(qs(name));
    cmb_perm_->setEditable(false);
    caption->setBuddy(cmb_perm_);
    mode_row->addWidget(caption);
    mode_row->addWidget(cmb_perm_, 1);
    right->addLayout(mode_row);
    right->addStretch(1);
    row->addLayout(right, 1);

    // Last, since it connects widgets that must all exist by now.
    wire();
}

void OpsPage::wire() {
    on_press(console(), cmd_op_add_, [](Panels& p) { p.ops.add_click(); });
    on_press(console(), cmd_op_remove_, [](Panels& p) { p.ops.remove_click(); });
    on_pick(console(), lst_ops_,
            [](Panels& p, std::optional<std::size_t> index) { p.ops.select(index); });
    for (std::size_t i = 0; i < kPermissionCount; ++i) {
        on_toggle(console(), boxes_[i], [i](Panels& p, bool checked) {
            // The slot number is the permission itself, as boxes_ is filled by index_of(); i is
            // captured by value because the handler outlives the loop.
            p.ops.box_click(static_cast<OpPermission>(i), checked);
        });
    }
    // Every choice counts, the same entry again too (it names the mode once more).
    on_choose(console(), cmb_perm_, [](Panels& p, std::size_t chosen) {
        if (chosen < kPermissionModeNames.size())
            p.ops.choose_mode(static_cast<PermissionMode>(chosen));
    });
}

void OpsPage::refresh() {
    const Engine& engine = console().engine();
    const OpEditor& editor = engine.op_editor();
    show_text(lbl_cur_ops_, ops_caption(engine.state()));
    // The rows go in before the selection: show_selection() checks the index against the row
    // count, and a reset of the rows drops the view's selection, which it then restores.
    lst_ops_->model_rows().show(engine.state().ops(),
                                [](const Op& op) -> const std::string& { return op.name; });
    lst_ops_->show_selection(editor.selected_op());
    lbl_userper_->show_text(editor.boxes_caption());
    for (std::size_t p = 0; p < kPermissionCount; ++p) show_checked(boxes_[p], editor.boxes()[p]);
    const int mode = static_cast<int>(editor.mode());
    // Touched only on a difference, and with signals blocked, so that showing the engine's mode is
    // not taken for a choice by the operator. The earlier blocking state is put back rather than
    // simply switched off.
    if (cmb_perm_->currentIndex() != mode) {
        const bool blocked = cmb_perm_->blockSignals(true);
        cmb_perm_->setCurrentIndex(mode);
        cmb_perm_->blockSignals(blocked);
    }
}

}  // namespace tovi
