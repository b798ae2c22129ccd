#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "room/banned_names.h"
#include "room/keyed_list.h"
#include "room/list_matcher.h"
#include "room/roster_names.h"

namespace tovi {

// Names compare by their key everywhere: spaces removed, ASCII letters lower-cased.
std::string screen_name_key(std::string_view name);
std::string remove_spaces(std::string_view text);
std::string ascii_lower(std::string_view text);
// Whether the key of `name` contains `fragment` (already a key: lower case, no spaces).
bool key_contains(std::string_view name, std::string_view fragment);
// For a person looking names up (the History filter): the key with the Latin-1
// capitals folded too, À-Þ to à-þ (× and ÷ are no letters): "ZOË" finds "Zoë".
// The room's own matching stays with screen_name_key.
std::string folded_name_key(std::string_view name);

// The per-op permissions: the twelve of the op line, in their fixed order (the
// order of the flags on an op line of the settings file), then the room guard's
// commands, which a settings file keeps on lines of their own.
enum class OpPermission : std::size_t {
    imm,
    unimm,
    op,
    deop,
    ban,
    unban,
    kick,
    akw,
    rkw,
    tban,
    abadd,
    abremove,
    warn,
    strikes,
    pardon,
    shield,
};
inline constexpr std::size_t kPermissionCount = 16;
// The permissions an op line of the settings file carries.
inline constexpr std::size_t kOpLinePermissionCount = 12;
inline constexpr std::size_t index_of(OpPermission p) { return static_cast<std::size_t>(p); }

// One flag per permission; true means withdrawn (that op may not use the command).
using PermissionFlags = std::array<bool, kPermissionCount>;

// An entry of lst_ops together with its entries of the twelve per-op lists.
struct Op {
    std::string name;
    PermissionFlags withdrawn{};
    friend bool operator==(const Op&, const Op&) = default;
};

// The feature switches (dis_*); checked disables the feature for everybody. The
// fifteen of the "Tovi2 Settings" page, then the room guard's commands'.
enum class Switch : std::size_t {
    ban,
    unban,
    op,
    deop,
    imm,
    unimm,
    timeban,
    kick,
    abadd,
    abremove,
    addword,
    removeword,
    autoban,
    wordban,
    chatsend,
    warn,
    strikes,
    pardon,
    shield,
};
inline constexpr std::size_t kSwitchCount = 19;
// Whether a switch is one of the room guard's commands' (on the "Room Guard" page).
inline constexpr bool guard_switch(Switch s) { return s >= Switch::warn; }
inline constexpr bool guard_permission(OpPermission p) { return p >= OpPermission::warn; }
inline constexpr std::size_t index_of(Switch s) { return static_cast<std::size_t>(s); }

// The keyed lists of the "AutoBan / Imm" page: the three of old, and the words
// the word ban never counts (the allow list).
enum class RoomList { autoban, words, imm, allow };
inline constexpr std::size_t kRoomListCount = 4;
inline constexpr std::size_t index_of(RoomList l) { return static_cast<std::size_t>(l); }

// What becomes of the running time bans (the banned list's entries whose tag
// expires), for whoever keeps them beyond the program's life. Every change of the
// banned list goes through ModerationState's verbs, which report here.
class TimeBanEvents {
public:
    virtual ~TimeBanEvents() = default;
    // A time ban of `minutes` still to run entered the banned list.
    virtual void time_ban_began(std::string_view name, int minutes) = 0;
    // It left the banned list: lifted, unbanned, or the entry replaced.
    virtual void time_ban_ended(std::string_view name) = 0;
    // A walk counted every running time ban down a minute.
    virtual void time_bans_counted_down() = 0;
};

// The one model all moderation works on. Each list is shown by the control of the
// same name, in the same order; the counters are derived from the lists. The lists
// change only through the verbs below, so each list's key index and limits stay in
// step with its entries whoever writes to it.
class ModerationState {
public:
    // toviEnabled: "Enabled" or "Disabled" chosen.
    bool engine_enabled() const { return engine_enabled_; }
    void set_engine_enabled(bool enabled) { engine_enabled_ = enabled; }

