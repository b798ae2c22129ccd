/*
 * Brings the engine and its fake link to a connected state, then turns the recorded traffic back
 * into what tests compare: frames, queued lines and chat text. take_frames and take_queued empty
 * what they read, so a second call returns only what came in between.
 */
#include "support/core_fixture.h"

#include "support/frames.h"
#include "support/engine_probe.h"
#include "support/fake_history_store.h"

using tovi::test::probe;

namespace tovi::test {

void bring_up_2a(Relay& relay, FakeLink& link) {
    link.client_connected = true;
    relay.on_connection_request();
    link.server_connected = true;
    relay.on_connected();
    relay.on_data(Side::Client, bytes_from_hex(frame_2a("0000")));
    // Drops what the bring-up sent, so that a test starts with nothing received.
    link.clear_received();
}

void FakeCore::start_in_2a(FakeHistoryStore* store, bool answered) {
    timers.set_tick([this](TimerId id) { engine.tick(id); });
    if (store) engine.set_history_store(store);
    engine.start({"Arial", "Tahoma"});
    // The store is set before the start and delivers after it; with answered false the delivery is
    // left to the test.
    if (store && answered) store->deliver();
    bring_up_2a(probe(engine).relay(), link);
}

std::vector<std::string> take_frames(FakeLink& link, Side side) {
    auto frames = split_frames_hex(link.received(side));
    link.received(side).clear();
    return frames;
}

std::vector<std::string> queued(const ChatLines& chat) {
    return {chat.lines().begin(), chat.lines().end()};
}

std::vector<std::string> take_queued(ChatLines& chat) {
    std::vector<std::string> lines = queued(chat);
    chat.clear();
    return lines;
}

std::vector<std::string> chat_lines_of(const std::vector<std::string>& frames) {
    // Payload offsets (in hex digits from the frame start) of the length byte of
    // each chat frame form, told apart by their prefixes.
    std::vector<std::string> lines;
    std::string current;
    for (const std::string& f : frames) {
        // Drops the first 12 hex digits, which are 6 bytes; the prefixes and `at` count from what
        // remains.
        const std::string_view payload = std::string_view(f).substr(12);
        std::size_t at;
        bool last;
        if (payload.starts_with("41450B08")) {
            at = 60;
            last = true;
        } else if (payload.starts_with("414503E10001")) {
            at = 70;
            last = false;
        } else if (payload.starts_with("414503E10005") || payload.starts_with("414503E10006")) {
            at = 12;
            last = payload.ends_with("011D00000200");
        } else {
            continue;  // not a chat frame
        }
        // The length counts bytes, two hex digits each: 0A takes the next 20 digits. An unreadable
        // length counts as 0 and adds no text.
        const auto n = hex_number(payload.substr(at, 2)).value_or(0);
        current += bytes_from_hex(payload.substr(at + 2, 2 * n));
        if (last) {
            lines.push_back(current);
            current.clear();
        }
    }
    return lines;
}

std::vector<std::string> EngineFixture::take_said() {
    std::vector<std::string> said;
    const std::string prefix = engine.chat_output().wrap("");
    // Cuts off 7 characters, the length of the closing font tag, to leave the opening part; a line
    // without both ends is returned unstripped.
    const std::string open = prefix.substr(0, prefix.size() - 7);
    for (std::string line : chat_lines_of(take_to_server())) {
        if (line.starts_with(open) && line.ends_with("</font>")) {
            line = line.substr(open.size(), line.size() - open.size() - 7);
        }
        said.push_back(line);
    }
    return said;
}

}  // namespace tovi::test
