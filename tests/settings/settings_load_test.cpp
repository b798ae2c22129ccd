#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "settings/settings_fixture.h"
#include "support/engine_probe.h"
#include "support/packet_filter.h"

using tovi::test::probe;

namespace tovi {
namespace {

using SettingsLoad = test::SettingsFixture;
using test::listed;
using test::op_entry;
using test::snapshot;
using test::with;

constexpr const char* kLoaded = "Tovi2 settings loaded";
const std::string kAllWithdrawn = "TTTTTTTTTTTT";
// Every permission withdrawn, the room guard's too.
const std::string kEveryWithdrawn = kAllWithdrawn + "+TTTT";

struct LoadCase {
    const char* name;
    std::string file;
    std::vector<std::pair<std::string, std::string>> changes;  // from the state before the load
    std::vector<std::string> queued;                           // before "Tovi2 settings loaded"
    std::function<void(Engine&)> before = nullptr;
    std::vector<Answer> answers = {};
    std::vector<std::string> boxes = {"Tovi2"};
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

std::vector<LoadCase> load_cases() {
    return {
        {"an empty file changes nothing", "", {}, {}},
        {"blank lines and items without a value are skipped",
         "\r\n\r\n   \r\nimm\r\n\"aw\"\r\nserver\r\n,,,\r\n",
         {},
         {}},
        {"an op line without flags withdraws all twelve",
         "\"op:Joe\"\r\n",
         {{"lst_ops", listed({op_entry("Joe", kAllWithdrawn)})}, {"lbl_cur_ops", "Current Ops: 1"}},
         {}},
        {"op flags True withdraw, False allow, the rest is missing",
         "\"op:Joe:True:False\"\r\n",
         {{"lst_ops", listed({op_entry("Joe", "TFTTTTTTTTTT")})},
          {"lbl_cur_ops", "Current Ops: 1"}},
         {}},
        {"op flags in any Boolean form; non-Booleans withdraw; fields past fourteen are lost",
         "\"op:Ann:false:0:yes::FALSE:2:-0:0.0:x:False:fAlSe:False:True\"\r\n",
         {{"lst_ops", listed({op_entry("Ann", "FFTTFTFFTFFF")})},
          {"lbl_cur_ops", "Current Ops: 1"}},
         {}},
        {"'op' alone adds nothing and leaves the other ops; 'op:' adds an op without a name",
         "\"op\"\r\n\"op:\"\r\n",
         {{"lst_ops", listed({op_entry("Bob", "FFFFTFFFFFFF"), op_entry("", kAllWithdrawn)})},
          {"lbl_cur_ops", "Current Ops: 2"}},
         {},
         [](Engine& e) {
             PermissionFlags f{};
             f[index_of(OpPermission::ban)] = true;
             probe(e).state().append_op("Bob", f);
         }},
        {"ops and list entries are appended without a duplicate check, defaults not applied",
         "\"op:Bob:False:False:False:False:False:False:False:False:False:False:False:False\"\r\n"
         "\"imm:Ann\"\r\n\"ab:ann\"\r\n\"aw:bad\"\r\n",
         {{"lst_ops", listed({op_entry("Bob", kEveryWithdrawn), op_entry("Bob", "FFFFFFFFFFFF")})},
          {"lbl_cur_ops", "Current Ops: 2"},
          {"lst_imm", listed({"Ann", "Ann"})},
          {"lbl_imm", "Immune: 2"},
          {"lst_autoban", listed({"ann"})},
          {"lbl_autoban", "AutoBan: 1"},
          {"lst_words", listed({"bad", "bad"})},
          {"lbl_wordban", "Wordban: 2"},
          {"d_ban", "True"}},
         {},
         [](Engine& e) {
             probe(e).state().set_default_withdrawn(OpPermission::ban, true);
             PermissionFlags all;
             all.fill(true);
             probe(e).state().append_op("Bob", all);
             probe(e).state().set_list(RoomList::imm, {"Ann"});
             probe(e).state().set_list(RoomList::words, {"bad"});
         }},
        {"text after a second colon is lost",
         "\"aw:re:ply\"\r\n\"chat:a:b\"\r\n",
         {{"lst_words", listed({"re"})}, {"lbl_wordban", "Wordban: 1"}, {"txt_chatname", "a"}},
         {}},
        {"keys count their letter case",
         "\"D_BAN:True\"\r\n\"Imm:x\"\r\n\"G_BAN:1\"\r\n\"Server:x\"\r\n\"OP:x\"\r\n\"d_ban:"
         "true\"\r\n",
         {{"d_ban", "True"}},
         {}},
        {"defaults read any Boolean form; other values leave them",
         "\"d_unban:TRUE\"\r\n\"d_imm:1\"\r\n\"d_unimm:-3\"\r\n\"d_addword:0\"\r\n"
         "\"d_removeword:yes\"\r\n\"d_timeban:1.5\"\r\n\"d_abAdd:\"\r\n\"d_kick: True\"\r\n"
         "\"d_abremove:00\"\r\n",
         {{"d_unban", "True"},
          {"d_imm", "True"},
          {"d_unimm", "True"},
          {"d_addword", "False"},
          {"d_timeban", "True"},
          {"d_abremove", "False"}},
         {},
         [](Engine& e) {
             for (OpPermission p : {OpPermission::akw, OpPermission::rkw, OpPermission::abadd,
                                    OpPermission::kick, OpPermission::abremove}) {
                 probe(e).state().set_default_withdrawn(p, true);
             }
         }},
        {"d_op and d_deop are not settings keys",
         "\"d_op:True\"\r\n\"d_deop:True\"\r\n\"g_op:1\"\r\n\"g_deop:1\"\r\n",
         {},
         {}},
        {"g_ban:1 while unchecked says so; g_ban:0 while unchecked says nothing",
         "\"g_unban:0\"\r\n\"g_ban:1\"\r\n\"g_ban:1\"\r\n",
         {{"dis_ban", "1"}},
         {"Ban disabled"}},
        {"a later line overrides an earlier one, each change said",
         "\"g_kick:1\"\r\n\"g_kick:0\"\r\n\"chat:one\"\r\n\"chat:two\"\r\n",
         {{"txt_chatname", "two"}},
         {"Kick disabled", "Kick enabled"}},
        {"switch values other than 0 and 1 leave the box",
         "\"g_kick:2\"\r\n\"g_unban:-1\"\r\n\"g_imm:yes\"\r\n\"g_unimm:\"\r\n\"g_timeban:1.0\"\r\n"
         "\"g_abAdd:01\"\r\n\"g_abremove:+1\"\r\n\"g_wordban:0\"\r\n\"g_addword:True\"\r\n",
         {{"dis_abadd", "1"}, {"dis_abremove", "1"}, {"dis_wordban", "0"}},
         {"AB disabled", "AB remove disabled", "Word ban enabled"},
         [](Engine& e) { probe(e).state().set_switch(Switch::wordban, true); }},
        {"chatsend checked empties the queue",
         "\"g_chatsend:1\"\r\n",
         {{"dis_chatsend", "1"}},
         {},
         [](Engine& e) { probe(e).chat().queue_chat_line("pending"); }},
        {"the packet filter question answered No leaves the filter off",
         "\"packetfilter:1\"\r\n",
         {},
         {},
         nullptr,
         {Answer::No},
         {"Warning", "Tovi2"}},
        {"the packet filter question answered Yes",
         "\"packetfilter:1\"\r\n",
         {{"chk_packet", "1"}},
         {"Packet filter enabled"},
         nullptr,
         {Answer::Yes},
         {"Warning", "Tovi2"}},
        {"the packet filter turned off asks nothing",
         "\"packetfilter:0\"\r\n",
         {{"chk_packet", "0"}},
         {},
         [](Engine& e) { test::filter_packets(probe(e).options(), true); }},
        {"the room boxes are plain boxes",
         "\"bustfull:1\"\r\n\"signjoin:0\"\r\n\"closejoin:1\"\r\n\"bustejected:1\"\r\n"
         "\"autoowner:1\"\r\n\"chatlog:1\"\r\n\"chatlog:2\"\r\n\"bustfull:x\"\r\n",
         {{"chk_full_join", "1"},
          {"chk_signjoin", "0"},
          {"chk_autoclosejoin", "1"},
          {"chk_bustejected", "1"},
          {"chk_autoowner", "1"},
          {"chk_chatlog", "1"}},
         {}},
        {"fonts and colours by exact entry; none keeps the selection",
         "\"font:NoSuchFont\"\r\n\"font:arial\"\r\n\"fontcolour:Pink\"\r\n\"fontcolour:\"\r\n",
         {},
         {}},
        {"a listed font and colour are selected",
         "\"font:Arial\"\r\n\"fontcolour:pink\"\r\n",
         {{"cmb_fonts", "Arial"}, {"cmb_colours", "pink"}},
         {}},
        {"pause:45 sets the field only", "\"pause:45\"\r\n", {{"txt_banpause", "45"}}, {}},
        {"the fields take their text verbatim, unchecked",
         "\"server:host name\"\r\n\"serverport:abc\"\r\n\"bind:\"\r\n\"bindport:99999\"\r\n"
         "\"chat: room \"\r\n\"pause:0\"\r\n",
         {{"txt_server", "host name"},
          {"txt_Server_port", "abc"},
          {"txt_bind", ""},
          {"txt_bindport", "99999"},
          {"txt_chatname", " room "},
          {"txt_banpause", "0"}},
         {}},
        {"unquoted lines end at a comma and what follows is the next item",
         "imm:a,imm:b,   aw:c ,\"ab:d,e\",imm:lost\r\n   imm:f\r\n",
         {{"lst_imm", listed({"a", "b", "f"})},
          {"lbl_imm", "Immune: 3"},
          {"lst_words", listed({"c "})},
          {"lbl_wordban", "Wordban: 1"},
          {"lst_autoban", listed({"d,e"})},
          {"lbl_autoban", "AutoBan: 1"}},
         {}},
        {"a quoted item: blanks before it skipped, after it the line ends; no closing quote",
         "   \"imm:q\"junk,imm:r\r\n\"imm:open, still\r\n\"imm:next\"\r\n",
         {{"lst_imm", listed({"q", "open, still", "next"})}, {"lbl_imm", "Immune: 3"}},
         {}},
        {"a file without the eject queue's line leaves it off",
         "\"g_kick:1\"\r\n",
         {{"dis_kick", "1"}},
         {"Kick disabled"}},
        {"a file without the eject queue's line turns it off, as earlier files left it",
         "\"g_kick:1\"\r\n",
         {{"dis_kick", "1"}, {"chk_eject_queue", "0"}},
         {"Kick disabled"},
         [](Engine& e) { probe(e).switches().set_eject_queue(true); }},
        {"ejectqueue:0 turns the queue off without a word",
         "\"ejectqueue:0\"\r\n",
         {{"chk_eject_queue", "0"}},
         {},
         [](Engine& e) { probe(e).switches().set_eject_queue(true); }},
        {"ejectqueue:1 turns it on; a later line overrides",
         "\"ejectqueue:0\"\r\n\"ejectqueue:1\"\r\n",
         {{"chk_eject_queue", "1"}},
         {},
         [](Engine& e) { probe(e).switches().set_eject_queue(false); }},
        {"a damaged ejectqueue value is refused and told, the rest is read",
         "\"ejectqueue:yes\"\r\n\"g_kick:1\"\r\n\"ejectqueue:\"\r\n\"ejectqueue:01\"\r\n",
         {{"dis_kick", "1"}},
         {"Kick disabled"},
         [](Engine& e) { probe(e).switches().set_eject_queue(true); },
         {},
         {"Tovi2", "Tovi2"}},
        {"CR LF, LF and CR alone end a line; the last needs no break",
         "imm:a\rimm:b\nimm:c\r\n\n\r\r\nimm:d",
         {{"lst_imm", listed({"a", "b", "c", "d"})}, {"lbl_imm", "Immune: 4"}},
         {}},
    };
}

class SettingsLoadLine : public test::SettingsFixture,
                         public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsLoadLine, changes_only_what_it_names) {
    const LoadCase& c = GetParam();
    if (c.before) c.before(engine);
    queued();
    const test::Snapshot expected = with(snapshot(engine), c.changes);
    dialogs.answers.assign(c.answers.begin(), c.answers.end());

    probe(engine).settings().load_tovi2(write_file("case.aol", c.file));
    dialogs.settle();

    EXPECT_EQ(test::differences(expected, snapshot(engine)), "");
    std::vector<std::string> lines = c.queued;
    lines.push_back(kLoaded);
    EXPECT_EQ(queued(), lines);
    ASSERT_FALSE(dialogs.boxes().empty());
    const auto& last = dialogs.boxes().back();
    EXPECT_EQ(last.text, "Loaded settings file");
    EXPECT_EQ(last.icon, Icon::Information);
    EXPECT_EQ(last.buttons, Buttons::Ok);
    EXPECT_EQ(box_titles(), c.boxes);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsLoadLine, ::testing::ValuesIn(load_cases()),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                             return test::case_name(info.param.name);
                         });

TEST_F(SettingsLoad, loading_a_file_twice_lists_every_entry_and_op_twice) {
    write_file(
        "twice.aol",
        "\"imm:Ann\"\r\n\"ab:*spam\"\r\n\"aw:bad\"\r\n\"op:Joe:False\"\r\n\"d_ban:True\"\r\n");
    load("twice.aol");
    load("twice.aol");
    EXPECT_EQ(engine.state().immune(), (std::vector<std::string>{"Ann", "Ann"}));
    EXPECT_EQ(engine.state().auto_ban(), (std::vector<std::string>{"*spam", "*spam"}));
    EXPECT_EQ(engine.state().words(), (std::vector<std::string>{"bad", "bad"}));
    ASSERT_EQ(engine.state().ops().size(), 2u);
    EXPECT_EQ(engine.state().ops()[0], engine.state().ops()[1]);
    EXPECT_EQ(engine.state().ops().size(), 2u);
    EXPECT_EQ(queued(), (std::vector<std::string>{kLoaded, kLoaded}));
}

TEST_F(SettingsLoad, round_trip_saved_reset_loaded_gives_the_same_state) {
    test::configure(engine, dialogs, test::full_configuration());
    const test::Snapshot before = snapshot(engine);
    save_as("all.aol");
    const std::string first = read_file(path("all.aol"));

    reset(Answer::Yes);
    ASSERT_NE(test::differences(before, snapshot(engine)), "");
    dialogs.answers.push_back(Answer::Yes);  // the packet-filter question again
    load("all.aol");
    EXPECT_EQ(test::differences(before, snapshot(engine)), "");
    EXPECT_TRUE(engine.settings().configuration() == test::full_configuration());

    save_as("again.aol");
    EXPECT_EQ(read_file(path("again.aol")), first);
}

// A file of the earlier format lacks the lines added since: it loads as it did,
// nothing said of them, what they keep turned off as such a file always left it,
// and a save writes its lines back as they were.
TEST_F(SettingsLoad, a_file_of_the_earlier_format_loads_as_before_and_saves_its_lines_unchanged) {
    Configuration c = test::full_configuration();
    c.eject_queue = true;
    test::configure(engine, dialogs, c);
    save_as("all.aol");
    // The file as the earlier versions wrote it: without any of the lines added
    // since (the eject queue's, the lists' modes, allowed words and switches, the
    // room guard's).
    const std::string all = read_file(path("all.aol"));
    ASSERT_NE(all.find("\"ejectqueue:1\"\r\n"), std::string::npos);
    std::string earlier;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = all.find('\n', at) + 1;
        const std::string_view line(all.data() + at, end - at);
        bool new_kind = false;
        for (const char* key :
             {"\"ejectqueue:", "\"abmode:", "\"awmode:", "\"allow:", "\"abfold:", "\"awfold:",
              "\"entrychecks:", "\"guard", "\"d_warn:", "\"d_strikes:", "\"d_pardon:",
              "\"d_shield:", "\"g_warn:", "\"g_strikes:", "\"g_pardon:", "\"g_shield:"})
            new_kind = new_kind || line.starts_with(key);
        if (!new_kind) earlier += line;
        at = end;
    }
    const std::string file = write_file("earlier.aol", earlier);

