// The "History" page over the real window: the rows the core records, the filter
// box, "Clear" and "Export…".

#include "console/history_page.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "console/text.h"
#include "operator/utf8_path.h"
#include "qt_support/console_fixture.h"
#include "room/kept_text.h"
#include "support/room_frames.h"

namespace tovi {
namespace {

using Lines = std::vector<std::string>;

class HistoryPageTest : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        run([&] {
            engine().history.set_clock([] { return std::string("2026-12-30 11:20:05"); });
            engine().state.append_op("Boss");
            engine().state.add_user("Joe");
            engine().state.add_user("Ann");
        });
        choose("opt_history");
        table = find<QTableView>("lst_history");
    }
    void op_says(const std::string& line) {
        run([&] { engine().commands.handle_chat_line("Boss", line); });
    }
    // A column of the table, top row first.
    Lines column(int c) {
        Lines out;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            out.push_back(table->model()->index(r, c).data().toString().toStdString());
        return out;
    }
    QTimer* find_timer(const char* name) {
        return find<QWidget>("frm_history")->findChild<QTimer*>(name);
    }
    QTableView* table = nullptr;
};

TEST_F(HistoryPageTest, shows_each_event_newest_first_with_its_columns) {
    EXPECT_TRUE(find<QWidget>("frm_history")->isVisible());
    op_says("ban joe/");
    op_says("ban ann/");  // within the pause: refused
    ASSERT_EQ(table->model()->columnCount(), 5);
    Lines headers;
    for (int c = 0; c < 5; ++c)
        headers.push_back(table->model()->headerData(c, Qt::Horizontal).toString().toStdString());
    EXPECT_EQ(headers, (Lines{"Time", "Who", "What", "Target", "Outcome"}));
    EXPECT_EQ(column(0), (Lines{"2026-12-30 11:20:05", "2026-12-30 11:20:05"}));
    EXPECT_EQ(column(1), (Lines{"Boss", "Boss"}));
    EXPECT_EQ(column(3), (Lines{"ann", "Joe"}));  // the paused ban looks nobody up
    EXPECT_EQ(column(4)[1], "eject sent");
    EXPECT_TRUE(column(4)[0].starts_with("ban is currently paused, ")) << column(4)[0];
    EXPECT_EQ(find<QLabel>("lbl_history_count")->text(), "Rows: 2");
}

TEST_F(HistoryPageTest, the_filter_narrows_and_clear_empties) {
    op_says("op joe/");
    op_says("imm ann/");
    auto* filter = find<QLineEdit>("txt_history_filter");
    filter->setFocus();
    QTest::keyClicks(filter, "JO");
    EXPECT_EQ(engine().history_panel.txt_history_filter, "JO");
    EXPECT_EQ(column(3), Lines{"Joe"});
    filter->clear();
    EXPECT_EQ(column(3), (Lines{"Ann", "Joe"}));

    click("cmd_history_clear");
    EXPECT_TRUE(engine().history.rows().empty());
    EXPECT_EQ(table->model()->rowCount(), 0);
    EXPECT_EQ(find<QLabel>("lbl_history_count")->text(), "Rows: 0");
}

// Typed capitals find a name spelled with their small letters, accented ones too.
TEST_F(HistoryPageTest, the_filter_typed_in_capitals_finds_a_latin1_name) {
    run([&] {
        for (const char* target : {"Zo\xEB", "zo\xEB 2", "Zoe"})
            engine().history.moderated({.who = "Boss",
                                        .what = "kick",
                                        .target = target,
                                        .outcome = ""});
    });
    auto* filter = find<QLineEdit>("txt_history_filter");
    filter->setFocus();
    QTest::keyClicks(filter, QString::fromUtf8("ZO\u00CB"));
    EXPECT_EQ(column(3), (Lines{"zo\u00EB 2", "Zo\u00EB"}));
}

TEST_F(HistoryPageTest, the_count_says_how_many_were_dropped) {
    run([&] {
        for (std::size_t i = 0; i < ModerationHistory::kDefaultLimit + 3; ++i)
            engine().history.moderated(
                {.who = "Boss", .what = "ban", .target = "x", .outcome = "y"});
    });
    EXPECT_EQ(table->model()->rowCount(), static_cast<int>(ModerationHistory::kDefaultLimit));
    EXPECT_EQ(find<QLabel>("lbl_history_count")->text(), "Rows: 10000 (3 older dropped)");
}

