#pragma once

// Small fakes of the core's ports: a Link that records what is written to each
// side, timers driven by a fake clock, dialogs with scripted answers.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ports/ports.h"

namespace tovi::test {

class FakeLink : public Link {
public:
    struct Listen {
        std::string address;
        std::uint16_t port;
    };

    bool listen(const std::string& address, std::uint16_t port) override;
    void stop_listening() override { listening = false; }
    void accept_client() override {
        client_connected = true;
        ++accepted;
    }
    void connect_upstream(const std::string& host, std::uint16_t port) override {
        upstream_host = host;
        upstream_port = port;
        ++connects;
    }
    void write(Side side, std::string_view bytes) override;
    void close(Side side) override;
    bool is_connected(Side side) const override {
        return side == Side::Client ? client_connected : server_connected;
    }
    std::size_t backlog(Side side) const override { return unsent[side_index(side)]; }
    std::string local_host_name() const override { return "testhost"; }
    std::string local_address() const override { return "10.0.0.7"; }

    // What each side received, as one byte stream, and as the separate writes.
    std::string& received(Side side) { return received_[side_index(side)]; }
    std::vector<std::string>& writes(Side side) { return writes_[side_index(side)]; }
    void clear_received() {
        received_ = {};
        writes_ = {};
    }

    // What backlog() reports, by side: a peer that is not reading.
    std::array<std::size_t, 2> unsent{};
    bool fail_listen = false;
    bool listening = false;
    bool client_connected = false;
    bool server_connected = false;
    int accepted = 0;
    int connects = 0;
    std::string upstream_host;
    std::uint16_t upstream_port = 0;
    std::vector<Listen> listens;
    std::vector<Side> closes;

private:
    std::array<std::string, 2> received_;
    std::array<std::vector<std::string>, 2> writes_;
};

// Timers on a fake clock: advance(ms) fires every due tick in time order.
class FakeTimers : public Timers {
public:
    using TickFn = std::function<void(TimerId)>;

    void start(TimerId id) override;
    void stop(TimerId id) override { running_.erase(id); }
    bool is_running(TimerId id) const override { return running_.count(id) != 0; }

    void set_tick(TickFn fn) { tick_ = std::move(fn); }
    // Advances the clock, firing each due tick (at most one per timer per instant).
    void advance(std::int64_t ms);
    // Fires the one-shot timers that are due at once (the 1-2 ms deferrals).
    void run_deferred() { advance(2); }
    // Fires one tick of a timer now, if it is running.
    void fire(TimerId id);
    std::int64_t now() const { return now_; }

private:
    std::int64_t now_ = 0;
    std::map<TimerId, std::int64_t> running_;  // timer -> next due time
    TickFn tick_;
};

class FakeDialogs : public Dialogs {
public:
    struct Box {
        std::string text, title;
        Icon icon;
        Buttons buttons;
    };

    Answer message_box(const std::string& text, const std::string& title, Icon icon,
                       Buttons buttons) override;
    std::string input_box(const std::string& prompt, const std::string& title) override;
    std::optional<std::string> open_file(const FileDialogRequest& request) override;
    std::optional<std::string> save_file(const FileDialogRequest& request) override;

    // Answers used in order; a Yes/No box with no answer queued gets No, an OK box Ok.
    std::deque<Answer> answers;
    std::deque<std::string> inputs;
    std::deque<std::optional<std::string>> files;

    std::vector<Box> boxes;
    std::vector<std::string> prompts;
    std::vector<FileDialogRequest> file_requests;
};

}  // namespace tovi::test
