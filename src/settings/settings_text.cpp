#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "operator/guard_panel.h"
#include "operator/switches.h"
#include "protocol/chat_frames.h"
#include "relay/relay.h"
#include "room/ban_pause.h"
#include "room/chat_lines.h"
#include "room/moderation_state.h"
#include "room/room_options.h"
#include "settings/guard_lines.h"
#include "settings/items.h"
#include "settings/settings_file.h"

namespace tovi {

namespace {

using T = SettingsTargets;

enum class Kind {
    op_default,     // Boolean, the default of one permission for new ops
    list,           // one line per entry
    feature,        // state, a dis_* switch with its change handling
    op,             // one line per op: name and twelve flags
    text,           // a field's text, verbatim
    font,           // the selected entry of cmb_fonts
    colour,         // the selected entry of cmb_colours
    box,            // state, a plain check box
    packet_filter,  // state, chk_packet with its question
    mode,  // the match mode of the list entry on the line before
    // state, a line files of older versions lack, written only when checked: a file
    // without it unchecks it, so that such a file is read as it always was
    flag,
};

// One kind of line of the file. Rows are in the order the file is written.
struct Setting {
    std::string_view key;
    Kind kind;
    OpPermission permission{};
    Switch feature{};
    // Where a list, a text or a box is read into, and where a configuration keeps it.
    RoomList list{};
    const std::string& (*text)(const T&) = nullptr;
    void (*set_text)(const T&, std::string_view) = nullptr;
    RoomOption box{};
    std::vector<std::string> Configuration::*stored_list = nullptr;
    std::string Configuration::*stored_text = nullptr;
    bool Configuration::*stored_box = nullptr;
    // A list's modes, and the key of the line that follows an entry with a mode.
    std::vector<MatchMode> Configuration::*stored_modes = nullptr;
    std::string_view mode_key{};
    void (*set_flag)(const T&, bool) = nullptr;
};

Setting op_default(std::string_view key, OpPermission p) { return {key, Kind::op_default, p}; }
Setting list(std::string_view key, std::vector<std::string> Configuration::*stored, RoomList of,
             std::vector<MatchMode> Configuration::*modes = nullptr,
             std::string_view mode_key = {}) {
    return {.key = key,
            .kind = Kind::list,
            .list = of,
            .stored_list = stored,
            .stored_modes = modes,
            .mode_key = mode_key};
}
Setting mode(std::string_view key, RoomList of) { return {.key = key, .kind = Kind::mode, .list = of}; }
Setting flag(std::string_view key, bool Configuration::*stored, void (*set)(const T&, bool)) {
    return {.key = key, .kind = Kind::flag, .stored_box = stored, .set_flag = set};
}
Setting feature(Switch s) {
    return {.key = switch_info(s).settings_key, .kind = Kind::feature, .feature = s};
}
Setting text(std::string_view key, std::string Configuration::*stored,
             const std::string& (*of)(const T&), void (*set)(const T&, std::string_view)) {
    return {.key = key, .kind = Kind::text, .text = of, .set_text = set, .stored_text = stored};
}
// A relay address field's row.
template <RelayAddress field>
Setting address(std::string_view key, std::string Configuration::*stored) {
    return text(
        key, stored, [](const T& t) -> const std::string& { return t.relay.address(field); },
        [](const T& t, std::string_view v) { t.relay.set_address(field, std::string(v)); });
}
Setting box(std::string_view key, bool Configuration::*stored, RoomOption of) {
    return {.key = key, .kind = Kind::box, .box = of, .stored_box = stored};
}

const std::vector<Setting>& settings_table() {
    static const std::vector<Setting> table{
        // d_op and d_deop are not stored.
        op_default("d_ban", OpPermission::ban),
        op_default("d_unban", OpPermission::unban),
        op_default("d_imm", OpPermission::imm),
        op_default("d_unimm", OpPermission::unimm),
        op_default("d_addword", OpPermission::akw),
        op_default("d_removeword", OpPermission::rkw),
        op_default("d_abAdd", OpPermission::abadd),
        op_default("d_abremove", OpPermission::abremove),
        op_default("d_timeban", OpPermission::tban),
        op_default("d_kick", OpPermission::kick),
        list("imm", &Configuration::immune, RoomList::imm),
        list("ab", &Configuration::auto_ban, RoomList::autoban, &Configuration::auto_ban_modes,
             "abmode"),
        list("aw", &Configuration::words, RoomList::words, &Configuration::word_modes, "awmode"),
        // Lines a file may lack: written only where they say more than a file of
        // the earlier versions, so that such a file saves back as it was.
        list("allow", &Configuration::allowed, RoomList::allow),
        mode("abmode", RoomList::autoban),
        mode("awmode", RoomList::words),
        // The stored switches (every one with a key), in the file's order, which
        // is not the order of the switch table.
        feature(Switch::ban),
        feature(Switch::unban),
        feature(Switch::imm),
        feature(Switch::unimm),
        feature(Switch::addword),
        feature(Switch::removeword),
        feature(Switch::abadd),
        feature(Switch::abremove),
        feature(Switch::timeban),
        feature(Switch::kick),
        feature(Switch::chatsend),
        feature(Switch::autoban),
        feature(Switch::wordban),
        {.key = "op", .kind = Kind::op},
        address<RelayAddress::server>("server", &Configuration::server),
        address<RelayAddress::server_port>("serverport", &Configuration::server_port),
        address<RelayAddress::bind>("bind", &Configuration::bind),
        address<RelayAddress::bind_port>("bindport", &Configuration::bind_port),
        {.key = "font", .kind = Kind::font},
        {.key = "fontcolour", .kind = Kind::colour},
        text(
            "pause", &Configuration::ban_pause,
            [](const T& t) -> const std::string& { return t.pause.field_text(); },
            [](const T& t, std::string_view v) { t.pause.set_field_text(std::string(v)); }),
        text(
            "chat", &Configuration::room,
            [](const T& t) -> const std::string& { return t.options.room(); },
            [](const T& t, std::string_view v) { t.options.set_room(std::string(v)); }),
        box("bustfull", &Configuration::bust_full, RoomOption::bust_full),
        box("closejoin", &Configuration::close_join, RoomOption::close_join),
        box("bustejected", &Configuration::bust_ejected, RoomOption::bust_ejected),
        box("signjoin", &Configuration::sign_join, RoomOption::sign_join),
        box("autoowner", &Configuration::auto_owner, RoomOption::auto_owner),
        box("chatlog", &Configuration::chat_log, RoomOption::chat_log),
        {.key = "packetfilter", .kind = Kind::packet_filter},
        // Lines added since: after the lines of older files, which thus keep theirs.
        flag("ejectqueue", &Configuration::eject_queue,
             [](const T& t, bool on) { t.switches.set_eject_queue(on); }),
        flag("abfold", &Configuration::fold_auto_ban,
             [](const T& t, bool on) { t.moderation.set_folding(RoomList::autoban, on); }),
        flag("awfold", &Configuration::fold_words,
             [](const T& t, bool on) { t.moderation.set_folding(RoomList::words, on); }),
        flag("entrychecks", &Configuration::entry_checks,
             [](const T& t, bool on) { t.moderation.set_entry_checks(on); }),
    };
    return table;
}

// A list's modes as a configuration keeps them: none while every entry is
// "anywhere", so that a configuration of the earlier versions compares equal.
std::vector<MatchMode> stored_modes(const KeyedList& list) {
    for (const MatchMode m : list.modes()) {
        if (m != MatchMode::anywhere) return list.modes();
    }
    return {};
}

const Setting* find_setting(std::string_view key) {
    static const auto by_key = [] {
        std::unordered_map<std::string_view, const Setting*> map;
        for (const Setting& s : settings_table()) map.emplace(s.key, &s);
        return map;
    }();
    const auto it = by_key.find(key);
    return it == by_key.end() ? nullptr : it->second;
}

std::string_view boolean_text(bool b) { return b ? "True" : "False"; }
std::string_view state_text(bool checked) { return checked ? "1" : "0"; }

// A line break inside a value would end its line early and turn the rest into a
// line of its own, which a load would then read as a setting; a space keeps the
// file one item per line.
void append_value(std::string& out, std::string_view value) {
    for (char c : value) out.push_back(c == '\r' || c == '\n' ? ' ' : c);
}

class Writer {
public:
    void line(std::string_view key, std::string_view value) {
        begin(key);
        append_value(out_, value);
        end();
    }
    void fields_line(const settings::Line& line) {
        begin(line.key);
        for (std::size_t i = 0; i < line.values.size(); ++i) {
            if (i > 0) out_ += ':';
            append_value(out_, line.values[i]);
        }
        end();
    }
    void op_line(const Op& op) {
        begin("op");
        append_value(out_, op.name);
        for (std::size_t i = 0; i < kOpLinePermissionCount; ++i) {
            out_ += ':';
            out_ += boolean_text(op.withdrawn[i]);
        }
        end();
    }
    std::string take() { return std::move(out_); }

private:
    void begin(std::string_view key) {
        out_ += '"';
        out_ += key;
        out_ += ':';
    }
    void end() { out_ += "\"\r\n"; }