    // Read-only views of the lists, by the names a settings file gives them.
    const std::vector<Op>& ops() const { return ops_; }  // lst_ops
    const KeyedList& auto_ban() const {
        return lists_[index_of(RoomList::autoban)];
    }                                                                             // lst_autoban
    const KeyedList& words() const { return lists_[index_of(RoomList::words)]; }  // lst_words
    const KeyedList& immune() const { return lists_[index_of(RoomList::imm)]; }   // lst_imm
    const KeyedList& allowed() const { return lists_[index_of(RoomList::allow)]; }
    const KeyedList& list(RoomList l) const { return lists_[index_of(l)]; }
    // Counts the changes to a list (entries, modes, folding), so that whatever
    // shows it knows when to make its rows again.
    std::uint64_t revision(RoomList l) const { return revisions_[index_of(l)]; }
    // The roster, ascending without regard to case (lst_users).
    const RosterNames& users() const { return users_; }
    // The banned names with their tags (lst_ejected with lst_ban_tag).
    const BannedNames& banned() const { return ejected_; }

    // d_imm ... d_abremove, by OpPermission.
    const PermissionFlags& defaults() const { return defaults_; }
    const std::array<bool, kSwitchCount>& switches() const { return switches_; }

    // The first hex piece of a name split across frames.
    const std::string& partial_name_buffer() const { return partial_name_buffer_; }
    // abname: the name the auto-ban timer is to eject.
    const std::string& auto_ban_name() const { return auto_ban_name_; }
    void set_auto_ban_name(std::string_view name) { auto_ban_name_.assign(name); }

    // A feature switch (dis_ban, ...): checked, the feature is off for everybody.
    bool disabled(Switch s) const { return switches_[index_of(s)]; }
    void set_switch(Switch s, bool disabled) { switches_[index_of(s)] = disabled; }
    // A permission's default for new ops (d_ban, ...): true withdraws it.
    bool default_withdrawn(OpPermission p) const { return defaults_[index_of(p)]; }
    void set_default_withdrawn(OpPermission p, bool withdrawn) {
        defaults_[index_of(p)] = withdrawn;
    }
    void set_defaults(const PermissionFlags& defaults) { defaults_ = defaults; }

    // Whether the auto-ban (RoomList::autoban) or the word ban (RoomList::words,
    // with its allow list) folds look-alikes before it matches (text_folding.h).
    // On at start-up; a settings file without the line turns it off, as such a
    // file has always been read.
    bool folds(RoomList l) const { return folds_[l == RoomList::autoban ? 0 : 1]; }
    void set_folding(RoomList l, bool fold);
    // The checks that come with the match modes: an auto-ban entry that would hit
    // many of the room asks first (from the window) or is refused (from the room),
    // the room's ab and akw take a mode after a comma, and ops have check<text>/.
    // Off, every entry is added as it always was. On at start-up; a settings file
    // without the line turns it off.
    bool entry_checks() const { return entry_checks_; }
    void set_entry_checks(bool on) { entry_checks_ = on; }

    // Lookups, all by key.
    std::optional<std::size_t> find_op(std::string_view name) const;
    bool is_immune(std::string_view name) const;
    bool auto_ban_match(std::string_view name) const { return auto_ban_hit(name).has_value(); }
    std::optional<std::string> word_ban_match(std::string_view line) const;
    // The first entry, in list order, that hits the name or the line, each with
    // its mode and the list's folding; for a line, an allowed word's letters hit
    // nothing.
    std::optional<std::size_t> auto_ban_hit(std::string_view name) const;
    std::optional<std::size_t> word_ban_hit(std::string_view line) const;
    // The first word that would hit the line were it not inside an allowed word.
    std::optional<std::size_t> word_ban_spared(std::string_view line) const;
    bool permission_withdrawn(std::size_t op_index, OpPermission permission) const;

    // The first entry whose key contains the fragment (lower case, no spaces).
    std::optional<std::size_t> find_op_by_fragment(std::string_view fragment) const;

