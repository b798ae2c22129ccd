#include "support/fakes.h"

#include <algorithm>
#include <limits>

namespace tovi::test {

bool FakeLink::listen(const std::string& address, std::uint16_t port) {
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
    closes.push_back(side);
    (side == Side::Client ? client_connected : server_connected) = false;
}

void FakeTimers::start(TimerId id) {
    if (running_.count(id)) return;
    running_[id] = now_ + timer_timing(id).interval_ms;
}

void FakeTimers::fire(TimerId id) {
    if (!is_running(id)) return;
    const TimerTiming timing = timer_timing(id);
    if (timing.pace == Pace::once) {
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
        for (const auto& [id, at] : running_) {
            if (at <= end && at < due) {
                due = at;
                next = id;
            }
        }
        if (!next) break;
        now_ = due;
        fire(*next);
    }
    now_ = end;
}

Answer FakeDialogs::message_box(const std::string& text, const std::string& title, Icon icon,
                                Buttons buttons) {
    boxes.push_back({text, title, icon, buttons});
    if (answers.empty()) return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

std::string FakeDialogs::input_box(const std::string& prompt, const std::string& title) {
    prompts.push_back(title + ": " + prompt);
    if (inputs.empty()) return {};
    std::string s = inputs.front();
    inputs.pop_front();
    return s;
}

std::optional<std::string> FakeDialogs::open_file(const FileDialogRequest& request) {
    file_requests.push_back(request);
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
}

std::optional<std::string> FakeDialogs::save_file(const FileDialogRequest& request) {
    return open_file(request);
}

}  // namespace tovi::test
