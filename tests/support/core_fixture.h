#pragma once

// A whole core over fake ports, with a client connected and speaking 2A, so a
// test reads as room traffic: frames from the service, frames to each side.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "support/fakes.h"
#include "support/frames.h"

namespace tovi::test {

// The frames written to one side since the last take, as hex.
std::vector<std::string> take_frames(FakeLink& link, Side side);

// The lines waiting in the chat queue, oldest first; the take empties it as its
// "Clear" does.
std::vector<std::string> queued(const ChatLines& chat);
std::vector<std::string> take_queued(ChatLines& chat);

// Takes a relay through accept, upstream connect and a first 2A client chunk,
// then forgets what that wrote.
void bring_up_2a(Relay& relay, FakeLink& link);

class FakeHistoryStore;

// The ports' fakes and the whole core over them, its boxes pumped as the shell
// pumps them after each event.
struct FakeCore {
    // Started as the window's load starts it, over a history store (none: in
    // memory only) whose answers to the start come at once unless `answered` is
    // false, then a client connected and speaking 2A.
    void start_in_2a(FakeHistoryStore* store = nullptr, bool answered = true);

    FakeLink link;
    FakeTimers timers;
    FakeDialogs dialogs;
    FakeFiles files;
    FakeClock clock;
    Engine engine{link, timers, dialogs, files, clock};
    Pumps pumps{dialogs, [this] { engine.pump_boxes(); }};
};

class EngineFixture : public ::testing::Test, protected FakeCore {
protected:
    void SetUp() override { start_in_2a(); }

    // A chunk from the service or the client, as hex (one or more frames).
    void from_server(std::string_view hex) { engine.on_data(Side::Server, bytes_from_hex(hex)); }
    void from_client(std::string_view hex) { engine.on_data(Side::Client, bytes_from_hex(hex)); }
    // Frames written to each side since the last take, as hex.
    std::vector<std::string> take_to_server() { return take_frames(link, Side::Server); }
    std::vector<std::string> take_to_client() { return take_frames(link, Side::Client); }
    // Runs the timers for the given time (the chat queue says a line each 600 ms).
    void advance(std::int64_t ms) { timers.advance(ms); }
    // The chat lines said to the service since the last take, unwrapped.
    std::vector<std::string> take_said();
};

// The text of the chat frames of one or more said lines, markup included: the
// pieces of consecutive chat frames joined.
std::vector<std::string> chat_lines_of(const std::vector<std::string>& frames_hex);

}  // namespace tovi::test
