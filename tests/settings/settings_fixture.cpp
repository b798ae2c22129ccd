#include "settings/settings_fixture.h"

#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include "support/engine_probe.h"
#include "support/permission_letters.h"
#include "operator/captions.h"

using tovi::test::probe;

namespace tovi::test {

namespace {

std::string shown(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '\\') {
            out.push_back(c);
        } else {
            out += "\\x";
            out.push_back(digits[u >> 4]);
            out.push_back(digits[u & 0xF]);
        }
    }
    return out;
}

std::string flag(bool b) { return b ? "1" : "0"; }

constexpr std::pair<OpPermission, const char*> kDefaults[] = {
    {OpPermission::imm, "d_imm"},        {OpPermission::unimm, "d_unimm"},
    {OpPermission::op, "d_op"},          {OpPermission::deop, "d_deop"},
    {OpPermission::ban, "d_ban"},        {OpPermission::unban, "d_unban"},
    {OpPermission::kick, "d_kick"},      {OpPermission::akw, "d_addword"},
    {OpPermission::rkw, "d_removeword"}, {OpPermission::tban, "d_timeban"},
    {OpPermission::abadd, "d_abAdd"},    {OpPermission::abremove, "d_abremove"},
    {OpPermission::warn, "d_warn"},      {OpPermission::strikes, "d_strikes"},
    {OpPermission::pardon, "d_pardon"},  {OpPermission::shield, "d_shield"},
};

}  // namespace

std::string guard_text(const GuardSettings& g) {
    std::string out = g.enabled ? "on" : "off";
    for (GuardRule r : kGuardRules) {
        const RuleCommon& c = rule_common(g, r);
        out += "; " + std::string(rule_name(r)) + " " + flag(c.on) + flag(c.watch) +
               flag(c.ops_too) + " " + std::to_string(c.points) + " " + action_text(c.action);
        for (const ThresholdInfo& t : threshold_table()) {
            if (t.rule == r) out.append(" ").append(std::to_string(threshold_value(t, g)));
        }
    }
    out += "; ladder";
    for (const Step& step : g.ladder) out += " " + step_text(step);
    out += "; expiry " + std::to_string(g.expiry_hours) + "; word ban " +
           std::to_string(g.word_ban_points) + "; shield " + flag(g.shield.on) + " " +
           std::to_string(g.shield.minutes) + " " + step_text(g.shield.eject);
    return out;
}

