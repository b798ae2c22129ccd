// Frames cut short, garbled or lying about their lengths: the interpreter must
// neither crash nor read past their end (run these under the sanitizers), and must
// forward what it cannot read.

#include <gtest/gtest.h>

#include "protocol/protocol_fixture.h"
#include "support/frames.h"
#include "support/room_frames.h"
#include "support/packet_filter.h"

namespace tovi {
namespace {

namespace room = test::room;
using test::frame_2a;

// The stream of the chat line that the fixture has under way.
constexpr std::string_view kChat = "0C0C";

class BadInputTest : public test::ProtocolTest {
protected:
    // A fresh interpreter state with a room and a chat line under way, so every
    // branch that follows a stream is open to the frame.
    void reset_state() {
        interpreter_state = InterpreterState{};
        interpreter_state.room_stream = std::string(room::kStream);
        interpreter_state.chat_stream = std::string(kChat);
        interpreter_state.chat_text = "partial ";
        interpreter_state.expected_chat_length = 2 * 64;
        events = test::RecordingEvents{};
        moderation.set_ejected({});
        chat.clear();
        test::filter_packets(options, true);
        options.set(RoomOption::bust_full, true);
    }
};

struct PrefixCase {
    const char* name;
    std::string frame;
    bool cuts_forwarded;  // every frame cut short of the whole is forwarded, delivering nothing
};

// Each prefix once as the bare cut text (the relay never hands such a thing over,
// but the interpreter must not care) and once as a whole frame around the cut
// payload, which is what a short frame from the service looks like.
TEST_F(BadInputTest, every_prefix_of_a_room_frame_is_safe) {
    using Form = room::EmbeddedPart::Form;
    const std::vector<PrefixCase> cases = {
        {"join", room::join("Somebody", room::JoinForm::long_form), true},
        {"leave", room::leave("Bob", room::LeaveForm::one_digit), true},
        {"confirmation", room::confirmation("Somebody"), true},
        {"room entry", room::room_entry(), true},
        {"chat form", room::chat_form(), true},
        {"chat line", room::chat_line({"Bob"}, "hello there"), true},
        {"chat line, one-digit sender", room::chat_line({"Bob", true}, "hi"), true},
        {"first of a continued line", room::chat_first({"Bob"}, "hello", 40), true},
        {"short-headed first frame", room::chat_first({"Bob"}, "hello", 40, true), true},
        {"last frame with parts",
         room::chat_last("ab", {{"cd", 2}, {"1234567", 0, Form::fixed}}, kChat), false},
        {"last frame, other part forms",
         room::chat_last("ab", {{"cd", 2, Form::spaced}, {"ef", 0, Form::no_header}}, kChat),
         false},
        {"middle frame", room::chat_middle("abc", kChat), false},
        {"eject failure", room::eject_failure("Bob"), false},
        {"room closed", room::room_closed(), false},
        {"room full", room::room_full(), false},
        {"rate limit", room::rate_limit(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string payload = room::payload_of(c.frame);
        for (std::size_t n = 0; n <= c.frame.size(); ++n) {
            SCOPED_TRACE(n);
            reset_state();
            const std::string cut = c.frame.substr(0, n);
            from_server(cut);
            from_client(cut);
            if (n >= payload.size()) continue;

            reset_state();
            const bool forwarded = from_server(frame_2a(payload.substr(0, n)));
            if (c.cuts_forwarded) {
                EXPECT_TRUE(forwarded);
                EXPECT_TRUE(events.chat_lines.empty());
                EXPECT_TRUE(events.names.empty());
            }
            EXPECT_LE(interpreter_state.chat_text.size(), 65535u);
        }
    }
}

struct GarbledCase {
    const char* name;
    std::string frame;
    bool forwarded;
};

TEST_F(BadInputTest, garbled_and_lying_fields_are_handled_without_harm) {
    using room::chat_first_raw;
    const std::string bob = room::hex("Bob");
    const std::vector<GarbledCase> cases = {
        {"header length digits not hex",
         "2A021234ZZZZ6174"
         "0110",
         true},
        {"token not hex", frame_2a("ZZZZ0110"), true},
        {"subtype not hex", room::at_frame("7FZ1", room::hex("is no longer in this room.")), true},
        {"odd digit count", room::room_frame("1C3D", "20014"), true},
        {"huge sender count", chat_first_raw("0B00FF" + bob), true},
        {"sender count not hex", chat_first_raw("0B00G1" + bob), true},
        {"huge text count",
         chat_first_raw("0B0003" + bob +
                        "00000000"
                        "0B00FF6869"),
         true},
        {"text count not hex",
         chat_first_raw("0B0003" + bob +
                        "00000000"
                        "0B00ZZ6869"),
         true},
        {"expected length not hex",
         chat_first_raw("0B0003" + bob +
                        "00000000"
                        "20000B00ZZZZ"),
         true},
        {"continued, cut after the length",
         chat_first_raw("0B0003" + bob +
                        "00000000"
                        "20000B00FFFF"),
         true},
        {"middle frame with a huge count", room::room_frame(kChat, "0005FF6869"), false},
        {"middle frame with a count not hex", room::room_frame(kChat, "0005ZZ6869"), false},
        {"last frame with a huge count",
         room::room_frame(kChat,
                          "0006FF6869"
                          "2056"),
         false},
        {"embedded part of huge lengths",
         room::room_frame(kChat,
                          "000602"
                          "6869"
                          "2056"
                          "0000"
                          "0B00"
                          "FFFF"
                          "0000"
                          "FF6869"),
         false},
        {"embedded part with digits not hex",
         room::room_frame(kChat,
                          "000602"
                          "6869"
                          "2056"
                          "0000"
                          "0B00"
                          "ZZZZ"
                          "0000"
                          "ZZ6869"),
         false},
        {"embedded parts that end early",
         room::room_frame(kChat,
                          "000600"
                          "2056"
                          "2056"
                          "20"),
         false},
        {"many empty embedded parts",
         room::room_frame(kChat,
                          [] {
                              std::string s = "000600";
                              for (int i = 0; i < 2000; ++i) s += "2056";
                              return s;
                          }()),
         false},
        {"join with a huge count", room::join_leave_event("0B20FF" + bob), true},
        {"confirmation with a huge count", room::confirmation_raw("0B00FF" + bob), true},
        {"roster frame with lengths not hex", room::room_frame("1C3D", "ZZZZ8CZZ"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_state();
        EXPECT_EQ(from_server(c.frame), c.forwarded);
        EXPECT_TRUE(events.chat_lines.empty());
        EXPECT_TRUE(events.names.empty());
        EXPECT_TRUE(moderation.banned().empty());
        EXPECT_LE(interpreter_state.chat_text.size(), 65535u);
    }
}

TEST_F(BadInputTest, a_relayed_stream_of_garbage_passes_without_harm) {
    // Whole frames of every short length whose payloads start like room traffic.
    std::string chunk;
    const std::string head = "61747FE1" + std::string(room::kStream) + "20012196130000002F53";
    for (std::size_t n = 0; n <= head.size() + 40; n += 2) {
        std::string payload = head.substr(0, std::min(n, head.size()));
        payload.resize(n, 'F');
        chunk += frame_2a(payload);
    }
    reset_state();
    relay.framer_2a().relay_to_client_2a(chunk);
    relay.framer_2a().relay_to_server_2a(chunk);
    EXPECT_TRUE(events.chat_lines.empty());
}

}  // namespace
}  // namespace tovi
