#pragma once

// The roster parser and the join and leave handling over the real moderation
// state, chat queue, room view and request builders, with a relay over a fake
// link so that every request the handlers make shows up as a frame to the service.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "enforcement/join_leave.h"
#include "enforcement/roster.h"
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

namespace tovi {
inline void PrintTo(const BannedName& b, std::ostream* os) {
    *os << '"' << b.name << "\" tag \"" << describe(b.tag) << '"';
}
}  // namespace tovi

namespace tovi::test {

// A fake link that also tells when something is written.
class WatchedLink : public FakeLink {
public:
    void write(Side side, std::string_view bytes) override {
        FakeLink::write(side, bytes);
        if (on_write) on_write(side);
    }
    std::function<void(Side)> on_write;
};

class EnforcementRig : public ::testing::Test, public JoinSink {
protected:
    EnforcementRig() {
        bring_up_2a(relay, link);
        // The one-shot timers are stopped before their tick, as the engine does.
        timers.set_tick([this](TimerId id) {
            switch (id) {
                case TimerId::autoban:
                    timers.stop(id);
                    joins.tick_autoban();
                    break;
                case TimerId::autoowner:
                    timers.stop(id);
                    joins.tick_autoowner();
                    break;
                case TimerId::ban_check:
                    joins.tick_ban_check();
                    break;
                default:
                    break;
            }
        });
    }

    void user_joined(std::string_view hex_name, bool complete, bool silent) override {
        joins.user_joined(hex_name, complete, silent);
    }

    // The payloads of the frames written to the service since the last take.
    std::vector<std::string> take_to_server() {
        std::vector<std::string> payloads;
        for (const std::string& frame : split_frames_hex(link.received(Side::Server))) {
            payloads.push_back(frame.substr(12));
        }
        link.received(Side::Server).clear();
        return payloads;
    }
    static std::string payload_of(const std::optional<std::string>& frame) {
        return frame ? frame->substr(12) : std::string("(none)");
    }
    static std::string eject_of(std::string_view name) { return payload_of(eject_frame(name)); }
    static std::string unban_of(std::string_view name) { return payload_of(unban_frame(name)); }

    // Starts reading the people list, as the interpreter does when it has cut the roster text.
    void start_listing() {
        roster.listing = true;
        roster.captured_text = "61747FE1";
    }

    std::vector<std::string> users() const { return state.lst_users; }
    std::vector<std::string> queued() const {
        return {chat.lst_chatsend.begin(), chat.lst_chatsend.end()};
    }

    WatchedLink link;
    FakeTimers timers;
    FakeDialogs dialogs;
    Questions questions{dialogs};
    Relay relay{link, questions};
    ModerationState state;
    RoomView room;
    RoomOptions options;
    ChatLines chat;
    BanPause pause{timers, chat};
    InterpreterState interpreter;
    RoomRequests requests{relay, pause};
    JoinLeave joins{{state, chat, requests, pause, options, room, timers}};
    Roster roster{{state, chat, room, questions, *this}};
};

}  // namespace tovi::test
