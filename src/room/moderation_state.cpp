#include "room/moderation_state.h"

#include <algorithm>

#include "ports/limits.h"
#include "relay/hex_packet.h"

namespace tovi {

namespace {
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

template <class List, class NameOf>
std::optional<std::size_t> first_containing(const List& list, std::string_view fragment,
                                            NameOf name_of) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (key_contains(name_of(list[i]), fragment)) return i;
    }
    return std::nullopt;
}

// Whether a name's key equals `key`, without building the name's key.
bool has_key(std::string_view name, std::string_view key) {
    std::size_t k = 0;
    for (char c : name) {
        if (c == ' ') continue;
        if (k == key.size() || lower(c) != key[k]) return false;
        ++k;
    }
    return k == key.size();
}

template <class List, class NameOf>
std::optional<std::size_t> first_with_key(const List& list, std::string_view name, NameOf name_of) {
    const std::string key = screen_name_key(name);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (has_key(name_of(list[i]), key)) return i;
    }
    return std::nullopt;
}

const std::string& itself(const std::string& s) { return s; }
const std::string& op_name(const Op& op) { return op.name; }
const std::string& banned_name(const BannedName& b) { return b.name; }
}  // namespace

std::string remove_spaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != ' ') out.push_back(c);
    }
    return out;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

std::string screen_name_key(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c != ' ') out.push_back(lower(c));
    }
    return out;
}

bool key_contains(std::string_view name, std::string_view fragment) {
    return screen_name_key(name).find(fragment) != std::string::npos;
}

std::string ModerationState::lbl_cur_ops() const {
    return "Current Ops: " + std::to_string(lst_ops.size());
}
std::string ModerationState::lbl_autoban() const {
    return "AutoBan: " + std::to_string(lst_autoban.size());
}
std::string ModerationState::lbl_wordban() const {
    return "Wordban: " + std::to_string(lst_words.size());
}
std::string ModerationState::lbl_imm() const { return "Immune: " + std::to_string(lst_imm.size()); }
std::string ModerationState::lbl_peoplehere() const { return std::to_string(lst_users.size()); }
std::string ModerationState::lbl_peopleejected() const {
    return std::to_string(lst_ejected.size());
}

std::optional<std::size_t> ModerationState::find_op(std::string_view name) const {
    return first_with_key(lst_ops, name, op_name);
}

bool ModerationState::is_immune(std::string_view name) const {
    return find_by_key(lst_imm, name).has_value();
}

bool ModerationState::auto_ban_match(std::string_view name) const {
    const std::string key = screen_name_key(name);
    for (const std::string& entry : lst_autoban) {
        const std::string e = screen_name_key(entry);
        if (!e.empty() && e[0] == '*') {
            // A wildcard: the rest is a fragment; a lone "*" matches every name.
            if (key.find(std::string_view(e).substr(1)) != std::string::npos) return true;
        } else if (e == key) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> ModerationState::word_ban_match(std::string_view line) const {
    const std::string k = screen_name_key(line);
    for (const std::string& word : lst_words) {
        const std::string w = screen_name_key(word);
        // An entry of spaces or nothing (possible from a settings file) would match
        // every line and eject everyone who speaks: it matches nothing.
        if (w.empty()) continue;
        if (k.find(w) != std::string::npos) return word;
    }
    return std::nullopt;
}

bool ModerationState::permission_withdrawn(std::size_t op_index, OpPermission permission) const {
    return op_index < lst_ops.size() && lst_ops[op_index].withdrawn[index_of(permission)];
}

std::optional<std::size_t> ModerationState::find_by_fragment(const std::vector<std::string>& list,
                                                             std::string_view fragment) {
    return first_containing(list, fragment, itself);
}

std::optional<std::size_t> ModerationState::find_op_by_fragment(std::string_view fragment) const {
    return first_containing(lst_ops, fragment, op_name);
}

std::optional<std::size_t> ModerationState::find_banned_by_fragment(
    std::string_view fragment) const {
    return first_containing(lst_ejected, fragment, banned_name);
}

std::optional<std::size_t> ModerationState::find_by_key(const std::vector<std::string>& list,
                                                        std::string_view name) {
    return first_with_key(list, name, itself);
}

void ModerationState::add_op(std::string name) { append_op(std::move(name), defaults); }

void ModerationState::append_op(std::string name, PermissionFlags withdrawn) {
    lst_ops.push_back({std::move(name), withdrawn});
}

void ModerationState::remove_op_at(std::size_t index) {
    if (index < lst_ops.size()) lst_ops.erase(lst_ops.begin() + static_cast<std::ptrdiff_t>(index));
}

std::optional<std::string> ModerationState::take_name(std::string_view hex_name, bool complete) {
    if (!complete) {
        partial_name_buffer.assign(hex_name);
        return std::nullopt;
    }
    if (partial_name_buffer.empty()) return bytes_from_hex(hex_name);
    std::string name = bytes_from_hex(partial_name_buffer + std::string(hex_name));
    partial_name_buffer.clear();
    return name;
}

template <class List, class NameOf>
void ModerationState::KeyIndex::sync(const List& list, NameOf name_of) {
    if (indexed == list.size()) return;
    counts.clear();
    for (const auto& entry : list) ++counts[screen_name_key(name_of(entry))];
    indexed = list.size();
}

void ModerationState::KeyIndex::add(const std::string& key) {
    ++counts[key];
    ++indexed;
}

void ModerationState::KeyIndex::remove(const std::string& key) {
    const auto at = counts.find(key);
    if (at != counts.end() && --at->second == 0) counts.erase(at);
    --indexed;
}

template <class List, class NameOf>
std::optional<std::size_t> ModerationState::KeyIndex::find(const List& list, const std::string& key,
                                                           NameOf name_of) {
    sync(list, name_of);
    const auto at = counts.find(key);
    if (at == counts.end()) return std::nullopt;
    if (at->second == 1) {
        // The only entry with the key: looked for from both ends at once, so the
        // name just recorded (a kick lifted at once) is found in a step or two.
        for (std::size_t front = 0, back = list.size(); front < back;) {
            if (has_key(name_of(list[front]), key)) return front;
            --back;
            if (has_key(name_of(list[back]), key)) return back;
            ++front;
        }
    } else {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (has_key(name_of(list[i]), key)) return i;
        }
    }
    // The list was changed from outside while its length stayed: indexed again.
    indexed = static_cast<std::size_t>(-1);
    sync(list, name_of);
    return std::nullopt;
}

void ModerationState::add_banned_name(std::string_view hex_name, bool complete, std::string tag) {
    auto name = take_name(hex_name, complete);
    if (!name || lst_ejected.size() >= limits::kMaxBannedNames) return;
    std::string key = screen_name_key(*name);
    if (banned_keys_.find(lst_ejected, key, banned_name)) return;
    lst_ejected.push_back({std::move(*name), std::move(tag)});
    banned_keys_.add(key);
}

void ModerationState::remove_banned_name(std::string_view name) {
    const std::string key = screen_name_key(name);
    const auto i = banned_keys_.find(lst_ejected, key, banned_name);
    if (!i) return;
    lst_ejected.erase(lst_ejected.begin() + static_cast<std::ptrdiff_t>(*i));
    banned_keys_.remove(key);
}

bool ModerationState::add_user(std::string name) {
    if (lst_users.size() >= limits::kMaxRosterNames) return false;
    return lst_users.add(std::move(name));
}

bool ModerationState::remove_user(std::string_view name) { return lst_users.remove(name); }

void ModerationState::clear_room_lists() {
    lst_users.clear();
    lst_ejected.clear();
    banned_keys_ = {};
}

}  // namespace tovi
