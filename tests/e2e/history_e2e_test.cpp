// The history over loopback: an op bans somebody, the service confirms, and the
// "History" page shows the command and the confirmation, in that order.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>

#include "qt_support/e2e.h"

namespace tovi {
namespace {

using namespace e2e;

TEST(HistoryEndToEnd, a_ban_and_its_confirmation_are_rows_in_order) {
    test::Loopback loop;
    loop.main().run([&] { probe(loop.engine()).state().append_op("Boss Man"); });
    loop.main().show();
    loop.main().choose_page("opt_history");
    auto client = loop.connect_client_speaking_2a();
    const auto to_service = [&] { return loop.frames_to_service(); };

    loop.service().send(qbytes(bytes_from_hex(room::join("Joe Smith", room::JoinForm::counted))));
    loop.service().send(qbytes(bytes_from_hex(room::chat_line({"Boss Man"}, "ban joe/"))));
    ASSERT_TRUE(wait_until("the eject at the service", [&] { return to_service().size() == 2; }));
    loop.service().send(qbytes(bytes_from_hex(room::confirmation("Joe Smith"))));
    ASSERT_TRUE(wait_until("the confirmation's row",
                           [&] { return loop.engine().history().rows().size() == 2; }));

    auto* table = loop.main().findChild<QTableView*>("lst_history");
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->isVisible());
    const auto cell = [&](int row, int column) {
        return table->model()->index(row, column).data().toString().toStdString();
    };
    ASSERT_EQ(table->model()->rowCount(), 2);
    // Newest first: the confirmation above the command.
    EXPECT_EQ(cell(1, 1), "Boss Man");
    EXPECT_EQ(cell(1, 2), "ban");
    EXPECT_EQ(cell(1, 3), "Joe Smith");
    EXPECT_EQ(cell(1, 4), "eject sent");
    EXPECT_EQ(cell(0, 1), "Boss Man");
    EXPECT_EQ(cell(0, 2), "eject confirmed, ban no 1");
    EXPECT_EQ(cell(0, 3), "Joe Smith");
    EXPECT_EQ(cell(0, 4), "Joe Smith has been banned. Ban no 1");
    EXPECT_LE(cell(1, 0), cell(0, 0));  // local times, to the second
    EXPECT_EQ(cell(0, 0).size(), std::string("2026-12-30 11:20:05").size());
}

// What the History page's table shows, row by row, time left out.
std::vector<std::string> table_rows(Frm_Main& main) {
    auto* table = main.findChild<QTableView*>("lst_history");
    std::vector<std::string> rows;
    if (!table) return rows;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        std::string row;
        for (int c = 1; c < 5; ++c) {
            row += table->model()->index(r, c).data().toString().toStdString() + "|";
        }
        rows.push_back(row);
    }
    return rows;
}

// A room session: an op bans, the service confirms, an auto-ban fires and is
// confirmed. The program closes, starts again on the same file, and shows it all.
TEST(HistoryEndToEnd, a_room_session_is_shown_again_when_the_program_starts_again) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("Tovi/history.sqlite");
    std::vector<std::string> shown;
    {
        test::Loopback loop(test::Loopback::Boxes::scripted, file);
        loop.main().run([&] {
            probe(loop.engine()).state().append_op("Boss Man");
            probe(loop.engine()).state().set_list(RoomList::autoban, {"bad guy"});
        });
        loop.main().show();
        loop.main().choose_page("opt_history");
        auto client = loop.connect_client_speaking_2a();
        const auto to_service = [&] { return loop.frames_to_service(); };
        loop.service().send(
            qbytes(bytes_from_hex(room::join("Joe Smith", room::JoinForm::counted))));
        loop.service().send(qbytes(bytes_from_hex(room::chat_line({"Boss Man"}, "ban joe/"))));
        ASSERT_TRUE(
            wait_until("the ban's eject at the service", [&] { return to_service().size() == 2; }));
        loop.service().send(qbytes(bytes_from_hex(room::confirmation("Joe Smith"))));
        ASSERT_TRUE(wait_until("the ban's confirmation",
                               [&] { return loop.engine().history().rows().size() == 2; }));
        // The ban pause runs out as its timer's ticks say, then the auto-ban may eject.
        loop.main().run([&] {
            while (loop.engine().pause().paused()) loop.engine().tick(TimerId::ban);
        });
        loop.service().send(qbytes(bytes_from_hex(room::join("Bad Guy", room::JoinForm::counted))));
        ASSERT_TRUE(wait_until("the auto-ban's eject at the service",
                               [&] { return to_service().size() == 3; }));
        loop.service().send(qbytes(bytes_from_hex(room::confirmation("Bad Guy"))));
        ASSERT_TRUE(wait_until("the auto-ban's confirmation",
                               [&] { return loop.engine().history().rows().size() == 4; }));
        shown = table_rows(loop.main());
        ASSERT_EQ(shown.size(), 4u);
        EXPECT_EQ(shown[0],
                  "auto-ban|eject confirmed, ban no 2|Bad Guy|"
                  "Bad Guy has been auto banned. Ban no 2|");
        EXPECT_EQ(shown[3], "Boss Man|ban|Joe Smith|eject sent|");
        EXPECT_TRUE(loop.engine().history_panel().saving_status().empty());
    }
    test::Loopback again(test::Loopback::Boxes::scripted, file);
    again.main().show();
    again.main().choose_page("opt_history");
    // The saved rows are read beside the relay, after it listens.
    EXPECT_TRUE(
        wait_until("the saved rows shown", [&] { return table_rows(again.main()) == shown; }));
    EXPECT_TRUE(again.engine().history_panel().saving_status().empty());
}

