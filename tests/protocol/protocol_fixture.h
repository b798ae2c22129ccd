#pragma once

// A RoomProtocol over real state, a relay on a fake link (so the requests it
// makes reach the link's server side) and a recording RoomEvents.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "enforcement/chat_output.h"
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

struct ParserCall {
    std::string entry;  // "people", "sections", "ejected"
    std::string hex, stream;
    bool operator==(const ParserCall&) const = default;
    friend void PrintTo(const ParserCall& c, std::ostream* os) {
        *os << c.entry << "(" << c.hex << ", " << c.stream << ")";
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
    bool roster_section_flag() const override { return section_flag; }
    bool roster_banned_list_flag() const override { return banned_list_flag; }
    void roster_room_entered() override {
        ++room_entered;
        section_flag = banned_list_flag = false;
    }
    void roster_room_form() override { ++room_form; }
    std::size_t find_first_item(std::string_view hex) const override {
        std::size_t best = 0;
        for (std::string_view mark : {"0B0C", "8C", "2B"}) {
            const std::size_t at = hex.find(mark);
            if (at != std::string_view::npos && (best == 0 || at + 1 < best)) best = at + 1;
        }
        return best;
    }
    void parse_people_list(std::string_view hex, std::string_view stream) override {
        calls.push_back({"people", std::string(hex), std::string(stream)});
        if (on_people) on_people(hex);
    }
    void parse_room_sections(std::string_view hex, std::string_view stream) override {
        calls.push_back({"sections", std::string(hex), std::string(stream)});
        if (on_sections) on_sections(hex);
    }
    void parse_ejected_list(std::string_view hex, std::string_view stream) override {
        calls.push_back({"ejected", std::string(hex), std::string(stream)});
    }

    std::vector<ChatLine> chat_lines;
    std::vector<NameEvent> names;
    bool all_complete_and_live = true;
    std::vector<ParserCall> calls;
    bool section_flag = false;
    bool banned_list_flag = false;
    int room_entered = 0;
    int room_form = 0;
    // What the parser does with a call, where a test needs it to change its flags
    // or the interpreter's state.
    std::function<void(std::string_view)> on_people;
    std::function<void(std::string_view)> on_sections;
};

class ProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        bring_up_2a(relay, link);
        relay.framer_2a().set_interpreter(&protocol);
        timers.set_tick([this](TimerId id) {
            if (id == TimerId::ban) protocol.tick_ban();
            if (id == TimerId::rated) protocol.tick_rated();
        });
    }

    bool from_server(std::string_view frame_hex) {
        return protocol.interpret_frame(frame_hex, Direction::ServerToClient);
    }
    bool from_client(std::string_view frame_hex) {
        return protocol.interpret_frame(frame_hex, Direction::ClientToServer);
    }
    // Frames written to the service since the last take, as hex.
    std::vector<std::string> take_to_server() {
        auto frames = split_frames_hex(link.received(Side::Server));
        link.received(Side::Server).clear();
        return frames;
    }
    std::vector<std::string> take_to_client() {
        auto frames = split_frames_hex(link.received(Side::Client));
        link.received(Side::Client).clear();
        return frames;
    }
    std::vector<std::string> queued() const {
        return {chat.lst_chatsend.begin(), chat.lst_chatsend.end()};
    }
    // One-second timer ticks on the fake clock.
    void seconds(int n) { timers.advance(1000LL * n); }

    FakeLink link;
    FakeDialogs dialogs;
    FakeTimers timers;
    Relay relay{link, dialogs};
    ModerationState moderation;
    RoomView room;
    RoomOptions options;
    BanPause pause;
    InterpreterState state;
    ChatStyle style;
    ChatLines chat;
    RoomRequests requests{relay, pause, state, timers};
    RecordingEvents events;
    RoomProtocol protocol{
        {state, options, pause, moderation, chat, room, requests, timers, events}};
};

}  // namespace tovi::test
