#include "operator/history_panel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "operator/utf8_path.h"
#include "support/fakes.h"

namespace tovi {
namespace {

class HistoryExport : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tovi-history-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        history.set_clock([] { return std::string("2026-12-30 11:20:05"); });
        history.moderated({.who = "Boss",
                           .what = "ban",
                           .target = "Joe, \"the\" Zo\xEB",
                           .outcome = "eject sent"});
        history.moderated(
            {.who = "auto-ban", .what = "eject sent", .target = "Dave", .outcome = ""});
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string in_dir(const std::string& utf8_name) const {
        return utf8_from_path(dir / path_from_utf8(utf8_name));
    }
    static std::string read(const std::string& utf8_name) {
        std::ifstream in(path_from_utf8(utf8_name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir;
    ModerationHistory history;
    test::FakeDialogs dialogs;
    Questions questions{dialogs};
    std::string folder = "/home/owner/Documents";
    HistoryPanel panel{{history, questions, folder}};
};

TEST_F(HistoryExport, writes_the_rows_shown_newest_first_to_the_file_chosen) {
    const std::string name = in_dir("Zoë's history.csv");
    dialogs.files = {name};
    panel.export_click();
    EXPECT_EQ(read(name),
              "time,who,what,target,outcome\r\n"
              "2026-12-30 11:20:05,auto-ban,eject sent,Dave,\r\n"
              "2026-12-30 11:20:05,Boss,ban,\"Joe, \"\"the\"\" Zo\xC3\xAB\",eject sent\r\n");
    EXPECT_TRUE(dialogs.boxes.empty());
    ASSERT_EQ(dialogs.file_requests.size(), 1u);
    EXPECT_EQ(dialogs.file_requests[0].default_extension, "csv");
    EXPECT_EQ(dialogs.file_requests[0].folder, folder);  // where the settings dialogs open

    // The filter narrows what is written; the same file is proposed again.
    panel.txt_history_filter = "dav";
    dialogs.files = {name};
    panel.export_click();
    EXPECT_EQ(read(name),
              "time,who,what,target,outcome\r\n"
              "2026-12-30 11:20:05,auto-ban,eject sent,Dave,\r\n");
    EXPECT_EQ(dialogs.file_requests[1].proposed_name, name);
}

TEST_F(HistoryExport, an_unwritable_file_says_so_in_an_error_box) {
    const std::string folder_itself = utf8_from_path(dir);
    const std::string in_missing_folder = in_dir("no such folder/history.csv");
    for (const std::string& name : {folder_itself, in_missing_folder}) {
        dialogs.boxes.clear();
        dialogs.files = {name};
        panel.export_click();
        ASSERT_EQ(dialogs.boxes.size(), 1u) << name;
        EXPECT_EQ(dialogs.boxes[0].text, "Could not write the history to " + name);
        EXPECT_EQ(dialogs.boxes[0].title, "Error");
        EXPECT_EQ(dialogs.boxes[0].icon, Icon::Error);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "no such folder"));
}

TEST_F(HistoryExport, cancelling_the_dialog_writes_nothing) {
    dialogs.files = {std::nullopt};
    panel.export_click();
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(HistoryExport, the_count_says_how_many_rows_left_for_the_bound) {
    EXPECT_EQ(panel.lbl_history_count(), "Rows: 2");
    ModerationHistory small(1);
    HistoryPanel over{{small, questions, folder}};
    small.moderated({.who = "a", .what = "b", .target = "c", .outcome = "d"});
    small.moderated({.who = "a", .what = "b", .target = "c", .outcome = "d"});
    EXPECT_EQ(over.lbl_history_count(), "Rows: 1 (1 older dropped)");
    over.clear_click();
    EXPECT_EQ(over.lbl_history_count(), "Rows: 0");
}

}  // namespace
}  // namespace tovi
