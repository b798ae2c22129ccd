#pragma once

// A RoomInterpreter over real state, a relay on a fake link (so the requests it
// makes reach the link's server side), a recording RoomEvents, and the eject
// outcomes that act on the service's answers.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "moderation/eject_outcomes.h"
#include "protocol/interpreter.h"
#include "protocol/interpreter_state.h"
#include "protocol/requests.h"
#include "relay/relay.h"
#include "room/ban_pause.h"
#include "room/chat_lines.h"
#include "room/moderation_state.h"
#include "room/room_options.h"
#include "room/room_view.h"
#include "support/core_fixture.h"
#include "support/fakes.h"

namespace tovi::test {

struct ChatLine {
    std::string sender, line;
    bool operator==(const ChatLine&) const = default;
    friend void PrintTo(const ChatLine& c, std::ostream* os) {
        *os << "{" << c.sender << ": " << c.line << "}";
    }
};

struct NameEvent {
    std::string hex_name;
    bool joined;  // else left
    bool operator==(const NameEvent&) const = default;
    friend void PrintTo(const NameEvent& e, std::ostream* os) {
        *os << (e.joined ? "join " : "leave ") << e.hex_name;
    }
};

struct PayloadCall {
    std::string payload, stream;
    bool operator==(const PayloadCall&) const = default;
    friend void PrintTo(const PayloadCall& c, std::ostream* os) {
        *os << "(" << c.payload << ", " << c.stream << ")";
    }
};

class RecordingEvents : public RoomEvents {
public:
    void handle_chat_line(const std::string& sender, const std::string& line) override {
        chat_lines.push_back({sender, line});
    }
    void user_joined(std::string_view hex_name, bool complete, bool silent) override {
        names.push_back({std::string(hex_name), true});
        all_complete_and_live = all_complete_and_live && complete && !silent;
    }
    void user_left(std::string_view hex_name) override {
        names.push_back({std::string(hex_name), false});
    }
    void room_entered() override { ++rooms_entered; }
    bool room_payload(std::string_view payload, std::string_view stream) override {
        payloads.push_back({std::string(payload), std::string(stream)});
        return takes_room_payloads;
    }

    std::vector<ChatLine> chat_lines;
    std::vector<NameEvent> names;
    bool all_complete_and_live = true;
    int rooms_entered = 0;
    std::vector<PayloadCall> payloads;
    // Whether the room's payloads are taken as part of the room's description.
    bool takes_room_payloads = false;
};

class ProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        bring_up_2a(relay, link);
        relay.framer_2a().set_interpreter(&interpreter);
        interpreter.set_eject_events(ejects);
        timers.set_tick([this](TimerId id) {
            if (id == TimerId::ban) pause.tick_pause();
            if (id == TimerId::rated) pause.tick_backoff();
        });
    }

    bool from_server(std::string_view frame_hex) {
        return interpreter.interpret_frame(frame_hex, Direction::ServerToClient);
    }
    bool from_client(std::string_view frame_hex) {
        return interpreter.interpret_frame(frame_hex, Direction::ClientToServer);
    }
    // Frames written to the service since the last take, as hex.
    std::vector<std::string> take_to_server() { return take_frames(link, Side::Server); }
    std::vector<std::string> take_to_client() { return take_frames(link, Side::Client); }
    std::vector<std::string> queued() const { return test::queued(chat); }
    // One-second timer ticks on the fake clock.
    void seconds(int n) { timers.advance(1000LL * n); }

    FakeLink link;
    FakeDialogs dialogs;
    Questions questions{dialogs};
    Pumps pumps{dialogs, [this] { questions.pump(); }};
    FakeTimers timers;
    Relay relay{link};
    ModerationState moderation;
    RoomView room;
    RoomOptions options;
    ChatLines chat;
    BanPause pause{timers, chat};
    InterpreterState interpreter_state;
    RoomRequests requests{relay, pause};
    EjectOutcomes ejects{{requests, moderation, chat}};
    RecordingEvents events;
    RoomInterpreter interpreter{
        {interpreter_state, options, pause, moderation, chat, room, requests, events}};
};

}  // namespace tovi::test