std::string case_name(std::string_view description) {
    std::string name;
    for (char ch : description) {
        const bool word =
            (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (word) {
            name.push_back(ch);
        } else if (!name.empty() && name.back() != '_') {
            name.push_back('_');
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

std::string listed(const std::vector<std::string>& entries) {
    std::string out;
    for (const std::string& e : entries) out.append("[").append(shown(e)).append("]");
    return out;
}

std::string op_entry(std::string_view name, std::string_view flags) {
    return std::string(name) + ":" + std::string(flags);
}

Snapshot snapshot(const Engine& e) {
    Snapshot s;
    const ModerationState& m = e.state();
    for (const auto& [p, name] : kDefaults) s[name] = m.default_withdrawn(p) ? "True" : "False";
    for (const SwitchInfo& info : switch_table())
        s[std::string(info.object_name)] = flag(m.disabled(info.id));
    s["toviEnabled"] = flag(m.engine_enabled());
    s["room guard"] = guard_text(e.guard().settings());

    std::vector<std::string> ops;
    for (const Op& op : m.ops()) ops.push_back(op_entry(op.name, letters(op.withdrawn)));
    s["lst_ops"] = listed(ops);
    s["lst_imm"] = listed(m.immune());
    s["lst_autoban"] = listed(m.auto_ban());
    s["lst_words"] = listed(m.words());
    s["lst_users"] = listed(m.users());
    std::vector<std::string> banned;
    for (const BannedName& b : m.banned()) banned.push_back(b.name + "/" + describe(b.tag));
    s["lst_ejected"] = listed(banned);
    s["lbl_cur_ops"] = ops_caption(m);
    s["lbl_autoban"] = list_caption(m, RoomList::autoban);
    s["lbl_wordban"] = list_caption(m, RoomList::words);
    s["lbl_imm"] = list_caption(m, RoomList::imm);
    s["lst_allow"] = listed(m.allowed());
    s["lbl_allow"] = list_caption(m, RoomList::allow);
    for (const auto& [list, name] : {std::pair{RoomList::autoban, "ab_modes"},
                                     std::pair{RoomList::words, "aw_modes"}}) {
        // Shown once an entry has a mode of its own: lists of the earlier kind stay
        // as they were.
        std::vector<std::string> modes;
        bool any_mode = false;
        for (const MatchMode mode : m.list(list).modes()) {
            modes.emplace_back(mode_info(mode).word);
            any_mode = any_mode || mode != MatchMode::anywhere;
        }
        s[name] = any_mode ? listed(modes) : "";
    }
    s["chk_ab_fold"] = flag(m.folds(RoomList::autoban));
    s["chk_word_fold"] = flag(m.folds(RoomList::words));
    s["chk_entry_checks"] = flag(m.entry_checks());

    s["txt_server"] = shown(e.relay().address(RelayAddress::server));
    s["txt_Server_port"] = shown(e.relay().address(RelayAddress::server_port));
    s["txt_bind"] = shown(e.relay().address(RelayAddress::bind));
    s["txt_bindport"] = shown(e.relay().address(RelayAddress::bind_port));
    s["cmb_fonts"] = shown(e.style().font());
    s["cmb_colours"] = shown(e.style().colour());
    s["txt_banpause"] = shown(e.pause().field_text());
    s["int_ban_pause"] = std::to_string(e.pause().pause_seconds());
    s["txt_chatname"] = shown(e.options().room());

    s["chk_full_join"] = flag(e.options().option(RoomOption::bust_full));
    s["chk_autoclosejoin"] = flag(e.options().option(RoomOption::close_join));
    s["chk_bustejected"] = flag(e.options().option(RoomOption::bust_ejected));
    s["chk_signjoin"] = flag(e.options().option(RoomOption::sign_join));
    s["chk_autoowner"] = flag(e.options().option(RoomOption::auto_owner));
    s["chk_chatlog"] = flag(e.options().option(RoomOption::chat_log));
    s["chk_packet"] = flag(e.options().packet_filter());
    s["Chk_showchattext"] = flag(e.room().shows_chat_text());
    s["chk_eject_queue"] = flag(e.switches().eject_queue());
    return s;
}

Configuration full_configuration() {
    Configuration c;
    c.defaults.fill(true);
    c.immune = {"Joe Smith", " lead and trail ", std::string("nul\0inside", 10)};
    c.auto_ban = {"*spam", "Caf\xE9, Ol\xE9", "\x01\x7F\x80\xFF"};
    c.words = {"bad word", "a,b,c", "\xA0\xA1"};
    c.auto_ban_modes = {MatchMode::anywhere, MatchMode::whole_word, MatchMode::ends_with};
    c.word_modes = {MatchMode::starts_with, MatchMode::anywhere, MatchMode::whole_word};
    c.allowed = {"classic", "Scunthorpe, UK"};
    c.fold_auto_ban = true;
    c.fold_words = true;
    c.entry_checks = true;
    c.disabled.fill(true);
    PermissionFlags mixed{};
    for (std::size_t i = 0; i < kPermissionCount; i += 3) mixed[i] = true;
    PermissionFlags all;
    all.fill(true);
    c.ops = {{"Joe, Jr", mixed}, {"\xC4rger 2", all}, {"  spaced  ", {}}};
    c.server = "chat.example.net";
    c.server_port = "443";
    c.bind = "0.0.0.0";
    c.bind_port = "5191";
    c.font = "Arial";
    c.colour = "green";
    c.ban_pause = "120";
    c.room = "Room, With \xE9";
    c.bust_full = false;  // the reset checks it, start-up does not
    c.close_join = true;
    c.bust_ejected = true;
    c.sign_join = false;
    c.auto_owner = true;
    c.chat_log = true;
    c.packet_filter = true;
    // The guard on, and each kind of its values away from its default.
    c.guard.enabled = true;
    c.guard.flood.common.watch = true;
    c.guard.repeat.common.ops_too = true;
    c.guard.caps.common.on = false;
    c.guard.long_line.common.points = 3;
    c.guard.wave.common.action = {.ladder = false, .fixed = Step::time_ban(45)};
    c.guard.flood.lines = 8;
    c.guard.wave.letters = 20;
    c.guard.ladder = {Step::warn(), Step::kick(), Step::time_ban(5), Step::time_ban(800),
                      Step::ban()};
    c.guard.expiry_hours = 48;
    c.guard.word_ban_points = 2;
    c.guard.shield = {.on = false, .minutes = 30, .eject = Step::ban()};
    c.eject_queue = false;
    return c;
}

Configuration without_the_guard(Configuration c) {
    c.guard = {};
    for (Switch s : {Switch::warn, Switch::strikes, Switch::pardon, Switch::shield})
        c.disabled[index_of(s)] = false;
    for (OpPermission p :
         {OpPermission::warn, OpPermission::strikes, OpPermission::pardon, OpPermission::shield}) {
        c.defaults[index_of(p)] = false;
        for (Op& op : c.ops) op.withdrawn[index_of(p)] = false;
    }
    return c;
}

namespace {

std::size_t entry_named(const std::vector<std::string>& entries, const std::string& name) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == name) return i;
    }
    ADD_FAILURE() << "no such entry: " << name;
    return 0;
}

}  // namespace

void configure(Engine& e, FakeDialogs& dialogs, const Configuration& c) {
    ModerationState& m = probe(e).state();
    m.set_defaults(c.defaults);
    m.set_list(RoomList::imm, c.immune);
    m.set_list(RoomList::autoban, c.auto_ban, c.auto_ban_modes);
    m.set_list(RoomList::words, c.words, c.word_modes);
    m.set_list(RoomList::allow, c.allowed);
    m.set_folding(RoomList::autoban, c.fold_auto_ban);
    m.set_folding(RoomList::words, c.fold_words);
    m.set_entry_checks(c.entry_checks);
    for (const SwitchInfo& info : switch_table())
        probe(e).switches().set(info.id, c.disabled[index_of(info.id)]);
    m.set_ops(c.ops);
    probe(e).relay().set_address(RelayAddress::server, c.server);
    probe(e).relay().set_address(RelayAddress::server_port, c.server_port);
    probe(e).relay().set_address(RelayAddress::bind, c.bind);
    probe(e).relay().set_address(RelayAddress::bind_port, c.bind_port);
    probe(e).style().choose_font(entry_named(probe(e).style().fonts(), c.font));
    probe(e).style().choose_colour(entry_named(probe(e).style().colours(), c.colour));
    probe(e).pause().set_field_text(c.ban_pause);
    probe(e).options().set_room(c.room);
    probe(e).options().set(RoomOption::bust_full, c.bust_full);
    probe(e).options().set(RoomOption::close_join, c.close_join);
    probe(e).options().set(RoomOption::bust_ejected, c.bust_ejected);
    probe(e).options().set(RoomOption::sign_join, c.sign_join);
    probe(e).options().set(RoomOption::auto_owner, c.auto_owner);
    probe(e).options().set(RoomOption::chat_log, c.chat_log);
    if (c.packet_filter && !e.options().packet_filter()) dialogs.answers.push_back(Answer::Yes);
    probe(e).switches().set_packet_filter(c.packet_filter);
    dialogs.settle();
    probe(e).guard_panel().set_settings(c.guard);
    probe(e).switches().set_eject_queue(c.eject_queue);
    EXPECT_TRUE(e.settings().configuration() == c);
}

Snapshot with(Snapshot s, const std::vector<std::pair<std::string, std::string>>& changes) {
    for (const auto& [name, value] : changes) {
        EXPECT_TRUE(s.count(name)) << "no such name in a snapshot: " << name;
        s[name] = value;
    }
    return s;
}

std::string differences(const Snapshot& expected, const Snapshot& actual) {
    std::set<std::string> names;
    for (const auto& [name, value] : expected) names.insert(name);
    for (const auto& [name, value] : actual) names.insert(name);
    std::ostringstream out;
    for (const std::string& name : names) {
        const auto e = expected.find(name);
        const auto a = actual.find(name);
        const std::string ev = e == expected.end() ? "(none)" : e->second;
        const std::string av = a == actual.end() ? "(none)" : a->second;
        if (ev != av) out << name << ": expected '" << ev << "', got '" << av << "'\n";
    }
    return out.str();
}

void SettingsFixture::SetUp() {
    EngineFixture::SetUp();
    files.pass_to(disk);
    std::random_device random;
    std::ostringstream name;
    name << "tovi_settings_" << std::hex << random() << random();
    dir = std::filesystem::temp_directory_path() / name.str();
    std::filesystem::create_directories(dir);
    probe(engine).settings().set_program_folder(utf8_from_path(dir));
    probe(engine).history_panel().set_folder(utf8_from_path(dir));
    // What a settings file of the earlier versions knows: the folding, the entry
    // checks and the eject queue off, as such a file leaves them. Their own tests
    // turn them on.
    probe(engine).state().set_folding(RoomList::autoban, false);
    probe(engine).state().set_folding(RoomList::words, false);
    probe(engine).state().set_entry_checks(false);
    probe(engine).switches().set_eject_queue(false);
    probe(engine).settings().keep_as_unchanged();
    probe(engine).chat().clear();
}

void SettingsFixture::TearDown() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

std::string SettingsFixture::write_file(std::string_view name, std::string_view bytes) const {
    const std::string p = path(name);
    std::ofstream out(path_from_utf8(p), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << p;
    return p;
}

std::string SettingsFixture::read_file(const std::string& path) {
    std::ifstream in(path_from_utf8(path), std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> SettingsFixture::queued() { return take_queued(probe(engine).chat()); }

std::vector<std::string> SettingsFixture::box_titles() {
    std::vector<std::string> titles;
    for (const auto& box : dialogs.boxes()) titles.push_back(box.title);
    dialogs.boxes().clear();
    return titles;
}

void SettingsFixture::save_as(std::string_view name) {
    dialogs.files.push_back(path(name));
    probe(engine).settings().save_click();
    dialogs.settle();
}

void SettingsFixture::load(std::string_view name) {
    dialogs.files.push_back(path(name));
    probe(engine).settings().load_click();
    dialogs.settle();
}

void SettingsFixture::import(std::string_view name) {
    dialogs.files.push_back(path(name));
    probe(engine).settings().nirel3_click();
    dialogs.settle();
}

void SettingsFixture::reset(Answer answer) {
    dialogs.answers.push_back(answer);
    probe(engine).settings().reset_click();
    dialogs.settle();
}

}  // namespace tovi::test