    std::string out_;
};

// Selects the first entry equal to the value; without one the selection stays.
// The twelve flags of the line; the guard's permissions are allowed unless a line
// of their own says otherwise.
PermissionFlags read_op_flags(settings::Fields& fields) {
    PermissionFlags withdrawn{};
    for (std::size_t i = 0; i < kOpLinePermissionCount; ++i) {
        bool& flag = withdrawn[i];
        const auto field = fields.next();
        const auto b = field ? settings::read_boolean(*field) : std::nullopt;
        // Only a clear False allows; anything missing or unreadable withdraws.
        flag = !b || *b;
    }
    return withdrawn;
}

}  // namespace

Configuration configuration_of(const SettingsTargets& t) {
    Configuration c;
    c.defaults = t.moderation.defaults();
    c.disabled = t.moderation.switches();
    c.ops = t.moderation.ops();
    c.font = t.style.font();
    c.colour = t.style.colour();
    c.packet_filter = t.options.packet_filter();
    c.guard = t.guard.settings();
    for (const Setting& s : settings_table()) {
        if (s.kind == Kind::list) c.*s.stored_list = t.moderation.list(s.list).entries();
        if (s.kind == Kind::list && s.stored_modes)
            c.*s.stored_modes = stored_modes(t.moderation.list(s.list));
        if (s.kind == Kind::text) c.*s.stored_text = s.text(t);
        if (s.kind == Kind::box) c.*s.stored_box = t.options.option(s.box);
    }
    c.eject_queue = t.switches.eject_queue();
    c.fold_auto_ban = t.moderation.folds(RoomList::autoban);
    c.fold_words = t.moderation.folds(RoomList::words);
    c.entry_checks = t.moderation.entry_checks();
    return c;
}

std::string settings_text(const Configuration& c) {
    Writer w;
    for (const Setting& s : settings_table()) {
        switch (s.kind) {
            case Kind::op_default:
                w.line(s.key, boolean_text(c.defaults[index_of(s.permission)]));
                break;
            case Kind::list: {
                const std::vector<std::string>& entries = c.*s.stored_list;
                const std::vector<MatchMode>* modes = s.stored_modes ? &(c.*s.stored_modes) : nullptr;
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    w.line(s.key, entries[i]);
                    const MatchMode m =
                        modes && i < modes->size() ? (*modes)[i] : MatchMode::anywhere;
                    if (m != MatchMode::anywhere) w.line(s.mode_key, mode_info(m).word);
                }
                break;
            }
            case Kind::mode:
                break;  // written by its list, after the entry
            case Kind::flag:
                if (c.*s.stored_box) w.line(s.key, "1");
                break;
            case Kind::feature:
                w.line(s.key, state_text(c.disabled[index_of(s.feature)]));
                break;
            case Kind::op:
                for (const Op& op : c.ops) w.op_line(op);
                break;
            case Kind::text:
                w.line(s.key, c.*s.stored_text);
                break;
            case Kind::font:
                w.line(s.key, c.font);
                break;
            case Kind::colour:
                w.line(s.key, c.colour);
                break;
            case Kind::box:
                w.line(s.key, state_text(c.*s.stored_box));
                break;
            case Kind::packet_filter:
                w.line(s.key, state_text(c.packet_filter));
                break;
        }
    }
    for (const settings::Line& line : settings::guard_lines(c)) w.fields_line(line);
    return w.take();
}

