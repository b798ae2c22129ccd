#pragma once

// The guard alone, over the room's state, a chat queue and a history, with an
// outlet that records its ejects and the points it keeps, on the guard's own
// clock: a test reads as lines said in the room and seconds passing.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "guard/guard.h"
#include "room/chat_lines.h"
#include "room/moderation_history.h"
#include "room/moderation_state.h"
#include "support/fakes.h"

namespace tovi::test {

class RecordingOutlet : public GuardOutlet {
public:
    EjectOutcome guard_eject(std::string_view name, const PendingEject& eject, GuardRule) override {
        std::string text = std::string(name) + " " + describe(eject.kind);
        if (eject.kind == EjectKind::time_ban) text.append(" ").append(std::to_string(eject.minutes));
        ejects.push_back(std::move(text));
        return answer;
    }
    void strikes_changed(std::string_view name, int points, std::int64_t last_hit) override {
        if (points == 0) {
            kept.erase(std::string(name));
        } else {
            kept[std::string(name)] = {points, last_hit};
        }
    }

    void guard_stopped() override { ++stopped; }

    EjectOutcome answer = EjectOutcome::sent;
    int stopped = 0;
    std::vector<std::string> ejects;  // "Joe time ban 10"
    struct Kept {
        int points;
        std::int64_t last_hit;
        bool operator==(const Kept&) const = default;
    };
    std::map<std::string, Kept> kept;
};

class GuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.time = "2026-01-01 12:00:00";
        guard.set_outlet(outlet);
        guard.set_events(history);
        change([](GuardSettings& s) { s.enabled = true; });
    }

    void change(const std::function<void(GuardSettings&)>& edit) {
        GuardSettings s = guard.settings();
        edit(s);
        guard.set_settings(s);
    }
    void says(const std::string& name, const std::string& text, int times = 1) {
        for (int i = 0; i < times; ++i) guard.chat_line(name, text);
    }
    // Lines no two of which are alike (as the repeat rule compares them): what a
    // flood of chatter looks like. The last one said.
    std::string floods(const std::string& name, int lines) {
        std::string line;
        for (int i = 0; i < lines; ++i) {
            line = std::string("x").append(std::to_string(++chatter_));
            guard.chat_line(name, line);
        }
        return line;
    }
    void ticks(int seconds) {
        for (int i = 0; i < seconds; ++i) guard.tick_second();
    }
    // The lines said in the room since the last take.
    std::vector<std::string> said() {
        std::vector<std::string> out(chat.lines().begin(), chat.lines().end());
        chat.clear();
        return out;
    }
    std::vector<std::string> ejects() { return std::exchange(outlet.ejects, {}); }
    // The history's rows since the last take: "who | what | target | outcome".
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (std::size_t i = taken_rows_; i < history.rows().size(); ++i) {
            const HistoryRow& r = history.rows()[i];
            out.push_back(r.who + " | " + r.what + " | " + r.target + " | " + r.outcome);
        }
        taken_rows_ = history.rows().size();
        return out;
    }

    FakeClock clock;
    ModerationState state;
    ChatLines chat;
    ModerationHistory history{clock, 1'000'000, 1'000'000'000};
    RecordingOutlet outlet;
    Guard guard{{state, chat}};

private:
    std::size_t taken_rows_ = 0;
    int chatter_ = 0;
};

}  // namespace tovi::test
