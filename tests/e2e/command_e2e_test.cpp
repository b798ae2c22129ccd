// The road of one command, over loopback: an op says "ban joe/" in the room.

#include <gtest/gtest.h>

#include "qt_support/e2e.h"

namespace tovi {
namespace {

using namespace e2e;

TEST(CommandEndToEnd, an_op_bans_joe_and_the_room_hears_it) {
    test::Loopback loop;
    loop.main().run([&] {
        probe(loop.engine()).state().append_op("Boss Man");
        // The longest pause there is, so that the second ban below falls within it
        // however slowly a busy machine gets there.
        probe(loop.engine()).pause().set_length(500);
    });
    auto client = loop.connect_client_speaking_2a();

    loop.service().send(qbytes(bytes_from_hex(room::join("Joe", room::JoinForm::counted))));
    ASSERT_TRUE(
        wait_until("the join at the client", [&] { return client->received().size() > 0; }));
    loop.service().send(qbytes(bytes_from_hex(room::chat_line({"Boss Man"}, "<b>ban joe/</b>"))));

    // The eject goes to the service numbered in the client's series; the chat frame
    // never reaches the client.
    ASSERT_TRUE(wait_until("the eject at the service",
                           [&] { return loop.frames_to_service().size() == 2; }));
    const std::string eject = loop.frames_to_service()[1];
    EXPECT_EQ(eject.substr(4, 4), "0002");
    EXPECT_EQ(eject.substr(0, 4) + "XXXX" + eject.substr(8), *eject_frame("Joe"));
    EXPECT_EQ(test::split_frames_hex(sbytes(client->received())).size(), 1u);

    // The service confirms; the chat queue's next tick says so in the room.
    loop.service().send(qbytes(bytes_from_hex(room::confirmation("Joe"))));
    ASSERT_TRUE(wait_until("the announcement at the service",
                           [&] { return loop.said_to_service().size() == 1; }));
    EXPECT_EQ(loop.said_to_service()[0],
              "<font face='" + loop.engine().style().font() +
                  "'><font color=black>Joe has been banned. Ban no 1</font>");
    const auto frames = loop.frames_to_service();
    EXPECT_EQ(frames.back().substr(4, 4), "0003");
    EXPECT_EQ(loop.engine().state().banned(), (std::vector<BannedName>{{"Joe", EjectKind::ban}}));

    // A second ban within the pause is answered with the paused line.
    loop.service().send(qbytes(bytes_from_hex(room::join("Ann", room::JoinForm::counted))));
    loop.service().send(qbytes(bytes_from_hex(room::chat_line({"Boss Man"}, "ban ann/"))));
    ASSERT_TRUE(wait_until("the paused line at the service",
                           [&] { return loop.said_to_service().size() == 2; }));
    const std::string paused = loop.said_to_service()[1];
    EXPECT_TRUE(paused.find("ban is currently paused, ") != std::string::npos) << paused;
    EXPECT_TRUE(paused.find(" seconds untill ban is unpaused</font>") != std::string::npos)
        << paused;
    EXPECT_EQ(loop.frames_to_service().size(), 4u);  // no second eject
}

}  // namespace
}  // namespace tovi
