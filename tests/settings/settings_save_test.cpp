/*
 * Saves the settings through the dialog and compares the bytes on disk with an expected list of
 * lines, so order, quoting and line ends are all part of the check. The start-up list serves
 * several tests as the expected file, and file_of turns such a list into text. State is changed
 * first, through the probe or a whole configuration, then saved; the later tests read the file
 * back to show which part of a value survives the round trip.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "settings/settings_fixture.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

using SettingsSave = test::SettingsFixture;

// The lines a file holds for the start-up state, in the file's order.
const std::vector<std::string> kStartUpLines = {
    "d_ban:False",      "d_unban:False",      "d_imm:False",   "d_unimm:False",
    "d_addword:False",  "d_removeword:False", "d_abAdd:False", "d_abremove:False",
    "d_timeban:False",  "d_kick:False",       "g_ban:0",       "g_unban:0",
    "g_imm:0",          "g_unimm:0",          "g_addword:0",   "g_removeword:0",
    "g_abAdd:0",        "g_abremove:0",       "g_timeban:0",   "g_kick:0",
    "g_chatsend:0",     "g_autoban:0",        "g_wordban:0",   "server:americaonline.aol.com",
    "serverport:5190",  "bind:127.0.0.1",     "bindport:5190", "font:Tahoma",
    "fontcolour:black", "pause:30",           "chat:blah",     "bustfull:0",
    "closejoin:0",      "bustejected:0",      "signjoin:1",    "autoowner:0",
    "chatlog:0",        "packetfilter:0",
};

// The lines added since, after those, written only while what they keep is on (as
// it is for a new install): a file of the older format is a file without them.
const std::vector<std::string> kAddedLines = {"ejectqueue:1", "abfold:1", "awfold:1",
                                              "entrychecks:1"};

// Each item is put in double quotes and ended with CR LF, the last one too. Nothing is escaped: an
// item holding a quote comes out as it stands.
std::string file_of(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += "\"" + item + "\"\r\n";
    return text;
}

// The list is taken by value, so the shared start-up list stays as it is for the other tests.
std::vector<std::string> with_added(std::vector<std::string> lines) {
    lines.insert(lines.end(), kAddedLines.begin(), kAddedLines.end());
    return lines;
}

TEST_F(SettingsSave, save_with_empty_lists_writes_the_38_fixed_lines_then_the_added_ones) {
    save_as("start.aol");
    EXPECT_EQ(kStartUpLines.size(), 38u);
    EXPECT_EQ(read_file(path("start.aol")), file_of(kStartUpLines));

    // Each of these four settings brings in one line of the added list; in the first save, without
    // them, the file ends at packetfilter.
    probe(engine).switches().set_eject_queue(true);
    probe(engine).state().set_folding(RoomList::autoban, true);
    probe(engine).state().set_folding(RoomList::words, true);
    probe(engine).state().set_entry_checks(true);
    save_as("new.aol");
    EXPECT_EQ(read_file(path("new.aol")), file_of(with_added(kStartUpLines)));
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(SettingsSave, save_writes_list_entries_and_ops_in_their_places_and_every_value) {
    // Starts from the engine's present configuration, so what is not set here keeps its start-up
    // value in the expected file, such as serverport:5190 and bind:127.0.0.1.
    Configuration c = engine.settings().configuration();
    c.defaults[index_of(OpPermission::ban)] = true;
    c.defaults[index_of(OpPermission::abadd)] = true;
    c.defaults[index_of(OpPermission::op)] = true;  // not stored
    c.immune = {"Ann", "Bob Two"};
    c.auto_ban = {"*spam"};
    // The comma belongs to the value: the entry must stay one line, aw:bad, word, and not become
    // two.
    c.words = {"bad, word", "x"};
    c.disabled[index_of(Switch::kick)] = true;
    c.disabled[index_of(Switch::wordban)] = true;
    c.disabled[index_of(Switch::op)] = true;  // not stored
    // These two flags take the third and fourth of the twelve places on the op line, hence
    // False:False:True:True and then False eight times.
    PermissionFlags joe{};
    joe[index_of(OpPermission::op)] = true;
    joe[index_of(OpPermission::deop)] = true;
    // Every flag of the op line (the room guard's have lines of their own).
    PermissionFlags all{};
    // Flags from kOpLinePermissionCount on stay false; those below it give the twelve True values
    // expected for Zed.
    for (std::size_t i = 0; i < kOpLinePermissionCount; ++i) all[i] = true;
    c.ops = {{"Joe Smith", joe}, {"Zed", all}};
    c.server = "host.example";
    c.bind_port = "6000";
    c.font = "Arial";
    c.colour = "pink";
    c.ban_pause = "45";
    c.room = "My Room";
    c.bust_full = true;
    c.sign_join = false;
    c.auto_owner = true;
    c.chat_log = true;
    c.packet_filter = true;
    // Keeps the ejectqueue line out of the file, which therefore ends at packetfilter.
    c.eject_queue = false;
    test::configure(engine, dialogs, c);

    save_as("full.aol");
    EXPECT_EQ(
        read_file(path("full.aol")),
        file_of({
            "d_ban:True",
            "d_unban:False",
            "d_imm:False",
            "d_unimm:False",
            "d_addword:False",
            "d_removeword:False",
            "d_abAdd:True",
            "d_abremove:False",
            "d_timeban:False",
            "d_kick:False",
            "imm:Ann",
            "imm:Bob Two",
            "ab:*spam",
            "aw:bad, word",
            "aw:x",
            "g_ban:0",
            "g_unban:0",
            "g_imm:0",
            "g_unimm:0",
            "g_addword:0",
            "g_removeword:0",
            "g_abAdd:0",
            "g_abremove:0",
            "g_timeban:0",
            "g_kick:1",
            "g_chatsend:0",
            "g_autoban:0",
            "g_wordban:1",
            "op:Joe Smith:False:False:True:True:False:False:False:False:False:False:False:False",
            "op:Zed:True:True:True:True:True:True:True:True:True:True:True:True",
            "server:host.example",
            "serverport:5190",
            "bind:127.0.0.1",
            "bindport:6000",
            "font:Arial",
            "fontcolour:pink",
            "pause:45",
            "chat:My Room",
            "bustfull:1",
            "closejoin:0",
            "bustejected:0",
            "signjoin:0",
            "autoowner:1",
            "chatlog:1",
            "packetfilter:1",
        }));
}

TEST_F(SettingsSave, the_stored_switches_are_those_with_a_settings_key) {
    save_as("keys.aol");
    std::set<std::string> written;
    for (const std::string& line : kStartUpLines) {
        // Keeps the key without its value: g_ban:0 gives g_ban, the form settings_key has in the
        // switch table.
        if (line.starts_with("g_")) written.insert(line.substr(0, line.find(':')));
    }
    // The room guard's are written with the guard's lines, which a file from a
    // program whose guard is as a new install has it does not have.
    std::set<std::string> keyed;
    for (const SwitchInfo& info : switch_table()) {
        if (!info.settings_key.empty() && !guard_switch(info.id))
            keyed.insert(std::string(info.settings_key));
    }
    // The sets must match both ways: a g_ line with no key in the table fails, and so does a key
    // with no line. The comparison after it ties the expected list to a file really saved.
    EXPECT_EQ(written, keyed);
    EXPECT_EQ(read_file(path("keys.aol")), file_of(kStartUpLines));
}

TEST_F(SettingsSave, the_save_dialog_proposes_the_room_and_a_name_without_extension_gets_aol) {
    struct Case {
        std::string chosen;  // relative to the folder
        std::string written;
    };
    std::filesystem::create_directories(dir / "sub.d");
    const std::vector<Case> cases = {
        {"room", "room.aol"},
        {"room.aol", "room.aol"},
        {"room.txt", "room.txt"},
        {"sub.d/room", "sub.d/room.aol"},  // a dot in a folder is no extension
    };
    probe(engine).options().set_room("The Room");
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir / "sub.d");
        std::filesystem::create_directories(dir / "sub.d");
        // Two cases write room.aol; without this removal the second would find the first one's
        // file and pass even if its own save wrote nothing.
        std::filesystem::remove(dir / c.written);
        dialogs.file_requests().clear();
        save_as(c.chosen);
        ASSERT_EQ(dialogs.file_requests().size(), 1u);
        const FileDialogRequest& r = dialogs.file_requests()[0];
        EXPECT_EQ(r.folder, utf8_from_path(dir));
        EXPECT_EQ(r.filter, "Tovi2 settings file (*.aol)|*aol|All Files (*.*)|*.*");
        EXPECT_EQ(r.proposed_name, "The Room");
        EXPECT_EQ(r.default_extension, "aol");
        EXPECT_TRUE(std::filesystem::exists(dir / c.written)) << c.chosen;
        EXPECT_EQ(engine.settings().last_file_name(), path(c.written)) << c.chosen;
        // Where an extension was added, the bare name must not have been created as well.
        if (c.written != c.chosen) {
            EXPECT_FALSE(std::filesystem::exists(dir / c.chosen)) << c.chosen;
        }
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

// The old content is far longer than the new, so a save that wrote over its start without cutting
// off the rest would leave x's at the end and fail the exact comparison.
TEST_F(SettingsSave, save_replaces_a_longer_file_entirely) {
    write_file("old.aol", std::string(100000, 'x'));
    save_as("old.aol");
    EXPECT_EQ(read_file(path("old.aol")), file_of(kStartUpLines));
}

// A line break inside a value would make a line of its own that a load reads as a
// setting; a double quote inside a value ends it on load, and nothing after it on
// that line is read.
TEST_F(SettingsSave, values_cannot_break_out_of_their_line) {
    // CR and LF each become one space, so this value is written as a, two spaces and
    // op:evil:False, all on its own aw line.
    probe(engine).state().set_list(RoomList::words, {"a\r\nop:evil:False"});
    probe(engine).state().set_list(
        RoomList::imm,
        {"b\",op:evil2:False:False:False:False:False:False:False:False:False:False:False:False"});
    probe(engine).state().set_list(RoomList::autoban, {"c\rd\ne"});
    save_as("inject.aol");
    const std::string text = read_file(path("inject.aol"));
    EXPECT_NE(text.find("\"aw:a  op:evil:False\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"ab:c d e\"\r\n"), std::string::npos);

    reset(Answer::Yes);
    load("inject.aol");
    // The load ends this value at its next colon, so :evil:False is dropped and no op comes of it.
    EXPECT_EQ(engine.state().words(), (std::vector<std::string>{"a  op"}));
    EXPECT_EQ(engine.state().immune(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(engine.state().auto_ban(), (std::vector<std::string>{"c d e"}));
    EXPECT_TRUE(engine.state().ops().empty());
}

// Names arrive from the window in UTF-8; Windows must not read them in its ANSI code page.
TEST_F(SettingsSave, folders_and_names_with_spaces_and_accents_save_load_and_import) {
    std::filesystem::create_directories(dir / path_from_utf8("Zoë/José"));
    probe(engine).state().set_list(RoomList::imm, {"Ann"});
    save_as("Zoë/José/my settings");
    const std::filesystem::path written = dir / path_from_utf8("Zoë/José/my settings.aol");
    ASSERT_TRUE(std::filesystem::is_regular_file(written));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1);  // no second folder under a mangled name
    EXPECT_EQ(engine.settings().last_file_name(), path("Zoë/José/my settings.aol"));

    // Emptied so that Ann, after the load, can only have come from the file.
    probe(engine).state().set_list(RoomList::imm, {});
    load("Zoë/José/my settings.aol");
    EXPECT_EQ(engine.state().immune(), std::vector<std::string>{"Ann"});

    write_file("Zoë/José/settings2", "\"imm:Bea\"\r\n");
    import("Zoë/José/settings2");
    // An import adds to the list: Ann stays from the load and Bea follows her.
    EXPECT_EQ(engine.state().immune(), (std::vector<std::string>{"Ann", "Bea"}));
}

}  // namespace
}  // namespace tovi