namespace {

// A load under way: the file, how far it has been read, and what runs at its end.
// It outlives the event that started it while the packet-filter question waits.
class SettingsLoad {
public:
    SettingsLoad(std::string file, std::function<void()> finished, std::size_t ops)
        : text_(std::move(file)), items_(text_), done_(std::move(finished)) {
        guard_.first_op = ops;
    }
    SettingsLoad(const SettingsLoad&) = delete;
    SettingsLoad& operator=(const SettingsLoad&) = delete;

    auto next_item() { return items_.next(); }
    // The packet-filter question is asked once per load at most: a file that turns
    // the filter on again and again must not hold the operator in a row of boxes.
    bool may_ask_filter() { return !std::exchange(filter_asked_, true); }
    // The list whose entry the item before appended, asked once per item: a mode
    // line applies to that entry only.
    std::optional<RoomList> take_last_entry() { return std::exchange(last_entry_, std::nullopt); }
    void appended(RoomList list) { last_entry_ = list; }
    // A line of the kinds a file may lack (Kind::flag), read, refused or not.
    void saw(const Setting& s) { seen_.push_back(&s); }
    // The end of the file: a switch whose line it lacks is off, as a file of the
    // earlier versions has always left that behaviour.
    void finish(const SettingsTargets& t) const {
        for (const Setting& s : settings_table()) {
            if (s.kind == Kind::flag && std::find(seen_.begin(), seen_.end(), &s) == seen_.end())
                s.set_flag(t, false);
        }
        // So is the room guard, which such a file does not know.
        if (!guard_seen_) settings::guard_as_a_new_install(t);
        if (done_) done_();
    }

