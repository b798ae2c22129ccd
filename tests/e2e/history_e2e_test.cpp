// The history over loopback: an op bans somebody, the service confirms, and the
// "History" page shows the command and the confirmation, in that order.

#include <gtest/gtest.h>

#include <QPushButton>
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
        EXPECT_TRUE(loop.engine().history_panel().saving_problem().empty());
    }
    test::Loopback again(test::Loopback::Boxes::scripted, file);
    again.main().show();
    again.main().choose_page("opt_history");
    EXPECT_EQ(table_rows(again.main()), shown);
    EXPECT_TRUE(again.engine().history_panel().saving_problem().empty());
}

// The page keeps its newest 10,000 rows; the search looks through the file, so the
// first row of a flood of 12,000 is found and exported.
TEST(HistoryEndToEnd, a_search_finds_a_row_the_page_no_longer_holds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::Loopback loop(test::Loopback::Boxes::scripted, dir.filePath("history.sqlite"));
    loop.main().show();
    loop.main().choose_page("opt_history");
    auto client = loop.connect_client();
    client->send(qbytes(bytes_from_hex(room::client_ph())));
    ASSERT_TRUE(wait_until("the client's first frame at the service",
                           [&] { return loop.service().received().size() > 0; }));
    constexpr std::size_t kConfirmations = 12'000;
    std::string flood;
    for (std::size_t i = 0; i < kConfirmations; ++i)
        flood += bytes_from_hex(room::confirmation("Banned " + std::to_string(i)));
    loop.service().send(qbytes(flood));
    const ModerationHistory& history = loop.engine().history();
    ASSERT_TRUE(wait_until("a row for every confirmation",
                           [&] { return history.added() >= kConfirmations; }));
    ASSERT_EQ(history.rows().size(), ModerationHistory::kDefaultLimit);
    EXPECT_NE(history.rows().front().target, "Banned 0");

    loop.main().run([&] { probe(loop.engine()).history_panel().set_filter("Banned 0"); });
    EXPECT_TRUE(table_rows(loop.main()).empty()) << "not among the rows the page holds";
    auto* search = loop.main().findChild<QPushButton*>("cmd_history_search");
    ASSERT_TRUE(search);
    search->click();
    const std::vector<std::string> found = table_rows(loop.main());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], "|eject confirmed, ban no 1|Banned 0|Banned 0 has been ejected. Ban no 1|");
    EXPECT_EQ(loop.engine().history_panel().rows_caption(1),
              "Found: 1 of " + with_thousands(kConfirmations) + " rows");
}

}  // namespace
}  // namespace tovi
