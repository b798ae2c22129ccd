#include "console/ops_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "console/widgets.h"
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

OpsPage::OpsPage(Console& console, QWidget* parent) : Page(console, "frm_ops", parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 4, 6);
    row->setSpacing(6);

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
    // Narrow enough to leave the boxes' column room for a long name in lbl_userper.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lbl_cur_ops_, lst_ops_, cmd_op_add_, cmd_op_remove_}) {
        w->setFixedWidth(106);
    }
    row->addLayout(left);

    // The permission boxes, with whose they are above and the mode below.
    auto* right = new QVBoxLayout;
    right->setSpacing(3);
    lbl_userper_ = label("Extra permissions for: N/A", "lbl_userper", this);
    auto* help = label("Help: -Check a permissions to disable it for that user", "Label11", this);
    help->setWordWrap(true);
    // A name from a settings file may be of any length: it must not widen the page.
    lbl_userper_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    right->addWidget(lbl_userper_);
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
            connect(box, &QCheckBox::clicked, this, [this, p = b.permission](bool checked) {
                run([this, p, checked] { console_.engine().op_editor.box_click(p, checked); });
            });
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

    connect(cmd_op_add_, &QPushButton::clicked, this,
            [this] { run([this] { console_.engine().op_editor.add_click(); }); });
    connect(cmd_op_remove_, &QPushButton::clicked, this,
            [this] { run([this] { console_.engine().op_editor.remove_click(); }); });
    connect(lst_ops_, &CoreList::chosen, this, [this](std::optional<std::size_t> index) {
        run([this, index] { console_.engine().op_editor.select(index); });
    });
    // A click on the op already current shows its flags again, as a new choice does.
    connect(lst_ops_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid()) return;
        const auto row_clicked = static_cast<std::size_t>(index.row());
        run([this, row_clicked] { console_.engine().op_editor.select(row_clicked); });
    });
    // Every choice counts, the same entry again too (it names the mode once more).
    connect(cmb_perm_, &QComboBox::activated, this, [this](int chosen) {
        if (chosen < 0 || chosen >= static_cast<int>(kPermissionModeNames.size())) return;
        run([this, chosen] {
            console_.engine().op_editor.choose_mode(static_cast<PermissionMode>(chosen));
        });
    });
}

void OpsPage::refresh() {
    const Engine& engine = console_.engine();
    const OpEditor& editor = engine.op_editor;
    show_text(lbl_cur_ops_, engine.state.lbl_cur_ops());
    lst_ops_->model_rows().show(engine.state.lst_ops,
                                [](const Op& op) -> const std::string& { return op.name; });
    lst_ops_->show_selection(editor.selected_op());
    show_text(lbl_userper_, editor.lbl_userper);
    for (std::size_t p = 0; p < kPermissionCount; ++p) show_checked(boxes_[p], editor.boxes[p]);
    const int mode = static_cast<int>(editor.mode);
    if (cmb_perm_->currentIndex() != mode) {
        const bool blocked = cmb_perm_->blockSignals(true);
        cmb_perm_->setCurrentIndex(mode);
        cmb_perm_->blockSignals(blocked);
    }
}

}  // namespace tovi
