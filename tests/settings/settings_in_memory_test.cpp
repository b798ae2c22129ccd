// The settings buttons over files in memory: what a save hands the files is the
// file's text, what a load is handed is read as such, and a file that the files
// cannot read or save changes nothing and says so. (The disk's own part is the
// system's files': the other settings tests run on the disk.)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "settings/settings_fixture.h"
#include "support/core_fixture.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

class SettingsInMemory : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        probe(engine).settings().set_program_folder("/home/owner");
        probe(engine).chat().clear();
    }
    std::vector<std::string> box_texts() {
        std::vector<std::string> out;
        for (const auto& b : dialogs.boxes()) out.push_back(b.text);
        return out;
    }
};

TEST_F(SettingsInMemory, a_save_hands_the_files_the_text_and_a_load_brings_it_back) {
    const Configuration full = test::full_configuration();
    test::configure(engine, dialogs, full);
    const test::Snapshot saved = test::snapshot(engine);

    dialogs.files = {"/home/owner/My Room"};
    probe(engine).settings().save_click();
    dialogs.settle();
    EXPECT_EQ(files.saved, std::vector<std::string>{"/home/owner/My Room.aol"});
    EXPECT_EQ(files.stored["/home/owner/My Room.aol"], settings_text(full));
    EXPECT_FALSE(engine.settings().changed());

    dialogs.answers = {Answer::Yes};
    probe(engine).settings().reset_click();
    dialogs.settle();
    ASSERT_NE(test::snapshot(engine), saved);
    dialogs.files = {"/home/owner/My Room.aol"};
    dialogs.answers = {Answer::Yes};  // the packet filter's question
    probe(engine).settings().load_click();
    dialogs.settle();
    EXPECT_EQ(test::differences(saved, test::snapshot(engine)), "");
    EXPECT_EQ(box_texts().back(), "Loaded settings file");
}

TEST_F(SettingsInMemory, a_file_the_files_refuse_changes_nothing_and_says_so) {
    probe(engine).state().append_op("Boss");
    const test::Snapshot before = test::snapshot(engine);
    files.failing = {"/home/owner/x.aol"};

    dialogs.files = {"/home/owner/x.aol"};
    probe(engine).settings().save_click();
    dialogs.settle();
    dialogs.files = {"/home/owner/x.aol"};
    probe(engine).settings().load_click();
    dialogs.settle();
    EXPECT_EQ(box_texts(),
              (std::vector<std::string>{"Could not save the settings file /home/owner/x.aol",
                                        "Could not open the settings file /home/owner/x.aol"}));
    EXPECT_TRUE(files.stored.empty());
    EXPECT_TRUE(engine.settings().changed());  // nothing was saved
    EXPECT_EQ(test::differences(before, test::snapshot(engine)), "");
    EXPECT_TRUE(test::queued(engine.chat()).empty());
}

}  // namespace
}  // namespace tovi
