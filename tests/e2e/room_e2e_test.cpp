// A room followed over loopback: the fake service sends a room entry with its
// roster, a join and an eject confirmation through the real relay.

#include <gtest/gtest.h>

#include "qt_support/e2e.h"
#include "support/room_scenario.h"
#include "support/version_texts.h"

namespace tovi {
namespace {

using namespace e2e;

TEST(RoomEndToEnd, the_service_hears_the_build_line_and_the_announcement_as_numbered_chat_frames) {
    test::Loopback loop;
    auto client = loop.connect_client_speaking_2a();

    std::string from_service;
    for (const auto& f : test::room_entry_with_roster()) from_service += bytes_from_hex(f);
    from_service += bytes_from_hex(room::join("Dave", room::JoinForm::counted));
    from_service += bytes_from_hex(room::chat_line({"Ann"}, "hello"));
    from_service += bytes_from_hex(room::confirmation("Dave"));
    // Sent in two pieces cut inside a frame, as TCP may deliver it: the second once
    // the relay holds the start of the cut frame.
    loop.service().send(qbytes(from_service.substr(0, 101)));
    ASSERT_TRUE(wait_until("the first piece read, the cut frame's start held", [&] {
        return !loop.engine().relay().framer_2a().carry(Direction::ServerToClient).empty();
    }));
    loop.service().send(qbytes(from_service.substr(101)));

    // The client gets every frame but the chat line, renumbered 1 to 9.
    ASSERT_TRUE(wait_until("nine frames at the client", [&] {
        return test::split_frames_hex(sbytes(client->received())).size() == 9;
    }));
    const auto to_client = test::split_frames_hex(sbytes(client->received()));
    for (std::size_t i = 0; i < to_client.size(); ++i)
        EXPECT_EQ(*hex_number(to_client[i].substr(4, 4)), i + 1);
    EXPECT_EQ(loop.engine().state().users(),
              (std::vector<std::string>{"Ann", "Bob", "Carol", "Dave"}));

    // The service hears the build line and the announcement (Dave was ejected from the
    // client, so the confirmation has no pending kind).
    ASSERT_TRUE(wait_until("two lines at the service",
                           [&] { return loop.said_to_service().size() == 2; }));
    const auto to_service = loop.frames_to_service();
    EXPECT_EQ(test::chat_lines_of(to_service),
              (std::vector<std::string>{
                  loop.engine().chat_output().wrap(test::loaded_line()),
                  loop.engine().chat_output().wrap("Dave has been ejected. Ban no 1")}));
    for (std::size_t i = 0; i < to_service.size(); ++i)
        EXPECT_EQ(*hex_number(to_service[i].substr(4, 4)), i + 1);
}

}  // namespace
}  // namespace tovi
