// The history over loopback: an op bans somebody, the service confirms, and the
// "History" page shows the command and the confirmation, in that order.

#include <gtest/gtest.h>

#include <QTableView>

#include "qt_support/loopback.h"
#include "support/core_fixture.h"
#include "support/room_frames.h"

namespace tovi {
namespace {

using test::qbytes;
using test::sbytes;
using test::wait_until;
namespace room = test::room;

TEST(HistoryEndToEnd, a_ban_and_its_confirmation_are_rows_in_order) {
    test::Loopback loop;
    loop.main().run([&] { loop.engine().state().append_op("Boss Man"); });
    loop.main().show();
    loop.main().choose_page("opt_history");
    auto client = loop.connect_client();
    client->send(qbytes(bytes_from_hex(room::client_ph())));
    const auto to_service = [&] {
        return test::split_frames_hex(sbytes(loop.service().received()));
    };
    ASSERT_TRUE(wait_until("the client's first frame at the service",
                           [&] { return to_service().size() == 1; }));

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

}  // namespace
}  // namespace tovi