    // The op command's addition: flags from the defaults. The caller checked for a duplicate.
    void add_op(std::string name);
    // The window's, the settings file's and the import's addition: flags as given.
    void append_op(std::string name, PermissionFlags withdrawn = {});
    void remove_op_at(std::size_t index);
    // One op's flag (the op editor's boxes); an index past the list changes nothing.
    void set_permission(std::size_t op_index, OpPermission permission, bool withdrawn);
    void set_permissions(std::size_t op_index, const PermissionFlags& withdrawn);
    void clear_ops() { ops_.clear(); }
    // The whole op list replaced, as given (the settings file's and the tests' lists).
    void set_ops(std::vector<Op> ops) { ops_ = std::move(ops); }

    // An entry of a keyed list, as given, at its end. The caller checked for a
    // duplicate (a settings file may hold repeats, and keeps them).
    void append_entry(RoomList l, std::string entry, MatchMode mode = MatchMode::anywhere);
    void remove_entry_at(RoomList l, std::size_t index);
    void set_entry_mode(RoomList l, std::size_t index, MatchMode mode);
    // The whole list replaced, repeats kept as given, every entry "anywhere"
    // unless its mode is given beside it.
    void set_list(RoomList l, const std::vector<std::string>& entries,
                  const std::vector<MatchMode>& modes = {});

    // A name of the roster or the banned list, given as hex pieces: an incomplete
    // piece waits in partial_name_buffer and gives nothing yet; a complete one is
    // decoded together with the piece that waited.
    std::optional<std::string> take_name(std::string_view hex_name, bool complete);

    // Records a banned name (hex). An incomplete piece waits in partial_name_buffer;
    // a name whose key is listed already is not added again (its tag stays).
    void add_banned_name(std::string_view hex_name, bool complete, BanTag tag);
    // The same for a name already decoded; whether it was added.
    bool add_banned(std::string_view name, BanTag tag);
    // Removes the banned entry with the name's key (the name as the service sends
    // it), and its tag.
    bool remove_banned_name(std::string_view name);
    // Removes the banned entry; the one after it.
    BannedNames::const_iterator erase_banned(BannedNames::const_iterator at);
    void set_ban_tag(BannedNames::const_iterator at, BanTag tag);
    // The walk of tmr_ban_check: every running time ban counts down a minute, and
    // each that has run out is handed to `lift`, in list order. It leaves the list
    // when `lift` says it was lifted; one that could not be lifted now stays, due,
    // and is handed on again at the next walk.
    void count_down_time_bans(const std::function<bool(const std::string& name)>& lift);
    // Where the running time bans' beginnings, ends and walks are reported; none
    // reports nothing.
    void set_time_ban_events(TimeBanEvents* events) { time_ban_events_ = events; }

    // The roster: inserts in its sorted place unless an entry has the same key.
    // Returns whether it was added.
    bool add_user(std::string name);
    // Removes the first roster entry with the name's key; whether there was one.
    bool remove_user(std::string_view name);
    // The roster read in whole: each name through add_user, so a repeat of a key
    // is dropped as it would be when the service sends it again.
    void set_users(const std::vector<std::string>& names);
    // The banned list read in whole: each entry through add_banned.
    void set_ejected(const std::vector<BannedName>& entries);
    // The room's form: the roster and the banned list are read in again. A running
    // time ban stays (the room lists its name as a ban, and the time ban keeps its
    // tag), so it is still lifted when its minutes are over.
    void clear_room_lists();

private:
    bool engine_enabled_ = true;
    std::vector<Op> ops_;
    PermissionFlags defaults_{};
    std::array<bool, kSwitchCount> switches_{};
    std::array<KeyedList, kRoomListCount> lists_;
    std::array<bool, 2> folds_{true, true};  // auto-ban, word ban
    bool entry_checks_ = true;
    // Each list's matcher, made when it is first asked for after a change.
    const ListMatcher& matcher(RoomList l) const;
    void list_changed(RoomList l);
    mutable std::array<std::optional<ListMatcher>, 2> matchers_;  // auto-ban, word ban
    std::array<std::uint64_t, kRoomListCount> revisions_{};
    RosterNames users_;
    BannedNames ejected_;
    std::string partial_name_buffer_;
    std::string auto_ban_name_;
    TimeBanEvents* time_ban_events_ = nullptr;
};

}  // namespace tovi
