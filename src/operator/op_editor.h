#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "policy/questions.h"
#include "room/moderation_history.h"
#include "room/moderation_state.h"

namespace tovi {

class ChatLines;

// What a click on a permission box changes (cmb_perm).
enum class PermissionMode { current_user, all_users, defaults };
inline constexpr std::array<std::string_view, 3> kPermissionModeNames{"Current user", "All users",
                                                                      "Default"};
inline std::string_view mode_name(PermissionMode m) {
    return kPermissionModeNames[static_cast<std::size_t>(m)];
}

// A permission's box on the "Ops" page.
struct PermissionInfo {
    OpPermission id;
    std::string_view object_name;  // "chk_ban_per"
    std::string_view caption;      // "Ban"
};

// In the page's order: three columns of four, each read top to bottom, then the
// room guard's commands in a row of their own.
const std::array<PermissionInfo, kPermissionCount>& permission_table();
const PermissionInfo& permission_info(OpPermission permission);

// The "Ops" page: the op list, Add op / Remove op, the permission boxes
// and the mode that says whom a box click changes.
class OpEditor {
public:
    struct Parts {
        ModerationState& moderation;
        ChatLines& chat;
        Questions& questions;
    };
    explicit OpEditor(Parts parts) : p_(parts) {}
    // Where the window's additions and removals of ops are reported.
    void set_events(ModerationEvents& events) { events_ = &events; }

    // cmb_perm: whom a box click changes.
    PermissionMode mode() const { return mode_; }
    // Whose permissions the boxes show, or which mode (lbl_userper).
    const std::string& boxes_caption() const { return lbl_userper_; }
    // What the boxes show; checked = withdrawn.
    const PermissionFlags& boxes() const { return boxes_; }

    // cmd_op_add: the name typed is checked against the op list as it is when the
    // operator has typed it (an op the room added meanwhile is a duplicate).
    void add_click();
    void remove_click();  // cmd_op_remove
    // Click of lst_ops: shows the op's flags in the boxes. No op (or an index past
    // the list) changes nothing.
    void select(std::optional<std::size_t> index);
    // A permission box clicked, already in its new state.
    void box_click(OpPermission permission, bool checked);
    // Change or Click of cmb_perm.
    void choose_mode(PermissionMode mode);
    // The selected op's index (lselect), while it still names the op that was selected: a
    // command or a load that moved or removed it leaves no op selected, so a box
    // click never lands on an op other than the one the label names.
    std::optional<std::size_t> selected_op() const;

private:
    void add_typed(const std::string& name);
    void show_op(std::size_t index);

    Parts p_;
    ModerationEvents* events_ = &ModerationEvents::none();
    PermissionMode mode_ = PermissionMode::current_user;
    std::string lbl_userper_ = "Extra permissions for: N/A";
    PermissionFlags boxes_{};
    std::optional<std::size_t> selected_;
    std::string selected_name_;
    Lifetime life_;  // its questions' scope: their answers go nowhere once it is gone
};

}  // namespace tovi
