// The whole core following a room: frames from the service go through the relay,
// the interpreter, the roster, the joins and the chat queue.

#include "support/room_scenario.h"

#include <gtest/gtest.h>

#include "support/core_fixture.h"
#include "support/frames.h"
#include "support/version_texts.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

namespace room = test::room;

class RoomScenario : public test::EngineFixture {
protected:
    void enter_room() {
        for (const auto& f : test::room_entry_with_roster()) from_server(f);
    }
};

TEST_F(RoomScenario, entering_a_room_reads_its_roster_and_says_the_build_line) {
    probe(engine).state().set_list(RoomList::autoban,
                            {"bob"});  // the people present are never ejected at entry
    enter_room();
    EXPECT_EQ(engine.state().users(), (std::vector<std::string>{"Ann", "Bob", "Carol"}));
    EXPECT_EQ(engine.state().users().size(), 3u);
    EXPECT_EQ(take_to_client().size(), 7u);  // every room frame reaches the client
    advance(600);
    EXPECT_EQ(take_said(), std::vector<std::string>{test::loaded_line()});
    advance(10);
    EXPECT_TRUE(take_to_server().empty());
}

TEST_F(RoomScenario, a_listed_user_joining_is_ejected_and_the_ban_announced) {
    enter_room();
    advance(600);
    take_said();
    probe(engine).state().set_list(RoomList::autoban, {"*dav"});
    probe(engine).room().set_show_chat_text(true);

    from_server(room::join("Dave 2", room::JoinForm::counted));
    EXPECT_EQ(engine.state().users().size(), 4u);
    EXPECT_EQ(engine.room().text(), "Dave 2 has joined the room\r\n");
    EXPECT_TRUE(take_to_server().empty());  // the eject waits for the current frame to end
    timers.run_deferred();
    const auto ejects = take_to_server();
    ASSERT_EQ(ejects.size(), 1u);
    EXPECT_EQ(*eject_frame("Dave 2"), ejects[0].substr(0, 4) + "XXXX" + ejects[0].substr(8));
    EXPECT_TRUE(engine.pause().paused());

    from_server(room::confirmation("Dave 2"));
    EXPECT_EQ(engine.state().banned(), (std::vector<BannedName>{{"Dave 2", EjectKind::auto_ban}}));
    EXPECT_TRUE(engine.room().text().ends_with("Dave 2 ban confirmed\r\n"));
    advance(600);
    EXPECT_EQ(take_said(), std::vector<std::string>{"Dave 2 has been auto banned. Ban no 1"});

    // The client saw the join and the confirmation, numbered on from the room's frames.
    const auto to_client = take_to_client();
    ASSERT_EQ(to_client.size(), 9u);
    for (std::size_t i = 0; i < to_client.size(); ++i) {
        EXPECT_EQ(*hex_number(to_client[i].substr(4, 4)), i + 1);
    }
}

TEST_F(RoomScenario, chat_lines_stop_at_the_relay_and_reach_the_room_view) {
    enter_room();
    take_to_client();
    probe(engine).room().set_show_chat_text(true);
    from_server(room::chat_line({"Ann"}, "<font color=red>hi &amp; bye</font>"));
    EXPECT_TRUE(take_to_client().empty());
    EXPECT_EQ(engine.room().text(), "Ann: hi & bye\r\n");
}

TEST_F(RoomScenario, a_kick_confirmation_lets_the_name_back_in) {
    enter_room();
    probe(engine).requests().send_eject("Bob", {.kind = EjectKind::kick});
    take_to_server();
    from_server(room::confirmation("Bob"));
    const auto sent = take_to_server();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(12, 8), "4145025A");  // the unban
    EXPECT_TRUE(engine.state().banned().empty());
    advance(600);
    EXPECT_EQ(take_said(), (std::vector<std::string>{test::loaded_line()}));
    advance(600);
    EXPECT_EQ(take_said(), (std::vector<std::string>{"Bob has been kicked"}));
}

TEST_F(RoomScenario, a_new_client_ends_the_backoff_and_forgets_the_pending_name) {
    from_server(room::rate_limit());
    EXPECT_TRUE(engine.pause().backing_off());
    EXPECT_TRUE(timers.is_running(TimerId::rated));
    probe(engine).state().set_auto_ban_name("Dave");
    advance(5000);
    engine.on_closed(Side::Client);
    test::bring_up_2a(probe(engine).relay(), link);
    EXPECT_FALSE(engine.pause().backing_off());
    EXPECT_FALSE(timers.is_running(TimerId::rated));
    EXPECT_EQ(engine.pause().backoff_seconds(), 5);  // kept until the next back-off starts it again
    EXPECT_TRUE(engine.state().auto_ban_name().empty());
}

TEST_F(RoomScenario, the_clients_sign_on_enters_the_room_named_in_the_settings) {
    probe(engine).options().set_room("lobby");
    from_client(room::client_br());
    const auto sent = take_to_server();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].substr(12, 4), "4B6F");
    EXPECT_TRUE(bytes_from_hex(sent[0]).find("aol://2719:10-4-lobby") != std::string::npos);
    EXPECT_EQ(sent[1].substr(12, 4), "4252");
}

}  // namespace
}  // namespace tovi
