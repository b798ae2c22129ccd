// The window follows the room by itself: what arrives over the socket shows on
// screen without a click.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>

#include "console/text.h"
#include "qt_support/loopback.h"
#include "support/room_frames.h"

namespace tovi {
namespace {

using test::qbytes;
using test::wait_until;
namespace room = test::room;

// The texts of the model's first column, top to bottom, so a comparison checks the order shown as
// well as the names.
std::vector<std::string> rows(QListView* view) {
    std::vector<std::string> out;
    for (int i = 0; i < view->model()->rowCount(); ++i)
        out.push_back(bytes(view->model()->index(i, 0).data().toString()));
    return out;
}

TEST(LiveWindow, a_join_over_the_socket_updates_the_roster_on_screen) {
    test::Loopback loop;
    loop.main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&loop.main(), test::kSafetyNetMs));
    loop.main().choose_page("Opt_chat");
    auto* users = loop.main().findChild<QListView*>("lst_users");
    auto* count = loop.main().findChild<QLabel*>("lbl_peoplehere");
    ASSERT_NE(users, nullptr);
    ASSERT_NE(count, nullptr);
    // The starting value matters: the wait for "1" below can then end only through the join.
    EXPECT_EQ(count->text(), "0");

    auto client = loop.connect_client_speaking_2a();
    loop.service().send(qbytes(bytes_from_hex(room::join("Joe", room::JoinForm::counted))));
    // The list is read without a wait of its own, so it must be up to date by the time the count
    // changes.
    ASSERT_TRUE(wait_until("the count shows 1", [&] { return count->text() == "1"; }));
    EXPECT_EQ(rows(users), std::vector<std::string>{"Joe"});

    // The second join uses another form of the frame. Ann came later but stands above Joe, so the
    // roster is not in order of arrival.
    loop.service().send(qbytes(bytes_from_hex(room::join("Ann", room::JoinForm::one_digit))));
    ASSERT_TRUE(wait_until("the count shows 2", [&] { return count->text() == "2"; }));
    EXPECT_EQ(rows(users), (std::vector<std::string>{"Ann", "Joe"}));
}

}  // namespace
}  // namespace tovi
