#pragma once

// Small fakes of the core's ports: a Link that records what is written to each
// side, timers driven by a fake clock, dialogs with scripted answers, files kept
// in memory, a wall clock that shows what the test sets.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ports/clock.h"
#include "ports/files.h"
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

// The shell's boxes, scripted. By default each box is answered as it opens, from
// the scripts (a Yes/No box with no answer queued gets No, an OK box Ok, an input
// box Cancel, a file dialog Cancel), so a test of what a flow does with an answer
// stays short. With `hold` set a box stays open until the test answers it, and
// the test sends traffic and ticks the clock meanwhile.
//
// It stands in for the shell around the boxes too. A box opens when the broker
// is pumped, after each event: a core test names the pump (the engine's or its
// broker's), and the fake pumps before the test looks at the boxes or answers
// one, and after each answer, as the shell pumps after every event; a test whose
// scripted answers must have been given by a point says so with settle(). In the
// window's tests the window pumps, and answers go through it as its events.
class FakeDialogs : public Dialogs {
public:
    struct Box {
        std::string text, title;
        Icon icon;
        Buttons buttons;
    };

    void open(const Question& question, ReplyFn reply) override;
    void retext(const std::string& text) override;

    // Answers used in order, as the boxes of their kind open.
    std::deque<Answer> answers;
    std::deque<std::string> inputs;
    std::deque<std::optional<std::string>> files;
    bool hold = false;

    void pump_with(std::function<void()> pump) { pump_ = std::move(pump); }
    void answer_through(std::function<void(const std::function<void()>&)> run) {
        run_ = std::move(run);
    }
    // The events so far have ended: the boxes they asked for open (and are
    // answered from the scripts).
    void settle() {
        if (pump_) pump_();
    }

    // The box open now (held, or answered later by the test).
    bool is_open() {
        settle();
        return open_.has_value();
    }
    const Question& open_question() {
        settle();
        return open_->question;
    }
    // Answers the open box: a button; OK with a typed text; a chosen file (none:
    // Cancel); its window closed. Nothing happens when no box is open.
    void answer(Answer button);
    void type(const std::string& text);
    void choose(std::optional<std::string> path);
    void close_window();
    // The open box's way back to the core, for a test that answers it again
    // after it has gone (a stale answer).
    ReplyFn open_reply() {
        settle();
        return open_ ? open_->reply : ReplyFn();
    }

    // What was shown, in order: message boxes, input boxes ("title: prompt"), file
    // dialogs; a test may clear them.
    std::vector<Box>& boxes() {
        settle();
        return boxes_;
    }
    std::vector<std::string>& prompts() {
        settle();
        return prompts_;
    }
    std::vector<FileDialogRequest>& file_requests() {
        settle();
        return file_requests_;
    }
    // Every box opened, of any kind.
    int opened() {
        settle();
        return opened_;
    }

private:
    struct Open {
        Question question;
        ReplyFn reply;
    };
    void reply_with(const Reply& reply);
    Reply scripted(const Question& question);

    std::optional<Open> open_;
    std::vector<Box> boxes_;
    std::vector<std::string> prompts_;
    std::vector<FileDialogRequest> file_requests_;
    int opened_ = 0;
    std::function<void()> pump_;
    std::function<void(const std::function<void()>&)> run_;
};

// Names what a fixture's fake dialogs pump (its engine's broker, or a broker of
// its own): declared after both.
class Pumps {
public:
    Pumps(FakeDialogs& dialogs, std::function<void()> pump) { dialogs.pump_with(std::move(pump)); }
};

// Files in memory, by name. A name in `failing` can be neither read nor saved;
// every save is kept in order. With `pass_to` set, every call goes to those files
// instead (the system's own, for a test of what its disk does).
class FakeFiles : public Files {
public:
    std::optional<std::string> read(const std::string& name) override;
    bool save(const std::string& name, std::string_view bytes) override;

    void pass_to(Files& files) { through_ = &files; }

    std::map<std::string, std::string> stored;
    std::set<std::string> failing;
    std::vector<std::string> saved;  // the names saved, in order
    int reads = 0;

private:
    Files* through_ = nullptr;
};

// A wall clock that shows the time the test sets.
class FakeClock : public Clock {
public:
    std::string now() override { return time; }
    std::string time = "2026-12-30 11:20:05";
};

}  // namespace tovi::test
