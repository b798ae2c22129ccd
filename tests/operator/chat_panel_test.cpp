/*
 * Drives the operator's chat panel inside a whole engine and checks what reaches the chat queue,
 * the service and the dialogs. A typed message goes through the queue and leaves on its tick,
 * while join and leave are written at the click. Closing the room first waits for the answer to a
 * question. Taking the written frames also empties them, so a check sees only what was sent since
 * the last take.
 */
#include "operator/chat_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/requests.h"
#include "support/core_fixture.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

using Lines = std::vector<std::string>;

class ChatPanelTest : public test::EngineFixture {
protected:
    ChatPanel& panel() { return probe(engine).chat_panel(); }
    Lines queued() const { return test::queued(engine.chat()); }
    // The payloads written to the service since the last take.
    Lines payloads() { return test::payloads_of(take_to_server()); }
    // Drops the 12 bytes ahead of the payload, so that an expected frame can be compared with what
    // payloads() returns. A frame shorter than that would make substr throw.
    static std::string payload(const std::string& frame) { return frame.substr(12); }
};

TEST_F(ChatPanelTest, send_queues_the_message_empties_the_field_and_the_room_hears_it_wrapped) {
    panel().set_message("hello room");
    panel().send_click();
    EXPECT_EQ(panel().message(), "");
    EXPECT_EQ(queued(), Lines{"hello room"});
    // Nothing leaves before the queue's tick.
    EXPECT_TRUE(take_to_server().empty());
    advance(600);
    const auto said = test::chat_lines_of(take_to_server());
    EXPECT_EQ(said, Lines{"<font face='Tahoma'><font color=black>hello room</font>"});
}

TEST_F(ChatPanelTest, an_empty_message_is_queued_too_and_said_as_the_wrapping_alone) {
    panel().send_click();
    panel().set_message("second");
    panel().send_click();
    EXPECT_EQ(queued(), (Lines{"", "second"}));
    // Time for one line only: the empty one goes out first, in its turn, and "second" is not yet
    // among the lines said.
    advance(600);
    EXPECT_EQ(test::chat_lines_of(take_to_server()),
              Lines{"<font face='Tahoma'><font color=black></font>"});
}

TEST_F(ChatPanelTest, one_list_view_at_a_time) {
    EXPECT_FALSE(panel().shows_ejected());  // the roster at start-up
    panel().ejected_click();
    EXPECT_TRUE(panel().shows_ejected());
    // A second click on the same view must leave it showing, so the button selects and does not
    // toggle.
    panel().ejected_click();
    EXPECT_TRUE(panel().shows_ejected());
    panel().people_here_click();
    EXPECT_FALSE(panel().shows_ejected());
}

TEST_F(ChatPanelTest, join_and_leave_go_out_at_once_without_a_question) {
    probe(engine).options().set_room("Lobby 7");
    panel().join_click();
    EXPECT_EQ(payloads(), Lines{payload(*join_room_frame("Lobby 7"))});
    panel().leave_click();
    EXPECT_EQ(payloads(), Lines{payload(kLeaveChatFrame)});
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_TRUE(queued().empty());
}

TEST_F(ChatPanelTest, close_chat_asks_and_only_yes_closes_the_room) {
    panel().close_click();  // no answer queued: No
    dialogs.settle();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "Are you sure you want to close the chat?");
    EXPECT_EQ(dialogs.boxes()[0].title, "Close room?");
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Information);
    EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::YesNo);
    EXPECT_TRUE(take_to_server().empty());

    // The answer has to be in place before the click that asks for it. The earlier No has sent
    // nothing, so the close frame found below can only come from this Yes.
    dialogs.answers = {Answer::Yes};
    panel().close_click();
    dialogs.settle();
    EXPECT_EQ(payloads(), Lines{payload(kCloseChatFrame)});
}

}  // namespace
}  // namespace tovi
