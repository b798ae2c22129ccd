#pragma once

// The roster parser and the join and leave handling in the whole core over fake
// ports, so that every request the handlers make shows up as a frame to the service.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/core_fixture.h"
#include "support/fakes.h"
#include "support/engine_probe.h"

using tovi::test::probe;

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

// The Engine over fakes with a client connected and speaking 2A, not started (no
// paced chat and no ban check run on their own), its parts named for the tests.
class EnforcementRig : public ::testing::Test {
protected:
    EnforcementRig() {
        timers.set_tick([this](TimerId id) { engine.tick(id); });
        bring_up_2a(relay, link);
    }

    // Frames written to the service since the last take, as hex, and their payloads
    // (the relay numbers the frames it writes, so a test compares what they carry).
    std::vector<std::string> take_to_server() { return take_frames(link, Side::Server); }
    std::vector<std::string> take_payloads() { return payloads_of(take_to_server()); }
    static std::string payload_of(const std::optional<std::string>& frame) {
        return frame ? frame->substr(12) : std::string("(none)");
    }
    static std::string eject_of(std::string_view name) { return payload_of(eject_frame(name)); }
    static std::string unban_of(std::string_view name) { return payload_of(unban_frame(name)); }

    // Starts reading the people list, as the capture does when it has cut the roster text.
    void start_listing() { roster.read_people_list("", ""); }

    std::vector<std::string> users() const { return state.users(); }
    std::vector<std::string> queued() const { return test::queued(chat); }

    WatchedLink link;
    FakeTimers timers;
    FakeDialogs dialogs;
    test::FakeFiles files;
    test::FakeClock clock;
    Engine engine{link, timers, dialogs, files, clock};
    Pumps pumps{dialogs, [this] { engine.pump_boxes(); }};
    Relay& relay = probe(engine).relay();
    ModerationState& state = probe(engine).state();
    RoomView& room = probe(engine).room();
    RoomOptions& options = probe(engine).options();
    ChatLines& chat = probe(engine).chat();
    BanPause& pause = probe(engine).pause();
    RoomRequests& requests = probe(engine).requests();
    EjectQueue& ejects = probe(engine).eject_queue();
    JoinLeave& joins = probe(engine).joins();
    Roster& roster = probe(engine).roster();
};

}  // namespace tovi::test