// A full history costs the page what an empty one does for each new event: the
// new row goes in at the top and the oldest leaves at the bottom, nothing shown
// again.
TEST_F(HistoryPageTest, a_new_event_at_the_bound_moves_one_row_in_and_one_out) {
    const auto event = [&](const std::string& target) {
        engine().history.moderated({.who = "Boss", .what = "ban", .target = target, .outcome = ""});
    };
    run([&] {
        for (std::size_t i = 0; i < ModerationHistory::kDefaultLimit; ++i) {
            std::string name = "n";
            name += std::to_string(i);
            event(name);
        }
    });
    QAbstractItemModel* model = table->model();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    run([&] { event("newest"); });
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    const int rows = model->rowCount();
    EXPECT_EQ(rows, static_cast<int>(ModerationHistory::kDefaultLimit));
    EXPECT_EQ(column(3).front(), "newest");
    EXPECT_EQ(model->index(rows - 1, 3).data().toString(), "n1");

    // With a filter, only matching arrivals go in; rows that left go out all the same.
    auto* filter = find<QLineEdit>("txt_history_filter");
    filter->setText("n5");
    const int matching = model->rowCount();
    run([&] {
        event("n5 again");
        event("other");
    });
    EXPECT_EQ(model->rowCount(), matching + 1);
    EXPECT_EQ(column(3).front(), "n5 again");
    EXPECT_EQ(column(3), [&] {
        Lines expected;
        for (const HistoryRow& r : engine().history.shown("n5")) expected.push_back(r.target);
        return expected;
    }());
    filter->setText("");
    EXPECT_EQ(model->rowCount(), static_cast<int>(ModerationHistory::kDefaultLimit));
    EXPECT_EQ(column(3).front(), "other");
}

// A peer decides how long a name is: the page shows it cut, with its mark, and
// reads the core's own rows rather than a copy of them.
TEST_F(HistoryPageTest, a_long_name_shows_cut_with_its_mark_from_the_cores_own_row) {
    const std::string name(65000, 'N');
    run([&] {
        engine().history.moderated({.who = "",
                                    .what = "eject failed: user is no longer in the room",
                                    .target = name,
                                    .outcome = "said"});
    });
    EXPECT_EQ(column(3), Lines{kept_name(name)});
    EXPECT_TRUE(column(3)[0].ends_with("N... (65000 bytes)")) << column(3)[0];
    auto* rows = qobject_cast<HistoryTableModel*>(table->model());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->row_at(0), &engine().history.rows().back());
    EXPECT_EQ(rows->row_at(1), nullptr);
}

// A flood is painted once a pause, not once a read: the rows and the count follow
// every event at once, the painting waits for the pause's end; the operator's
// own change of the filter is painted at once.
TEST_F(HistoryPageTest, rows_pouring_in_are_painted_once_a_pause) {
    auto* pause = find_timer("history_paint_pause");
    ASSERT_NE(pause, nullptr);
    pause->setInterval(3600 * 1000);  // a pause that lasts the test
    auto* page = find<QWidget>("frm_history");
    const auto event = [&](const std::string& target) {
        run([&] {
            engine().history.moderated(
                {.who = "Boss", .what = "ban", .target = target, .outcome = ""});
        });
    };
    event("first");
    EXPECT_TRUE(page->updatesEnabled());  // after a quiet spell: painted as usual
    event("second");
    event("third");
    EXPECT_FALSE(page->updatesEnabled());
    EXPECT_EQ(column(3), (Lines{"third", "second", "first"}));
    EXPECT_EQ(find<QLabel>("lbl_history_count")->text(), "Rows: 3");

    find<QLineEdit>("txt_history_filter")->setText("thi");
    EXPECT_TRUE(page->updatesEnabled());
    EXPECT_EQ(column(3), Lines{"third"});

    event("third again");
    EXPECT_FALSE(page->updatesEnabled());
    pause->setInterval(0);
    pause->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->updatesEnabled(); }, 30000));
}

// A name full of markup, control bytes and separators shows as the plain text it is.
TEST_F(HistoryPageTest, names_show_as_plain_text) {
    const std::string name = std::string("<b>Bad</b>,\"x\"\r\n\x1B\xE9", 18);
    run([&] {
        engine().history.moderated({.who = name, .what = "ban", .target = name, .outcome = ""});
    });
    const QString shown = table->model()->index(0, 1).data().toString();
    EXPECT_EQ(shown, QString::fromUtf8("<b>Bad</b>,\"x\"\u240D\u240A\u241B\u00E9"));
    EXPECT_EQ(shown, plain_cell(name));
}

TEST_F(HistoryPageTest, export_writes_the_rows_shown_and_a_failure_says_so) {
    const auto dir = std::filesystem::temp_directory_path() / "tovi-history-page-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    op_says("op joe/");
    const std::string file = utf8_from_path(dir / path_from_utf8("history é.csv"));
    dialogs->files = {file};
    click("cmd_history_export");
    const std::string written = [&] {
        std::ifstream in(path_from_utf8(file), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();  // closed again, so that the folder can go on Windows too
    EXPECT_EQ(written,
              "time,who,what,target,outcome\r\n"
              "2026-12-30 11:20:05,Boss,op,Joe,Joe has been op'd\r\n");
    EXPECT_TRUE(dialogs->boxes.empty());

    dialogs->files = {utf8_from_path(dir)};  // a folder cannot be written as a file
    click("cmd_history_export");
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(dialogs->boxes[0].title, "Error");
    EXPECT_EQ(dialogs->boxes[0].icon, Icon::Error);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tovi
