/*
 * Holds the room's moderation lists and keeps what is derived from them in step. An edit to a
 * keyed list ends in list_changed, which raises that list's revision and drops the matcher built
 * from it; the next hit query builds the matcher again. Banned entries are added, retagged and
 * erased through a few functions that also tell the time-ban listener when a running ban begins or
 * ends. Names of ops and room members are looked up by key rather than by spelling.
 */
#include "room/moderation_state.h"

#include <algorithm>

#include "policy/limits.h"
#include "relay/hex_packet.h"

namespace tovi {

namespace {
// Folds A to Z only, whatever the locale; bytes above 0x7F pass through unchanged.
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
        // Only the name's side is lowered, so `key` must be a key already. The length test comes
        // first so that key[k] is never read past its end: "Al Bo" against "alb" fails when the o
        // arrives at k = 3.
        if (k == key.size() || lower(c) != key[k]) return false;
        ++k;
    }
    // Catches a name that ran out early: "al" against "alb" stops at k = 2.
    return k == key.size();
}

// Builds the sought name's key once and compares each entry in place, so the walk allocates
// nothing per entry.
template <class List, class NameOf>
std::optional<std::size_t> first_with_key(const List& list, std::string_view name, NameOf name_of) {
    const std::string key = screen_name_key(name);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (has_key(name_of(list[i]), key)) return i;
    }
    return std::nullopt;
}

const std::string& op_name(const Op& op) { return op.name; }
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

std::string folded_name_key(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == ' ') continue;
        // A plain char may be signed, and 0xC0 and above would then compare as negative.
        const auto u = static_cast<unsigned char>(c);
        // Latin-1 keeps a capital 0x20 below its small letter: 0xCB (Ë) becomes 0xEB (ë). The sign
        // × at 0xD7 is left out, or it would turn into ÷ at 0xF7.
        const bool latin1_capital = u >= 0xC0 && u <= 0xDE && u != 0xD7;
        out.push_back(latin1_capital ? static_cast<char>(u + 0x20) : lower(c));
    }
    return out;
}

// Only the name is turned into a key here; a fragment with a space or an ASCII capital in it
// matches nothing.
bool key_contains(std::string_view name, std::string_view fragment) {
    return screen_name_key(name).find(fragment) != std::string::npos;
}

std::optional<std::size_t> ModerationState::find_op(std::string_view name) const {
    return first_with_key(ops_, name, op_name);
}

bool ModerationState::is_immune(std::string_view name) const {
    return immune().find_key(screen_name_key(name)).has_value();
}

void ModerationState::set_folding(RoomList l, bool fold) {
    // Without this guard a call for the allow list would flip the word ban's flag, since every
    // list but autoban maps to slot 1.
    if (l != RoomList::autoban && l != RoomList::words) return;
    bool& folds = folds_[l == RoomList::autoban ? 0 : 1];
    // An unchanged setting leaves the revision and the built matcher alone.
    if (folds == fold) return;
    folds = fold;
    list_changed(l);
}

// Fills the slot on the first query after list_changed emptied it, so a run of edits costs one
// build. The reference holds only until the next change that resets that slot.
const ListMatcher& ModerationState::matcher(RoomList l) const {
    if (l == RoomList::autoban) {
        auto& m = matchers_[0];
        if (!m) m.emplace(MatchSubject::name, auto_ban(), folds(l));
        return *m;
    }
    auto& m = matchers_[1];
    if (!m) m.emplace(MatchSubject::line, words(), folds(RoomList::words), &allowed());
    return *m;
}

void ModerationState::list_changed(RoomList l) {
    ++revisions_[index_of(l)];
    switch (l) {
        case RoomList::autoban:
            matchers_[0].reset();
            break;
        case RoomList::words:
        // The word matcher is built from both lists, so a change to either makes it stale.
        case RoomList::allow:
            matchers_[1].reset();
            break;
        case RoomList::imm:
            break;
    }
}

