/*
 * Stands in for the network, disk, timers and dialog boxes, so a test can drive the core in one
 * thread and then look at what it did. The link and the files record calls and answer from fields
 * the test sets. Timers move only when the test advances or fires them, and hand each tick to the
 * callback given to set_tick. Dialogs record each question, then answer it from the scripts or
 * hold it until the test replies; both ways end in reply_with.
 */
#include "support/fakes.h"

#include <algorithm>
#include <limits>

#include "policy/timer_timing.h"

namespace tovi::test {

bool FakeLink::listen(const std::string& address, std::uint16_t port) {
    // Recorded before the failure check, so a refused attempt is listed too.
    listens.push_back({address, port});
    if (fail_listen) return false;
    listening = true;
    return true;
}

void FakeLink::write(Side side, std::string_view bytes) {
    if (!is_connected(side)) return;  // a write to a closed side is lost
    received(side).append(bytes);
    writes(side).emplace_back(bytes);
}

void FakeLink::close(Side side) {
    // Recorded even when the side is already closed.
    closes.push_back(side);
    (side == Side::Client ? client_connected : server_connected) = false;
}

std::optional<std::string> FakeFiles::read(const std::string& name) {
    // Counted before anything else, so reads passed through, failed or finding no file count as
    // well.
    ++reads;
    if (through_) return through_->read(name);
    if (failing.count(name)) return std::nullopt;
    const auto it = stored.find(name);
    if (it == stored.end()) return std::nullopt;
    return it->second;
}

bool FakeFiles::save(const std::string& name, std::string_view bytes) {
    // A save passed through leaves `stored` and `saved` untouched.
    if (through_) return through_->save(name, bytes);
    if (failing.count(name)) return false;
    stored[name] = std::string(bytes);
    saved.push_back(name);
    return true;
}

void FakeTimers::start(TimerId id) {
    // Starting a running timer keeps its due time: with a 600 ms interval, a second start at 400
    // still leaves it due at 600.
    if (running_.count(id)) return;
    running_[id] = now_ + timer_timing(id).interval_ms;
}

void FakeTimers::fire(TimerId id) {
    if (!is_running(id)) return;
    const TimerTiming timing = timer_timing(id);
    if (timing.pace == Pace::once) {
        // Erased or rescheduled before the tick runs, so the tick can start a one-shot timer again
        // or stop a repeating one and have that last.
        running_.erase(id);
    } else {
        running_[id] = now_ + timing.interval_ms;
    }
    if (tick_) tick_(id);
}

void FakeTimers::advance(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    for (;;) {
        // The earliest due timer, in TimerId order among equals.
        std::optional<TimerId> next;
        std::int64_t due = std::numeric_limits<std::int64_t>::max();
        // Searched afresh after each tick, since a tick may start or stop timers. A 600 ms
        // repeating timer started at 0 and advanced by 1300 fires at 600 and 1200, and is next due
        // at 1800.
        for (const auto& [id, at] : running_) {
            if (at <= end && at < due) {
                due = at;
                next = id;
            }
        }
        if (!next) break;
        // The clock stands at the due time during the tick, so a timer started there counts from
        // it and not from `end`.
        now_ = due;
        fire(*next);
    }
    now_ = end;
}

void FakeDialogs::open(const Question& question, ReplyFn reply) {
    ++opened_;
    switch (question.kind) {
        case Question::Kind::message:
            boxes_.push_back({question.text, question.title, question.icon, question.buttons});
            break;
        case Question::Kind::input:
            prompts_.push_back(question.title + ": " + question.text);
            break;
        case Question::Kind::open_file:
        case Question::Kind::save_file:
            file_requests_.push_back(question.file);
            break;
    }
    // Set before any scripted reply, because reply_with takes the reply function from here.
    open_ = Open{question, std::move(reply)};
    if (!hold) reply_with(scripted(question));
}

void FakeDialogs::retext(const std::string& text) {
    if (!open_) return;
    open_->question.text = text;
    // The last recorded box is the open one, unless the test has cleared the list.
    if (open_->question.kind == Question::Kind::message && !boxes_.empty())
        boxes_.back().text = text;
}

Reply FakeDialogs::scripted(const Question& question) {
    switch (question.kind) {
        case Question::Kind::message: {
            // An OK box takes nothing from `answers`, so a queued Yes waits for the next box with
            // a choice.
            if (question.buttons == Buttons::Ok) return {Answer::Ok, std::nullopt};
            if (answers.empty()) return {Answer::No, std::nullopt};
            const Answer a = answers.front();
            answers.pop_front();
            return {a, std::nullopt};
        }
        case Question::Kind::input: {
            if (inputs.empty()) return {};
            std::string typed = std::move(inputs.front());
            inputs.pop_front();
            return {Answer::Ok, std::move(typed)};
        }
        case Question::Kind::open_file:
        case Question::Kind::save_file: {
            if (files.empty()) return {};
            auto chosen = std::move(files.front());
            files.pop_front();
            // A queued empty path is a scripted Cancel, and is used up like a chosen file.
            if (!chosen) return {};
            return {Answer::Ok, std::move(chosen)};
        }
    }
    return {};
}

void FakeDialogs::reply_with(const Reply& reply) {
    // Pumped first, so a box that earlier events asked for is open before the check below.
    settle();
    if (!open_) return;
    // The box is gone before its answer is handled: the answer may open the next.
    const ReplyFn fn = std::move(open_->reply);
    open_.reset();
    if (run_) {
        // Both are captured by copy, so the runner may call this after reply_with has returned.
        // Pumping is left to the runner.
        run_([fn, reply] { fn(reply); });
        return;
    }
    // An event of its own, which the shell pumps after.
    fn(reply);
    settle();
}

void FakeDialogs::answer(Answer button) { reply_with({button, std::nullopt}); }

void FakeDialogs::type(const std::string& text) { reply_with({Answer::Ok, text}); }

void FakeDialogs::choose(std::optional<std::string> path) {
    if (!path) {
        reply_with({});
        return;
    }
    reply_with({Answer::Ok, std::move(path)});
}

void FakeDialogs::close_window() { reply_with({}); }

}  // namespace tovi::test
