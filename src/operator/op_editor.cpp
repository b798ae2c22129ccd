#include "operator/op_editor.h"

#include "room/chat_lines.h"

namespace tovi {

const std::array<PermissionInfo, kPermissionCount>& permission_table() {
    static const std::array<PermissionInfo, kPermissionCount> table{{
        {OpPermission::ban, "chk_ban_per", "Ban"},
        {OpPermission::unban, "chk_unban_per", "Unban"},
        {OpPermission::op, "chk_op_per", "Op"},
        {OpPermission::deop, "chk_deop_per", "Deop"},
        {OpPermission::imm, "chk_imm_per", "Imm"},
        {OpPermission::unimm, "chk_unimm_per", "Unimm"},
        {OpPermission::akw, "chk_akw_per", "Add word"},
        {OpPermission::rkw, "chk_rkw_per", "Remove word"},
        {OpPermission::abadd, "chk_abadd_per", "AB add"},
        {OpPermission::abremove, "chk_abremove_per", "AB remove"},
        {OpPermission::tban, "chk_tban_per", "Time ban"},
        {OpPermission::kick, "chk_kick_per", "Kick"},
        {OpPermission::warn, "chk_warn_per", "Warn"},
        {OpPermission::strikes, "chk_strikes_per", "Strikes"},
        {OpPermission::pardon, "chk_pardon_per", "Pardon"},
        {OpPermission::shield, "chk_shield_per", "Shield off"},
    }};
    return table;
}

const PermissionInfo& permission_info(OpPermission permission) {
    for (const PermissionInfo& info : permission_table()) {
        if (info.id == permission) return info;
    }
    return permission_table().front();  // every permission is in the table
}

namespace {
constexpr std::string_view kUserPerPrefix = "Extra permissions for: ";
}  // namespace

void OpEditor::add_click() {
    p_.questions.ask_text(life_.scope(), "Enter user to op", "Ops",
                          [this](const std::string& name) { add_typed(name); });
}

void OpEditor::add_typed(const std::string& name) {
    // Cancel gives empty text, which the length check refuses like any short name.
    ModerationState& m = p_.moderation;
    if (screen_name_key(name).size() < 2) return;
    if (m.find_op(name)) return;
    // The window's addition: every permission allowed, whatever the defaults say.
    m.append_op(name);
    std::string line = name + " has been op'd";
    events_->moderated({.who = "operator", .what = "op", .target = name, .outcome = line});
    p_.chat.queue_chat_line(std::move(line));
}

void OpEditor::remove_click() {
    const auto index = selected_op();
    if (!index) return;
    ModerationState& m = p_.moderation;
    std::string line = m.ops()[*index].name + " has been deop'd";
    events_->moderated(
        {.who = "operator", .what = "deop", .target = m.ops()[*index].name, .outcome = line});
    p_.chat.queue_chat_line(std::move(line));
    m.remove_op_at(*index);
    selected_.reset();
    selected_name_.clear();
    if (!m.ops().empty()) show_op(m.ops().size() - 1);
}

void OpEditor::select(std::optional<std::size_t> index) {
    if (!index || *index >= p_.moderation.ops().size()) return;
    show_op(*index);
}

void OpEditor::show_op(std::size_t index) {
    const Op& op = p_.moderation.ops()[index];
    selected_ = index;
    selected_name_ = op.name;
    lbl_userper_ = std::string(kUserPerPrefix) + op.name;
    // Only shown: no flag and no default changes here, whatever the mode.
    boxes_ = op.withdrawn;
}

void OpEditor::box_click(OpPermission permission, bool checked) {
    const std::size_t p = index_of(permission);
    boxes_[p] = checked;
    const auto index = selected_op();
    if (!index) return;
    ModerationState& m = p_.moderation;
    switch (mode_) {
        case PermissionMode::current_user:
            m.set_permission(*index, permission, checked);
            break;
        case PermissionMode::all_users:
            for (std::size_t i = 0; i < m.ops().size(); ++i)
                m.set_permission(i, permission, checked);
            break;
        case PermissionMode::defaults:
            m.set_default_withdrawn(permission, checked);
            break;
    }
}

void OpEditor::choose_mode(PermissionMode chosen) {
    mode_ = chosen;
    // The boxes_ keep showing the op last shown, also in "Default".
    lbl_userper_ = std::string(kUserPerPrefix) + std::string(mode_name(chosen));
}

std::optional<std::size_t> OpEditor::selected_op() const {
    const auto& ops = p_.moderation.ops();
    if (!selected_ || *selected_ >= ops.size() || ops[*selected_].name != selected_name_) {
        return std::nullopt;
    }
    return selected_;
}

}  // namespace tovi