std::optional<std::size_t> ModerationState::auto_ban_hit(std::string_view name) const {
    if (auto_ban().empty()) return std::nullopt;
    return matcher(RoomList::autoban).first_hit(name);
}

std::optional<std::size_t> ModerationState::word_ban_hit(std::string_view line) const {
    if (words().empty()) return std::nullopt;
    return matcher(RoomList::words).first_hit(line);
}

std::optional<std::string> ModerationState::word_ban_match(std::string_view line) const {
    const auto i = word_ban_hit(line);
    if (!i) return std::nullopt;
    return words()[*i];
}

// Two searches: a real hit anywhere in the line means it was not spared; only then is the line
// searched as if nothing were allowed. With the word "ham" and "shampoo" allowed, "shampoo" gives
// the index of "ham", but "shampoo ham" gives none.
std::optional<std::size_t> ModerationState::word_ban_spared(std::string_view line) const {
    if (words().empty() || allowed().empty()) return std::nullopt;
    const ListMatcher& m = matcher(RoomList::words);
    if (m.first_hit(line)) return std::nullopt;
    return m.first_hit_ignoring_allowed(line);
}

bool ModerationState::permission_withdrawn(std::size_t op_index, OpPermission permission) const {
    return op_index < ops_.size() && ops_[op_index].withdrawn[index_of(permission)];
}

std::optional<std::size_t> ModerationState::find_op_by_fragment(std::string_view fragment) const {
    return first_containing(ops_, fragment, op_name);
}

// The op gets a copy of the defaults as they are now; changing them later does not reach it.
void ModerationState::add_op(std::string name) { append_op(std::move(name), defaults_); }

void ModerationState::append_op(std::string name, PermissionFlags withdrawn) {
    ops_.push_back({std::move(name), withdrawn});
}

// Later ops move down by one, so an index found before this call may name another op afterwards.
void ModerationState::remove_op_at(std::size_t index) {
    if (index < ops_.size()) ops_.erase(ops_.begin() + static_cast<std::ptrdiff_t>(index));
}

void ModerationState::set_permission(std::size_t op_index, OpPermission permission,
                                     bool withdrawn) {
    if (op_index < ops_.size()) ops_[op_index].withdrawn[index_of(permission)] = withdrawn;
}

void ModerationState::set_permissions(std::size_t op_index, const PermissionFlags& withdrawn) {
    if (op_index < ops_.size()) ops_[op_index].withdrawn = withdrawn;
}

void ModerationState::append_entry(RoomList l, std::string entry, MatchMode mode) {
    lists_[index_of(l)].push_back(std::move(entry), mode);
    list_changed(l);
}

void ModerationState::remove_entry_at(RoomList l, std::size_t index) {
    KeyedList& entries = lists_[index_of(l)];
    if (index >= entries.size()) return;
    entries.erase_at(index);
    list_changed(l);
}

void ModerationState::set_entry_mode(RoomList l, std::size_t index, MatchMode mode) {
    KeyedList& entries = lists_[index_of(l)];
    if (index >= entries.size() || entries.mode(index) == mode) return;
    entries.set_mode(index, mode);
    list_changed(l);
}

void ModerationState::set_list(RoomList l, const std::vector<std::string>& entries,
                               const std::vector<MatchMode>& modes) {
    KeyedList& list = lists_[index_of(l)];
    list.clear();
    // Modes pair with entries by position: three entries with one mode leave the last two
    // "anywhere", and surplus modes are ignored.
    for (std::size_t i = 0; i < entries.size(); ++i)
        list.push_back(entries[i], i < modes.size() ? modes[i] : MatchMode::anywhere);
    list_changed(l);
}

std::optional<std::string> ModerationState::take_name(std::string_view hex_name, bool complete) {
    if (!complete) {
        partial_name_buffer_.assign(hex_name);
        return std::nullopt;
    }
    if (partial_name_buffer_.empty()) return bytes_from_hex(hex_name);
    // Joined as hex text before decoding, so a piece that breaks off between the two digits of a
    // byte still decodes whole.
    std::string name = bytes_from_hex(partial_name_buffer_ + std::string(hex_name));
    partial_name_buffer_.clear();
    return name;
}

