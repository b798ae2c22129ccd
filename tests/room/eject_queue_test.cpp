#include "room/eject_queue.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "policy/limits.h"
#include "room/ban_pause.h"
#include "room/chat_lines.h"
#include "room/moderation_history.h"
#include "room/moderation_state.h"
#include "support/fakes.h"

namespace tovi {
namespace {

using Names = std::vector<std::string>;
using Outcome = EjectQueue::Outcome;

// Writes nothing: records each eject and starts the pause, as the room requests do.
class RecordingSender : public EjectSender {
public:
    explicit RecordingSender(BanPause& pause) : pause_(pause) {}
    void send_eject(std::string_view name, PendingEject eject) override {
        pause_.start();
        sent.push_back(std::string(name) + " (" + describe(eject.kind) + ")");
    }
    Names sent;

private:
    BanPause& pause_;
};

// Keeps each row as "who|what|target|outcome".
class Rows : public ModerationEvents {
public:
    void moderated(const ModerationEvent& e) override {
        rows.push_back(std::string(e.who) + "|" + std::string(e.what) + "|" +
                       std::string(e.target) + "|" + std::string(e.outcome));
    }
    Names rows;
};

class EjectQueueTest : public ::testing::Test {
protected:
    EjectQueueTest() {
        queue.set_events(rows);
        state.set_list(RoomList::autoban, {"*spam"});
        for (const char* name : {"Ann", "Bob", "Cal", "Dee", "Eve", "spammer"})
            state.add_user(name);
    }

    Outcome ask(std::string_view name, EjectKind kind, EjectPriority priority,
                std::string asked_by = "tester") {
        return queue.request_eject(name, {.kind = kind, .asked_by = std::move(asked_by)}, priority);
    }
    // The pause runs to its end, as its timer's ticks end it; then the queue may send.
    void pause_ends() {
        while (pause.paused()) pause.tick_pause();
        queue.send_next();
    }
    Names take_sent() {
        Names out = sender.sent;
        sender.sent.clear();
        return out;
    }