    // What the guard's lines of the file need to know as they are read; whether
    // the file had any.
    settings::GuardLoad& guard() {
        guard_seen_ = true;
        return guard_;
    }
    bool saw_guard() const { return guard_seen_; }

    // The values refused, named in one box at the load's end.
    settings::Refusals& refusals() { return refusals_; }
    void refuse(std::string_view key, std::string_view value, std::string_view why = {}) {
        refusals_.refuse_line(key, value, why);
    }
    void tell_refused(const SettingsTargets& t) const {
        if (!refusals_.empty()) t.questions.tell(refusals_.text(), "Tovi2", Icon::Warning);
    }

private:
    const std::string text_;
    settings::ItemReader items_;
    std::function<void()> done_;
    bool filter_asked_ = false;
    std::optional<RoomList> last_entry_;
    std::vector<const Setting*> seen_;
    settings::GuardLoad guard_;
    bool guard_seen_ = false;
    settings::Refusals refusals_;
};

void read_on(const std::shared_ptr<SettingsLoad>& load, const SettingsTargets& t) {
    while (const auto item = load->next_item()) {
        settings::Fields fields(*item);
        const auto key = fields.next();
        if (key && settings::is_guard_key(*key)) {
            settings::read_guard_line(*key, fields, t, load->guard(), load->refusals());
            continue;
        }
        const auto value = fields.next();
        const std::optional<RoomList> after_entry = load->take_last_entry();
        if (!key || !value) continue;
        const Setting* s = find_setting(*key);
        if (!s) continue;

        switch (s->kind) {
            case Kind::op_default:
                if (const auto b = settings::read_boolean(*value))
                    t.moderation.set_default_withdrawn(s->permission, *b);
                break;
            case Kind::list:
                t.moderation.append_entry(s->list, std::string(*value));
                load->appended(s->list);
                break;
            case Kind::mode: {
                const auto mode = mode_named(*value);
                if (!mode) {
                    load->refuse(s->key, *value);
                } else if (after_entry != s->list) {
                    load->refuse(s->key, *value, "not right after the entry it belongs to");
                } else {
                    t.moderation.set_entry_mode(s->list, t.moderation.list(s->list).size() - 1,
                                                *mode);
                }
                break;
            }
            case Kind::flag: {
                // A damaged value leaves the switch as it was, as the other lines do.
                load->saw(*s);
                if (const auto checked = settings::read_state(*value)) {
                    s->set_flag(t, *checked);
                } else {
                    load->refuse(s->key, *value);
                }
                break;
            }
            case Kind::feature:
                if (const auto checked = settings::read_state(*value))
                    t.switches.set(s->feature, *checked);
                break;
            case Kind::op: {
                std::string name(*value);
                t.moderation.append_op(std::move(name), read_op_flags(fields));
                break;
            }
            case Kind::text:
                s->set_text(t, *value);
                break;
            case Kind::font:
                t.style.choose_font_named(*value);
                break;
            case Kind::colour:
                t.style.choose_colour_named(*value);
                break;
            case Kind::box:
                if (const auto checked = settings::read_state(*value)) t.options.set(s->box, *checked);
                break;
            case Kind::packet_filter: {
                const auto checked = settings::read_state(*value);
                if (!checked) break;
                if (*checked && !t.switches.packet_filter_box()) {
                    if (!load->may_ask_filter()) break;
                    // The rest of the file is read once the question is answered,
                    // so what follows this line comes after the answer's line.
                    t.switches.set_packet_filter(true, [load, t] { read_on(load, t); });
                    return;
                }
                t.switches.set_packet_filter(*checked);
                break;
            }
        }
    }
    load->tell_refused(t);
    load->finish(t);
}

}  // namespace

void apply_settings_text(std::string text, SettingsTargets& t, std::function<void()> done) {
    read_on(
        std::make_shared<SettingsLoad>(std::move(text), std::move(done), t.moderation.ops().size()),
        t);
}

}  // namespace tovi