void ModerationState::add_banned_name(std::string_view hex_name, bool complete, BanTag tag) {
    const auto name = take_name(hex_name, complete);
    if (name) add_banned(*name, tag);
}

bool ModerationState::add_banned(std::string_view name, BanTag tag) {
    if (!ejected_.add(name, tag)) return false;
    // The name is read back from the entry just added at the end, so the listener hears it as the
    // list keeps it, as it will when the ban ends.
    if (tag.expires() && time_ban_events_)
        time_ban_events_->time_ban_began(ejected_.back().name, tag.minutes_left());
    return true;
}

BannedNames::const_iterator ModerationState::erase_banned(BannedNames::const_iterator at) {
    // Reported before the erase, because the name belongs to the entry.
    if (at->tag.expires() && time_ban_events_) time_ban_events_->time_ban_ended(at->name);
    return ejected_.erase(at);
}

bool ModerationState::remove_banned_name(std::string_view name) {
    if (ejected_.empty()) return false;
    const auto at = ejected_.find(name);
    if (at == ejected_.end()) return false;
    erase_banned(at);
    return true;
}

void ModerationState::set_ban_tag(BannedNames::const_iterator at, BanTag tag) {
    // Read before set_tag replaces the tag: the two states are compared below, and only a change
    // between running and not running is reported.
    const bool was_running = at->tag.expires();
    ejected_.set_tag(at, tag);
    if (!time_ban_events_ || was_running == tag.expires()) return;
    if (tag.expires()) {
        time_ban_events_->time_ban_began(at->name, tag.minutes_left());
    } else {
        time_ban_events_->time_ban_ended(at->name);
    }
}

void ModerationState::count_down_time_bans(
    const std::function<bool(const std::string& name)>& lift) {
    // Told before the walk, so the listener has counted this minute when the ends found below
    // reach it.
    if (time_ban_events_) time_ban_events_->time_bans_counted_down();
    for (auto at = ejected_.begin(); at != ejected_.end();) {
        // A copy is counted down; nothing changes in the list until set_tag writes it back.
        BanTag tag = at->tag;
        if (!tag.expires()) {
            ++at;
            continue;
        }
        if (!tag.count_down()) {
            ejected_.set_tag(at++, tag);
            continue;
        }
        // Due: it stays so (no minutes left) until it has been lifted.
        ejected_.set_tag(at, tag);
        // `at` is used again after the call, so `lift` must leave the entry in place and answer
        // through its result.
        if (!lift(at->name)) {
            ++at;
            continue;
        }
        // Removed where it stands: a cut name would not find itself by what was kept.
        at = erase_banned(at);
    }
}

bool ModerationState::add_user(std::string name) {
    // False therefore means either a full roster or a key already present.
    if (users_.size() >= limits::kMaxRosterNames) return false;
    return users_.add(std::move(name));
}

bool ModerationState::remove_user(std::string_view name) { return users_.remove(name); }

void ModerationState::set_users(const std::vector<std::string>& names) {
    users_.clear();
    for (const std::string& name : names) add_user(name);
}

void ModerationState::set_ejected(const std::vector<BannedName>& entries) {
    // Erased one by one so that each running ban reports its end before the new entries report
    // their beginnings.
    for (auto at = ejected_.begin(); at != ejected_.end();) at = erase_banned(at);
    for (const BannedName& entry : entries) add_banned(entry.name, entry.tag);
}

void ModerationState::clear_room_lists() {
    users_.clear();
    for (auto at = ejected_.begin(); at != ejected_.end();) {
        // Erasing directly skips no report: only entries that do not expire get here, and
        // erase_banned reports none for those.
        at = at->tag.expires() ? std::next(at) : ejected_.erase(at);
    }
}

}  // namespace tovi
