// Placeholders until the pages' rules are filled in.
#include "operator/list_editors.h"
#include "operator/op_editor.h"
#include "moderation/state.h"

namespace tovi {

void OpEditor::add_click() {}
void OpEditor::remove_click() {}
void OpEditor::select(std::optional<std::size_t>) {}
void OpEditor::box_click(OpPermission, bool) {}
void OpEditor::choose_mode(PermissionMode) {}
std::optional<std::size_t> OpEditor::lselect() const { return std::nullopt; }

void ListEditors::add_click(RoomList) {}
void ListEditors::remove_click(RoomList) {}
void ListEditors::select(RoomList, std::optional<std::size_t>) {}
std::optional<std::size_t> ListEditors::selected(RoomList l) const { return selected_[static_cast<std::size_t>(l)]; }
const std::vector<std::string>& ListEditors::entries(RoomList l) const {
    switch (l) {
        case RoomList::autoban: return p_.moderation.lst_autoban;
        case RoomList::words: return p_.moderation.lst_words;
        case RoomList::imm: break;
    }
    return p_.moderation.lst_imm;
}
std::string ListEditors::counter(RoomList) const { return {}; }

}  // namespace tovi