// The service confirms ejects of "Banned 0" to "Banned <n - 1>" at once, and the
// program has a row for each.
void confirm_ejects(test::Loopback& loop, std::size_t n) {
    std::string flood;
    for (std::size_t i = 0; i < n; ++i)
        flood += bytes_from_hex(room::confirmation("Banned " + std::to_string(i)));
    loop.service().send(qbytes(flood));
    EXPECT_TRUE(wait_until("a row for every confirmation",
                           [&] { return loop.engine().history().recorded() >= n; }));
}

// The page keeps its newest 10,000 rows; the search looks through the file, so the
// first row of a flood of 12,000 is found and exported.
TEST(HistoryEndToEnd, a_search_finds_a_row_the_page_no_longer_holds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::Loopback loop(test::Loopback::Boxes::scripted, dir.filePath("history.sqlite"));
    loop.main().show();
    loop.main().choose_page("opt_history");
    auto client = loop.connect_client_speaking_2a();
    constexpr std::size_t kConfirmations = 12'000;
    confirm_ejects(loop, kConfirmations);
    const ModerationHistory& history = loop.engine().history();
    ASSERT_EQ(history.rows().size(), ModerationHistory::kDefaultLimit);
    EXPECT_NE(history.rows().front().target, "Banned 0");

    loop.main().run([&] { probe(loop.engine()).history_panel().set_filter("Banned 0"); });
    EXPECT_TRUE(table_rows(loop.main()).empty()) << "not among the rows the page holds";
    auto* search = loop.main().findChild<QPushButton*>("cmd_history_search");
    ASSERT_TRUE(search);
    search->click();
    EXPECT_EQ(loop.engine().history_panel().rows_caption(0), "Searching the saved history...");
    ASSERT_TRUE(wait_until("the search's answer",
                           [&] { return loop.engine().history_panel().found().has_value(); }));
    const std::vector<std::string> found = table_rows(loop.main());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], "|eject confirmed, ban no 1|Banned 0|Banned 0 has been ejected. Ban no 1|");
    EXPECT_EQ(loop.engine().history_panel().rows_caption(1),
              "Found: 1 of " + with_thousands(kConfirmations) + " rows");
}

// A service sending confirmations as fast as it likes fills the file to its
// bound and no further: the oldest rows go, the page says how many, and the relay
// never waits for the file: frames go both ways while the file's own thread is
// held, and the flood's rows are all in the program's memory meanwhile.
TEST(HistoryEndToEnd, a_flood_past_the_size_bound_leaves_the_file_at_its_bound_and_the_relay_free) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("history.sqlite");
    test::Loopback loop(test::Loopback::Boxes::scripted, file);
    SqliteHistoryStore& store = *loop.history_store();
    loop.main().show();
    loop.main().choose_page("opt_history");
    ASSERT_TRUE(wait_until("the file open", [&] { return store.state().ready; }));
    // The operator sets the bound on the page; the file holds nothing: nothing is asked.
    auto* limit = loop.main().findChild<QSpinBox*>("txt_history_limit");
    ASSERT_TRUE(limit);
    ASSERT_TRUE(limit->isEnabled());
    limit->setValue(1);
    ASSERT_TRUE(wait_until("the bound set",
                           [&] { return store.idle() && store.state().bounds.limit_mb == 1; }));
    EXPECT_EQ(loop.dialogs().opened(), 0);

    auto client = loop.connect_client_speaking_2a();
    store.hold();  // from here the file's thread does nothing
    const std::uint64_t written = store.written();
    constexpr std::size_t kConfirmations = 30'000;  // some 4 MB of rows
    confirm_ejects(loop, kConfirmations);
    // The relay, as the client and the service see it, while the file waits.
    const auto round_trip = [&](const std::string& word) {
        const std::string up = bytes_from_hex(test::frame_2a("4174" + room::hex("up " + word)));
        const std::string down = bytes_from_hex(test::frame_2a("4174" + room::hex("down " + word)));
        client->send(qbytes(up));
        EXPECT_TRUE(wait_until("the client's frame at the service", [&] {
            return loop.service().received().contains(qbytes(up.substr(4)));
        }));
        loop.service().send(qbytes(down));
        EXPECT_TRUE(wait_until("the service's frame at the client", [&] {
            return client->received().contains(qbytes(down.substr(4)));
        }));
    };
    round_trip("while held");
    EXPECT_EQ(store.written(), written) << "nothing was written while the file was held";
    store.release();

    ASSERT_TRUE(wait_until("every row handed to the file", [&] {
        return store.idle() && store.written() == written + kConfirmations;
    }));
    const HistoryStoreState& state = store.state();
    EXPECT_EQ(state.problem, "");
    ASSERT_GT(state.dropped, 0u);
    EXPECT_EQ(state.dropped + state.rows, kConfirmations + written);
    EXPECT_LE(state.bytes, 1024u * 1024u);
    EXPECT_LE(QFileInfo(file).size(), 1024 * 1024);
    auto* saving = loop.main().findChild<QLabel*>("lbl_history_saving");
    ASSERT_TRUE(saving);
    EXPECT_TRUE(saving->isVisible());
    EXPECT_EQ(saving->text().toStdString(),
              with_thousands(state.dropped) + " older rows dropped to stay under 1 MB");
    round_trip("after");
}

}  // namespace
}  // namespace tovi
