#include "console/ops_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "console/elided_label.h"
#include "console/widgets.h"
#include "console/wiring.h"
#include "engine/engine.h"

namespace tovi {

namespace {

struct PermissionBox {
    OpPermission permission;
    const char* object_name;
    const char* caption;
};

// Three columns of four, each read top to bottom.
constexpr PermissionBox kBoxes[3][4] = {
    {{OpPermission::ban, "chk_ban_per", "Ban"},
     {OpPermission::unban, "chk_unban_per", "Unban"},
     {OpPermission::op, "chk_op_per", "Op"},
     {OpPermission::deop, "chk_deop_per", "Deop"}},
    {{OpPermission::imm, "chk_imm_per", "Imm"},
     {OpPermission::unimm, "chk_unimm_per", "Unimm"},
     {OpPermission::akw, "chk_akw_per", "Add word"},
     {OpPermission::rkw, "chk_rkw_per", "Remove word"}},
    {{OpPermission::abadd, "chk_abadd_per", "AB add"},
     {OpPermission::abremove, "chk_abremove_per", "AB remove"},
     {OpPermission::tban, "chk_tban_per", "Time ban"},
     {OpPermission::kick, "chk_kick_per", "Kick"}},
};

}  // namespace

QString permission_caption(OpPermission permission) {
    for (const auto& column : kBoxes) {
        for (const PermissionBox& box : column) {
            if (box.permission == permission) return box.caption;
        }
    }
    return {};
}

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
    for (int column = 0; column < 3; ++column) {
        for (int r = 0; r < 4; ++r) {
            const PermissionBox& b = kBoxes[column][r];
            QCheckBox* box = check_box(b.caption, b.object_name, this);
            boxes_[index_of(b.permission)] = box;
            grid->addWidget(box, r, column);
        }
    }
    right->addLayout(grid);

    auto* mode_row = new QHBoxLayout;
    auto* caption = label("Apply permissions to", "Label9", this);
    cmb_perm_ = named(new QComboBox(this), "cmb_perm", "Apply permissions to");
    for (std::string_view name : kPermissionModeNames) cmb_perm_->addItem(qs(name));
    cmb_perm_->setEditable(false);
    caption->setBuddy(cmb_perm_);
    mode_row->addWidget(caption);
    mode_row->addWidget(cmb_perm_, 1);
    right->addLayout(mode_row);
    right->addStretch(1);
    row->addLayout(right, 1);

    wire();
}

void OpsPage::wire() {
    on_press(console_, cmd_op_add_, [](Engine& e) { e.op_editor.add_click(); });
    on_press(console_, cmd_op_remove_, [](Engine& e) { e.op_editor.remove_click(); });
    on_pick(console_, lst_ops_,
            [](Engine& e, std::optional<std::size_t> index) { e.op_editor.select(index); });
    for (std::size_t p = 0; p < kPermissionCount; ++p) {
        on_toggle(console_, boxes_[p], [p](Engine& e, bool checked) {
            e.op_editor.box_click(static_cast<OpPermission>(p), checked);
        });
    }
    // Every choice counts, the same entry again too (it names the mode once more).
    on_choose(console_, cmb_perm_, [](Engine& e, std::size_t chosen) {
        if (chosen < kPermissionModeNames.size())
            e.op_editor.choose_mode(static_cast<PermissionMode>(chosen));
    });
}

void OpsPage::refresh() {
    const Engine& engine = console_.engine();
    const OpEditor& editor = engine.op_editor;
    show_text(lbl_cur_ops_, engine.state.lbl_cur_ops());
    lst_ops_->model_rows().show(engine.state.lst_ops,
                                [](const Op& op) -> const std::string& { return op.name; });
    lst_ops_->show_selection(editor.selected_op());
    lbl_userper_->show_text(editor.lbl_userper);
    for (std::size_t p = 0; p < kPermissionCount; ++p) show_checked(boxes_[p], editor.boxes[p]);
    const int mode = static_cast<int>(editor.mode);
    if (cmb_perm_->currentIndex() != mode) {
        const bool blocked = cmb_perm_->blockSignals(true);
        cmb_perm_->setCurrentIndex(mode);
        cmb_perm_->blockSignals(blocked);
    }
}

}  // namespace tovi
