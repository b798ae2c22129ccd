#include <gtest/gtest.h>

#include "protocol/protocol_fixture.h"
#include "support/room_frames.h"

namespace tovi {
namespace {

namespace room = test::room;
using room::EmbeddedPart;
using room::Sender;
using test::ChatLine;
using Form = EmbeddedPart::Form;

class ChatLineTest : public test::ProtocolTest {
protected:
    std::vector<ChatLine> lines() const { return events.chat_lines; }
};

TEST_F(ChatLineTest, a_line_in_one_frame_is_delivered_once_as_plain_text_and_dropped) {
    const std::vector<std::pair<Sender, const char*>> senders = {
        {{"Bob Smith"}, "counted sender"},
        {{"Bob", true}, "one-digit sender"},
    };
    for (const auto& [sender, name] : senders) {
        SCOPED_TRACE(name);
        events.chat_lines.clear();
        EXPECT_FALSE(from_server(room::chat_line(sender, "<b>hi</b> &amp; <BR>bye")));
        EXPECT_EQ(lines(), (std::vector<ChatLine>{{sender.name, "hi & \rbye"}}));
        EXPECT_FALSE(interpreter_state.chat_stream);
        EXPECT_EQ(interpreter_state.event_name, sender.name);
    }
}

TEST_F(ChatLineTest, a_chat_frame_through_the_relay_never_reaches_the_client) {
    relay.framer_2a().relay_to_client_2a(room::chat_line({"Bob"}, "hello") +
                                         room::at_frame("0123", "00"));
    const auto to_client = take_to_client();
    ASSERT_EQ(to_client.size(), 1u);
    EXPECT_EQ(to_client[0].substr(12), "6174012300");
    EXPECT_EQ(lines(), (std::vector<ChatLine>{{"Bob", "hello"}}));
}

TEST_F(ChatLineTest, a_sender_of_unknown_form_is_forwarded_and_its_line_given_up) {
    ASSERT_FALSE(from_server(room::chat_line({"Ann"}, "first line")));
    const std::string frame = room::chat_first_raw(
        "7700"
        "03"
        "426F62"
        "00000000"
        "20000B00"
        "0004"
        "0000"
        "02"
        "6869");
    EXPECT_TRUE(from_server(frame));
    EXPECT_FALSE(interpreter_state.chat_stream);
    // Its continuation is nobody's line, least of all the last sender's.
    EXPECT_TRUE(from_server(room::chat_last("jk</html>")));
    EXPECT_EQ(lines(), (std::vector<ChatLine>{{"Ann", "first line"}}));
}

TEST_F(ChatLineTest, a_room_event_of_selector_2189_is_no_line_of_its_own) {
    // Without a line under way it is forwarded.
    EXPECT_TRUE(from_server(room::room_event("2189", "0000", "0000")));
    // During one it counts as a frame of that line: dropped, the line goes on.
    ASSERT_FALSE(from_server(room::chat_first({"Bob"}, "ab", 4, false, "0000")));
    EXPECT_FALSE(from_server(room::room_event("2189", "0000", "0000")));
    EXPECT_TRUE(lines().empty());
    EXPECT_FALSE(from_server(room::chat_last("cd", {}, "0000")));
    EXPECT_EQ(lines(), (std::vector<ChatLine>{{"Bob", "abcd"}}));
}

TEST_F(ChatLineTest, a_line_without_a_text_field_delivers_nothing_not_the_last_line_again) {
    ASSERT_FALSE(from_server(room::chat_line({"Ann"}, "first line")));
    EXPECT_FALSE(
        from_server(room::chat_first_raw("0B00"
                                         "03"
                                         "426F62"
                                         "00000000"
                                         "0C00"
                                         "02"
                                         "6869")));
    EXPECT_EQ(lines(), (std::vector<ChatLine>{{"Ann", "first line"}}));
    EXPECT_FALSE(interpreter_state.chat_stream);
    // Nor can a continuation frame finish it.
    EXPECT_TRUE(from_server(room::chat_last("</html>")));
    EXPECT_EQ(lines().size(), 1u);
}

struct ContinuedCase {
    const char* name;
    unsigned expected;  // announced in the first frame, in bytes
    bool short_headed;
    std::string first, middle, last;
    std::vector<EmbeddedPart> parts;
    std::vector<ChatLine> delivered;
};

TEST_F(ChatLineTest, a_continued_line_is_delivered_at_its_last_frame_when_a_test_passes) {
    const std::vector<ContinuedCase> cases = {
        {"the length adds up",
         24,
         false,
         "Hello ",
         "there, ",
         "how are you",
         {},
         {{"Bob", "Hello there, how are you"}}},
        {"short head, the length adds up", 6, true, "ab", "cd", "ef", {}, {{"Bob", "abcdef"}}},
        {"the text ends the html, any case",
         999,
         false,
         "<b>ab",
         "cd",
         "ef</HTML>",
         {},
         {{"Bob", "abcdef"}}},
        {"neither test passes", 999, false, "ab", "cd", "ef", {}, {}},
        {"one byte short", 7, false, "ab", "cd", "ef", {}, {}},
        {"an embedded part adds its length",
         6,
         false,
         "ab",
         "cd",
         "ef",
         {{"gh", 2, Form::headed}},
         {{"Bob", "abcdefgh"}}},
        {"two embedded parts",
         6,
         false,
         "ab",
         "cd",
         "ef",
         {{"gh", 2, Form::headed}, {"ij", 2, Form::spaced}},
         {{"Bob", "abcdefghij"}}},
        {"an embedded part's length must match too",
         6,
         false,
         "ab",
         "cd",
         "ef",
         {{"gh", 3, Form::headed}},
         {}},
        {"a part without its header",
         999,
         false,
         "ab",
         "cd",
         "ef",
         {{"gh</html>", 0, Form::no_header}},
         {{"Bob", "abcdefgh"}}},
        {"fixed-size parts",
         999,
         false,
         "ab",
         "cd",
         "ef",
         {{"xyz<i>z", 0, Form::fixed}, {"</html>", 0, Form::fixed}},
         {{"Bob", "abcdefxyzz"}}},
        // Once a part is fixed-size, the rest of the frame is read so: the headed
        // part loses its text's end, and the html test fails.
        {"fixed size lasts for the frame",
         999,
         false,
         "ab",
         "cd",
         "ef",
         {{"1234567", 0, Form::fixed}, {"</html>", 7, Form::headed}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.chat_lines.clear();
        EXPECT_FALSE(from_server(room::chat_first({"Bob"}, c.first, c.expected, c.short_headed)));
        EXPECT_FALSE(from_server(room::chat_middle(c.middle)));
        EXPECT_TRUE(lines().empty());
        EXPECT_FALSE(from_server(room::chat_last(c.last, c.parts)));
        EXPECT_EQ(lines(), c.delivered);
        // A delivered line ends the stream; an undelivered one waits in vain.
        EXPECT_EQ(interpreter_state.chat_stream.has_value(), c.delivered.empty());

        // The next first frame starts a line of its own.
        events.chat_lines.clear();
        EXPECT_FALSE(from_server(room::chat_line({"Ann"}, "next")));
        EXPECT_EQ(lines(), (std::vector<ChatLine>{{"Ann", "next"}}));
    }
}

TEST_F(ChatLineTest, a_middle_frame_never_delivers) {
    ASSERT_FALSE(from_server(room::chat_first({"Bob"}, "ab", 4)));
    EXPECT_FALSE(from_server(room::chat_middle("cd")));       // the length adds up
    EXPECT_FALSE(from_server(room::chat_middle("</html>")));  // the html ends
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(interpreter_state.chat_text, "abcd</html>");
    EXPECT_TRUE(interpreter_state.chat_stream);
}

TEST_F(ChatLineTest, continuations_follow_only_the_stream_of_the_last_first_frame) {
    // Without a line under way a continuation frame is nobody's.
    EXPECT_TRUE(from_server(room::chat_last("</html>")));

    ASSERT_FALSE(from_server(room::chat_first({"Bob"}, "ab", 4, false, "0A0A")));
    ASSERT_FALSE(from_server(room::chat_first({"Ann"}, "xy", 4, false, "0B0B")));
    EXPECT_TRUE(from_server(room::chat_last("cd", {}, "0A0A")));
    EXPECT_TRUE(lines().empty());
    EXPECT_FALSE(from_server(room::chat_last("zw", {}, "0B0B")));
    EXPECT_EQ(lines(), (std::vector<ChatLine>{{"Ann", "xyzw"}}));
    // Delivered: the stream is free again.
    EXPECT_TRUE(from_server(room::chat_last("zw", {}, "0B0B")));
}

TEST_F(ChatLineTest, a_continuation_ends_the_following_of_the_room_stream) {
    ASSERT_FALSE(from_server(room::chat_first({"Bob"}, "ab", 4, false, "0D0D")));
    ASSERT_TRUE(from_server(room::room_entry("0C0C")));
    ASSERT_TRUE(interpreter_state.room_stream);
    EXPECT_FALSE(from_server(room::room_frame("0D0D", "1234")));  // neither 0005 nor 0006
    EXPECT_FALSE(interpreter_state.room_stream);
    EXPECT_TRUE(lines().empty());
}

TEST_F(ChatLineTest, a_line_that_never_ends_is_given_up_at_its_cap) {
    ASSERT_FALSE(from_server(room::chat_first({"Bob"}, "ab", 0xFFFF)));
    const std::string piece(255, 'x');
    bool given_up = false;
    for (int i = 0; i < 300 && !given_up; ++i) {
        EXPECT_FALSE(from_server(room::chat_middle(piece)));
        EXPECT_LE(interpreter_state.chat_text.size(), 65535u);
        given_up = !interpreter_state.chat_stream;
    }
    EXPECT_TRUE(given_up);
    EXPECT_EQ(interpreter_state.chat_text, "");
    EXPECT_TRUE(from_server(room::chat_last("</html>")));
    EXPECT_TRUE(lines().empty());
}

}  // namespace
}  // namespace tovi
