#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/settings_fixture.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

using SettingsFailure = test::SettingsFixture;
using test::snapshot;

struct Reader {
    const char* name;
    std::function<void(Engine&, const std::string&)> read;
};

const std::vector<Reader> kReaders = {
    {"load", [](Engine& e, const std::string& f) { probe(e).settings().load_tovi2(f); }},
    {"import", [](Engine& e, const std::string& f) { probe(e).settings().load_nirel3(f); }},
};

TEST_F(SettingsFailure, a_file_that_cannot_be_read_changes_nothing_and_says_so) {
    std::filesystem::create_directories(dir / "folder");
    const std::vector<std::string> unreadable = {
        path("missing.aol"),
        path("folder"),  // a folder opens on some systems, but has nothing to read
        "/dev/zero",     // a device never ends
        "",
    };
    for (const Reader& r : kReaders) {
        for (const std::string& file : unreadable) {
            SCOPED_TRACE(std::string(r.name) + " " + file);
            const test::Snapshot before = snapshot(engine);
            r.read(engine, file);
            EXPECT_EQ(test::differences(before, snapshot(engine)), "");
            EXPECT_TRUE(queued().empty());
            ASSERT_EQ(dialogs.boxes().size(), 1u);
            EXPECT_EQ(dialogs.boxes()[0].text, "Could not open the settings file " + file);
            EXPECT_EQ(dialogs.boxes()[0].title, "Error");
            EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Error);
            EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::Ok);
            dialogs.boxes().clear();
        }
    }
}

TEST_F(SettingsFailure, a_save_that_cannot_create_its_file_says_so) {
    const std::string file = path("no/such/folder/s.aol");
    dialogs.files.push_back(file);
    probe(engine).settings().save_click();
    dialogs.settle();
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "Could not save the settings file " + file);
    EXPECT_EQ(dialogs.boxes()[0].title, "Error");
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Error);
    EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::Ok);
    EXPECT_TRUE(queued().empty());
}

TEST_F(SettingsFailure, a_save_that_cannot_write_every_byte_says_so) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "a full disk is shown by /dev/full, which Windows has no form of";
    // A file that opens but takes no byte: a full disk. A device is written in
    // place (it has no contents to keep and must stay a device).
    std::filesystem::create_symlink("/dev/full", dir / "full.aol");
    save_as("full.aol");
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "Could not save the settings file " + path("full.aol"));
    EXPECT_EQ(dialogs.boxes()[0].title, "Error");
}

TEST_F(SettingsFailure, a_save_through_a_link_replaces_the_file_it_names) {
    const std::string target = write_file("kept.aol", "old");
    std::error_code ec;
    std::filesystem::create_symlink(dir / "kept.aol", dir / "link.aol", ec);
    if (ec) GTEST_SKIP() << "this system makes no links here: " << ec.message();
    save_as("link.aol");
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.aol"));
    EXPECT_NE(read_file(target).find("\"chat:blah\""), std::string::npos);
}

TEST_F(SettingsFailure, cancelled_dialogs_write_and_change_nothing) {
    probe(engine).state().set_list(RoomList::imm, {"Ann"});
    const test::Snapshot before = snapshot(engine);
    probe(engine).settings().set_last_file_name("kept.aol");
    for (auto click :
         {&SettingsFile::save_click, &SettingsFile::load_click, &SettingsFile::nirel3_click}) {
        dialogs.files.push_back(std::nullopt);
        (probe(engine).settings().*click)();
    }
    EXPECT_EQ(dialogs.file_requests().size(), 3u);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_EQ(test::differences(before, snapshot(engine)), "");
    EXPECT_EQ(engine.settings().last_file_name(), "kept.aol");
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(SettingsFailure, the_chosen_name_is_proposed_again) {
    write_file("a.aol", "");
    probe(engine).options().set_room("Room");
    load("a.aol");
    probe(engine).settings().load_click();  // cancelled: proposes a.aol
    dialogs.settle();
    probe(engine).settings().nirel3_click();
    dialogs.settle();
    save_as("b");  // proposes the room, remembers b.aol
    probe(engine).settings().load_click();
    dialogs.settle();
    probe(engine).settings().nirel3_click();
    dialogs.settle();

    std::vector<std::string> proposed;
    for (const FileDialogRequest& r : dialogs.file_requests()) proposed.push_back(r.proposed_name);
    EXPECT_EQ(proposed, (std::vector<std::string>{"", path("a.aol"), path("a.aol"), "Room",
                                                  path("b.aol"), path("b.aol")}));
    for (const FileDialogRequest& r : dialogs.file_requests()) EXPECT_EQ(r.folder, dir.string());
    EXPECT_EQ(dialogs.file_requests()[0].filter,
              "Tovi2 settings file (*.aol)|*aol|All Files (*.*)|*.*");
    EXPECT_EQ(dialogs.file_requests()[0].default_extension, "");
}

}  // namespace
}  // namespace tovi