    test::FakeTimers timers;
    ChatLines chat;
    BanPause pause{timers, chat};
    ModerationState state;
    RecordingSender sender{pause};
    Rows rows;
    EjectQueue queue{{pause, state, sender}};
};

TEST_F(EjectQueueTest, sends_at_once_while_nothing_holds_ejects) {
    EXPECT_EQ(ask("Ann", EjectKind::word_ban, EjectPriority::word_ban), Outcome::sent);
    EXPECT_EQ(take_sent(), Names{"Ann (word ban)"});
    EXPECT_TRUE(queue.empty());
    EXPECT_TRUE(rows.rows.empty()) << "the caller reports a request it made";
}

// Whatever order they come in, the names leave by priority and then by arrival,
// one per pause: each eject starts the next pause.
TEST_F(EjectQueueTest, waiting_names_leave_one_per_pause_by_priority_then_arrival) {
    pause.start();
    ask("spammer", EjectKind::auto_ban, EjectPriority::auto_ban);
    ask("Ann", EjectKind::word_ban, EjectPriority::word_ban);
    ask("Bob", EjectKind::kick, EjectPriority::flood);
    ask("Cal", EjectKind::word_ban, EjectPriority::word_ban);
    ask("Dee", EjectKind::ban, EjectPriority::wave);
    ask("Eve", EjectKind::time_ban, EjectPriority::rule);
    EXPECT_EQ(queue.names(), (Names{"Dee", "Bob", "Eve", "Ann", "Cal", "spammer"}));
    EXPECT_TRUE(take_sent().empty());

    const Names order = {"Dee (ban)",      "Bob (kick)",     "Eve (time ban)",
                         "Ann (word ban)", "Cal (word ban)", "spammer (auto-ban)"};
    for (std::size_t i = 0; i < order.size(); ++i) {
        queue.send_next();  // the pause still runs: nothing leaves
        EXPECT_TRUE(take_sent().empty()) << "before the pause's end, turn " << i;
        pause_ends();
        EXPECT_EQ(take_sent(), Names{order[i]}) << "turn " << i;
        EXPECT_TRUE(pause.paused());
        EXPECT_EQ(queue.size(), order.size() - i - 1);
    }
    pause_ends();
    EXPECT_TRUE(take_sent().empty());
    EXPECT_FALSE(pause.paused()) << "with nothing waiting, no eject starts a pause";
    EXPECT_EQ(rows.rows.front(), "tester|eject sent|Dee|waited in the eject queue");
}

TEST_F(EjectQueueTest, the_back_off_holds_them_as_the_pause_does) {
    pause.start_backoff();
    EXPECT_EQ(ask("Ann", EjectKind::word_ban, EjectPriority::word_ban), Outcome::queued);
    queue.send_next();
    EXPECT_TRUE(take_sent().empty());
    pause.end_backoff();
    queue.send_next();
    EXPECT_EQ(take_sent(), Names{"Ann (word ban)"});
}

// A name waits once. Asked again at a higher priority it moves up and takes the new
// kind; at the same or a lower one the first request stands.
TEST_F(EjectQueueTest, a_name_waits_once_and_a_higher_priority_moves_it_up) {
    pause.start();
    ask("Ann", EjectKind::auto_ban, EjectPriority::auto_ban);
    ask("Bob", EjectKind::word_ban, EjectPriority::word_ban);
    EXPECT_EQ(ask("a n n", EjectKind::auto_ban, EjectPriority::auto_ban), Outcome::already_waiting);
    EXPECT_EQ(ask("BOB", EjectKind::auto_ban, EjectPriority::auto_ban), Outcome::already_waiting);
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_EQ(ask("ANN", EjectKind::kick, EjectPriority::flood), Outcome::queued);
    EXPECT_EQ(queue.names(), (Names{"Ann", "Bob"}));
    pause_ends();
    EXPECT_EQ(take_sent(), Names{"Ann (kick)"});
    pause_ends();
    EXPECT_EQ(take_sent(), Names{"Bob (word ban)"});
}

TEST_F(EjectQueueTest, a_name_that_leaves_the_room_waits_no_more) {
    pause.start();
    ask("Ann", EjectKind::word_ban, EjectPriority::word_ban, "word ban");
    ask("Bob", EjectKind::word_ban, EjectPriority::word_ban, "word ban");
    queue.user_left("ANN");
    queue.user_left("Stranger");  // not waiting: nothing happens
    EXPECT_FALSE(queue.waiting("Ann"));
    EXPECT_EQ(rows.rows, Names{"word ban|eject dropped|Ann|left the room"});
    pause_ends();
    EXPECT_EQ(take_sent(), Names{"Bob (word ban)"});
}

// When its turn comes, a name is ejected only if it still should be; the first
// that should leaves in that same turn.
struct Unwanted {
    const char* why;
    EjectKind kind;
    std::function<void(ModerationState&)> change;
    const char* row;
    bool next_leaves = true;  // the next waiting name is still in the room
};

void PrintTo(const Unwanted& u, std::ostream* os) { *os << u.why; }

class EjectQueueUnwanted : public EjectQueueTest, public ::testing::WithParamInterface<Unwanted> {};

TEST_P(EjectQueueUnwanted, is_dropped_at_its_turn_and_the_next_leaves) {
    const Unwanted& u = GetParam();
    pause.start();
    ask("spammer", u.kind, EjectPriority::word_ban);
    ask("Bob", EjectKind::kick, EjectPriority::auto_ban);
    u.change(state);
    pause_ends();
    EXPECT_EQ(rows.rows.at(0), std::string("tester|eject dropped|spammer|") + u.row);
    EXPECT_EQ(take_sent(), u.next_leaves ? Names{"Bob (kick)"} : Names{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EjectQueueUnwanted,
    ::testing::Values(
        Unwanted{"left_unseen", EjectKind::word_ban,
                 [](ModerationState& s) { s.remove_user("spammer"); }, "no longer in the room"},
        Unwanted{"room_read_again", EjectKind::auto_ban,
                 [](ModerationState& s) { s.clear_room_lists(); }, "no longer in the room", false},
        Unwanted{"immune_since", EjectKind::word_ban,
                 [](ModerationState& s) { s.append_entry(RoomList::imm, "Spammer"); }, "immune"},
        Unwanted{"auto_ban_switched_off", EjectKind::auto_ban,
                 [](ModerationState& s) { s.set_switch(Switch::autoban, true); },
                 "auto-ban disabled"},
        Unwanted{"auto_ban_entry_removed", EjectKind::auto_ban,
                 [](ModerationState& s) { s.set_list(RoomList::autoban, {}); },
                 "no longer on auto ban"},
        Unwanted{"word_ban_switched_off", EjectKind::word_ban,
                 [](ModerationState& s) { s.set_switch(Switch::wordban, true); },
                 "word ban disabled"}),
    [](const auto& info) { return std::string(info.param.why); });

TEST_F(EjectQueueTest, with_the_engine_disabled_nobody_waiting_is_ejected) {
    pause.start();
    ask("Ann", EjectKind::word_ban, EjectPriority::word_ban);
    ask("Bob", EjectKind::kick, EjectPriority::flood);
    state.set_engine_enabled(false);
    pause_ends();
    EXPECT_TRUE(take_sent().empty());
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(rows.rows, (Names{"tester|eject dropped|Bob|Tovi was disabled",
                                "tester|eject dropped|Ann|Tovi was disabled"}));
}

// Off, the queue is what there was before it: an eject held by the pause is let
// go, and turning it off lets go of those waiting.
TEST_F(EjectQueueTest, off_it_lets_held_ejects_go_and_sends_the_others) {
    pause.start();
    ask("Ann", EjectKind::word_ban, EjectPriority::word_ban);
    queue.set_enabled(false);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(rows.rows, Names{"tester|eject dropped|Ann|the eject queue was turned off"});
    EXPECT_FALSE(queue.accepts());
    EXPECT_EQ(ask("Bob", EjectKind::word_ban, EjectPriority::word_ban), Outcome::let_go);
    EXPECT_TRUE(queue.empty());
    pause_ends();
    EXPECT_TRUE(take_sent().empty());
    EXPECT_TRUE(queue.accepts());
    EXPECT_EQ(ask("Bob", EjectKind::word_ban, EjectPriority::word_ban), Outcome::sent);
    EXPECT_EQ(take_sent(), Names{"Bob (word ban)"});
}

TEST_F(EjectQueueTest, a_name_that_cannot_be_sent_is_not_kept) {
    pause.start();
    for (const std::string& name : {std::string(" "), std::string(), std::string(256, 'x')}) {
        EXPECT_EQ(ask(name, EjectKind::word_ban, EjectPriority::word_ban), Outcome::unsendable)
            << name.size();
    }
    EXPECT_TRUE(queue.empty());
    state.add_user(std::string(255, 'x'));
    EXPECT_EQ(ask(std::string(255, 'x'), EjectKind::word_ban, EjectPriority::word_ban),
              Outcome::queued);
}

// Full, the queue keeps the ejects that go first: a higher priority takes the place
// of the newest of the lowest; the same or a lower one is refused. Both are counted.
TEST_F(EjectQueueTest, full_it_keeps_the_ejects_that_go_first) {
    pause.start();
    for (std::size_t i = 0; i < limits::kMaxQueuedEjects; ++i) {
        const std::string name = "name " + std::to_string(i);
        state.add_user(name);
        const auto priority = i % 2 ? EjectPriority::auto_ban : EjectPriority::word_ban;
        ASSERT_EQ(ask(name, EjectKind::kick, priority), Outcome::queued);
    }
    const std::string newest_auto_ban = "name " + std::to_string(limits::kMaxQueuedEjects - 1);
    state.add_user("late");
    EXPECT_EQ(ask("late", EjectKind::kick, EjectPriority::auto_ban), Outcome::refused);
    EXPECT_EQ(ask("late", EjectKind::kick, EjectPriority::word_ban), Outcome::queued);
    EXPECT_EQ(queue.size(), limits::kMaxQueuedEjects);
    EXPECT_FALSE(queue.waiting(newest_auto_ban));
    EXPECT_TRUE(queue.waiting("late"));
    EXPECT_EQ(queue.dropped(), 2u);
    EXPECT_EQ(rows.rows,
              Names{"tester|eject dropped|" + newest_auto_ban + "|the eject queue was full"});
    // The auto-bans make room first, then the newest word ban.
    for (std::size_t i = 0; i + 1 < limits::kMaxQueuedEjects / 2; ++i) {
        const std::string name = "wave " + std::to_string(i);
        state.add_user(name);
        ASSERT_EQ(ask(name, EjectKind::ban, EjectPriority::wave), Outcome::queued) << i;
    }
    state.add_user("one more");
    EXPECT_EQ(ask("one more", EjectKind::ban, EjectPriority::wave), Outcome::queued);
    EXPECT_TRUE(queue.waiting("name 0"));
    EXPECT_FALSE(queue.waiting("late")) << "the newest word ban made room";
    EXPECT_TRUE(queue.waiting("name 254"));
    EXPECT_EQ(queue.size(), limits::kMaxQueuedEjects);
}

TEST_F(EjectQueueTest, a_new_connection_empties_it) {
    pause.start();
    ask("Ann", EjectKind::word_ban, EjectPriority::word_ban);
    queue.clear();
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(rows.rows, Names{"tester|eject dropped|Ann|a new client connection"});
    pause_ends();
    EXPECT_TRUE(take_sent().empty());
}

}  // namespace
}  // namespace tovi
