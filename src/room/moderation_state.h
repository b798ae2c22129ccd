#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "room/banned_names.h"
#include "room/keyed_list.h"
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

// The twelve per-op permissions, in their fixed order (the order of the flags on
// an op line of the settings file).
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
    abremove
};
inline constexpr std::size_t kPermissionCount = 12;
inline constexpr std::size_t index_of(OpPermission p) { return static_cast<std::size_t>(p); }

// One flag per permission; true means withdrawn (that op may not use the command).
using PermissionFlags = std::array<bool, kPermissionCount>;

// An entry of lst_ops together with its entries of the twelve per-op lists.
struct Op {
    std::string name;
    PermissionFlags withdrawn{};
    bool operator==(const Op&) const = default;
};

// The fifteen feature switches (dis_*); checked disables the feature for everybody.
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
    chatsend
};
inline constexpr std::size_t kSwitchCount = 15;
inline constexpr std::size_t index_of(Switch s) { return static_cast<std::size_t>(s); }

// The one model all moderation works on. Each list is shown by the control of the
// same name, in the same order; the counters are derived from the lists.
class ModerationState {
public:
    bool engine_enabled = true;  // toviEnabled: "Enabled" or "Disabled" chosen

    std::vector<Op> lst_ops;
    PermissionFlags defaults{};  // d_imm ... d_abremove, by OpPermission
    std::array<bool, kSwitchCount> switches{};

    KeyedList lst_autoban;
    KeyedList lst_words;
    KeyedList lst_imm;
    RosterNames lst_users;    // the roster, ascending without regard to case
    BannedNames lst_ejected;  // with lst_ban_tag

    std::string partial_name_buffer;  // first hex piece of a name split across frames
    std::string auto_ban_name;        // abname: the name the auto-ban timer is to eject

    // A feature switch (dis_ban, ...): checked, the feature is off for everybody.
    bool disabled(Switch s) const { return switches[index_of(s)]; }
    bool& disabled(Switch s) { return switches[index_of(s)]; }
    // A permission's default for new ops (d_ban, ...): true withdraws it.
    bool default_withdrawn(OpPermission p) const { return defaults[index_of(p)]; }
    bool& default_withdrawn(OpPermission p) { return defaults[index_of(p)]; }

    std::string lbl_cur_ops() const;        // "Current Ops: " + count
    std::string lbl_autoban() const;        // "AutoBan: " + count
    std::string lbl_wordban() const;        // "Wordban: " + count
    std::string lbl_imm() const;            // "Immune: " + count
    std::string lbl_peoplehere() const;     // the bare count
    std::string lbl_peopleejected() const;  // the bare count

    // Lookups, all by key.
    std::optional<std::size_t> find_op(std::string_view name) const;
    bool is_immune(std::string_view name) const;
    bool auto_ban_match(std::string_view name) const;
    std::optional<std::string> word_ban_match(std::string_view line) const;
    bool permission_withdrawn(std::size_t op_index, OpPermission permission) const;

    // The first entry whose key contains the fragment (lower case, no spaces).
    std::optional<std::size_t> find_op_by_fragment(std::string_view fragment) const;

    // The op command's addition: flags from the defaults. The caller checked for a duplicate.
    void add_op(std::string name);
    // The window's, the settings file's and the import's addition: flags as given.
    void append_op(std::string name, PermissionFlags withdrawn = {});
    void remove_op_at(std::size_t index);

    // A name of the roster or the banned list, given as hex pieces: an incomplete
    // piece waits in partial_name_buffer and gives nothing yet; a complete one is
    // decoded together with the piece that waited.
    std::optional<std::string> take_name(std::string_view hex_name, bool complete);

    // Records a banned name (hex). An incomplete piece waits in partial_name_buffer;
    // a name whose key is listed already is not added again (its tag stays).
    void add_banned_name(std::string_view hex_name, bool complete, BanTag tag);
    // Removes the banned entry with the name's key (the name as the service sends
    // it), and its tag.
    void remove_banned_name(std::string_view name) { lst_ejected.remove(name); }

    // The roster: inserts in its sorted place unless an entry has the same key.
    // Returns whether it was added.
    bool add_user(std::string name);
    // Removes the first roster entry with the name's key; whether there was one.
    bool remove_user(std::string_view name);
    // The room's form: the roster and the banned list are read in again.
    void clear_room_lists();
};

}  // namespace tovi