    for (const bool queue_on : {true, false}) {
        reset(Answer::Yes);
        probe(engine).switches().set_eject_queue(queue_on);
        queued();
        dialogs.boxes().clear();
        dialogs.answers.push_back(Answer::Yes);  // the packet-filter question
        probe(engine).settings().load_tovi2(file);
        dialogs.settle();
        EXPECT_FALSE(engine.switches().eject_queue());
        EXPECT_TRUE(engine.guard().settings() == GuardSettings{}) << "as a new install has it";
        EXPECT_EQ(box_titles(), (std::vector<std::string>{"Warning", "Tovi2"}));
        save_as("saved.aol");
        EXPECT_EQ(read_file(path("saved.aol")), earlier);
    }
}

TEST_F(SettingsLoad, a_refused_value_is_named_with_its_line_and_nothing_else_is_lost) {
    write_file("damaged.aol", "\"imm:Ann\"\r\n\"ejectqueue:maybe\"\r\n\"aw:bad\"\r\n\"ejectqueue:" +
                                  std::string(100, '9') + "\"\r\n");
    probe(engine).switches().set_eject_queue(true);
    load("damaged.aol");
    EXPECT_EQ(engine.state().immune(), (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(engine.state().words(), (std::vector<std::string>{"bad"}));
    EXPECT_TRUE(engine.switches().eject_queue());
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Warning);
    EXPECT_EQ(dialogs.boxes()[0].text,
              "Some lines of the settings file were not loaded: their values are not valid, and "
              "what they set was left as it was:\n\"ejectqueue:maybe\"\n\"ejectqueue:" +
                  std::string(40, '9') + "...\"");
    EXPECT_EQ(dialogs.boxes()[1].text, "Loaded settings file");
    EXPECT_EQ(queued(), std::vector<std::string>{kLoaded});
}

TEST_F(SettingsLoad, a_file_of_many_refused_values_makes_one_box_of_a_few_lines) {
    std::string file;
    for (int i = 0; i < 1000; ++i) file += "\"ejectqueue:x" + std::to_string(i) + "\"\r\n";
    write_file("many.aol", file);
    load("many.aol");
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_TRUE(dialogs.boxes()[0].text.ends_with("\n\"ejectqueue:x9\"\n(and 990 more)"))
        << dialogs.boxes()[0].text;
}

TEST_F(SettingsLoad, a_colon_in_a_value_survives_only_up_to_the_colon) {
    probe(engine).relay().set_address(RelayAddress::server, "host:5190");
    probe(engine).state().set_list(RoomList::words, {"re:ply"});
    probe(engine).state().append_op("Joe:Smith", {});
    save_as("colon.aol");
    reset(Answer::Yes);
    load("colon.aol");
    EXPECT_EQ(engine.relay().address(RelayAddress::server), "host");
    EXPECT_EQ(engine.state().words(), (std::vector<std::string>{"re"}));
    // The rest of the name is read as the first flag, which it is not.
    ASSERT_EQ(engine.state().ops().size(), 1u);
    EXPECT_EQ(engine.state().ops()[0].name, "Joe");
    EXPECT_TRUE(engine.state().ops()[0].withdrawn[index_of(OpPermission::imm)]);
}

}  // namespace
}  // namespace tovi
