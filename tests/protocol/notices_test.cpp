#include <gtest/gtest.h>

#include <optional>

#include "operator/captions.h"
#include "policy/limits.h"
#include "protocol/protocol_fixture.h"
#include "room/kept_text.h"
#include "support/room_frames.h"

namespace tovi {
namespace {

namespace room = test::room;
using room::NameForm;
using Lines = std::vector<std::string>;
using Banned = std::vector<BannedName>;

constexpr const char* kRateLine =
    "Rate limit hit, previous kick or ban failed, Tovi will now be disabled for 25mins.";
constexpr const char* kBackOn = "25mins passed, Tovi now re-enabled";

class NoticesTest : public test::ProtocolTest {
protected:
    // The frames written to the service, with the sequence field blanked.
    std::vector<std::string> requests_sent() {
        auto frames = take_to_server();
        for (auto& f : frames) f.replace(4, 4, "XXXX");
        return frames;
    }
    static std::string join_request() {
        std::string frame = *join_room_frame("blah");
        frame.replace(4, 4, "XXXX");
        return frame;
    }
};

TEST_F(NoticesTest, a_full_room_is_tried_again_only_when_asked_and_the_notice_dropped) {
    for (const bool bust : {false, true}) {
        SCOPED_TRACE(bust);
        options.set(RoomOption::bust_full, bust);
        EXPECT_FALSE(from_server(room::room_full()));
        EXPECT_EQ(requests_sent(), bust ? Lines{join_request()} : Lines{});
        EXPECT_FALSE(pause.backing_off());
        EXPECT_TRUE(queued().empty());
    }
}

// A service that answers every join with the same notice and reads nothing: one
// join is in flight at most, and the next answer waits until the system has taken it.
TEST_F(NoticesTest, a_repeated_notice_is_answered_by_one_join_until_that_join_is_sent) {
    options.set(RoomOption::bust_full, true);
    options.set(RoomOption::close_join, true);
    for (const std::string& notice : {room::room_full(), room::room_closed()}) {
        SCOPED_TRACE(notice);
        link.unsent[side_index(Side::Server)] = 100;  // the join is still waiting
        from_server(notice);
        from_server(notice);
        from_server(notice);
        EXPECT_EQ(requests_sent(), Lines{join_request()});
        link.unsent[side_index(Side::Server)] = 0;  // taken by the system
        from_server(notice);
        EXPECT_EQ(requests_sent(), Lines{join_request()});
        from_server(notice);
        EXPECT_EQ(requests_sent(), Lines{join_request()});
    }
}

TEST_F(NoticesTest, the_rate_notice_starts_the_back_off) {
    pause.start_backoff();  // an earlier back-off, ended by a new client with its count kept
    for (int i = 0; i < 77; ++i) pause.tick_backoff();
    pause.end_backoff();
    ASSERT_EQ(pause.backoff_seconds(), 77);
    EXPECT_FALSE(from_server(room::rate_limit()));
    EXPECT_TRUE(pause.backing_off());
    EXPECT_EQ(pause.backoff_seconds(), 0);
    EXPECT_TRUE(timers.is_running(TimerId::rated));
    EXPECT_EQ(queued(), Lines{kRateLine});
    EXPECT_TRUE(requests_sent().empty());
}

TEST_F(NoticesTest, a_rate_notice_with_the_room_full_text_is_only_a_full_room) {
    options.set(RoomOption::bust_full, true);
    EXPECT_FALSE(from_server(room::rate_limit_and_room_full()));
    EXPECT_FALSE(pause.backing_off());
    EXPECT_FALSE(timers.is_running(TimerId::rated));
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(requests_sent(), Lines{join_request()});
}

TEST_F(NoticesTest, the_back_off_ends_after_exactly_1500_ticks_with_one_line) {
    ASSERT_FALSE(from_server(room::rate_limit()));
    chat.clear();
    seconds(1499);
    EXPECT_TRUE(pause.backing_off());
    EXPECT_EQ(pause.backoff_seconds(), 1499);
    EXPECT_TRUE(queued().empty());
    seconds(1);
    EXPECT_FALSE(pause.backing_off());
    EXPECT_EQ(pause.backoff_seconds(), 0);
    EXPECT_FALSE(timers.is_running(TimerId::rated));
    EXPECT_EQ(queued(), Lines{kBackOn});
    seconds(3000);
    EXPECT_EQ(queued(), Lines{kBackOn});
}

TEST_F(NoticesTest, a_second_rate_notice_counts_the_back_off_again_from_nothing) {
    ASSERT_FALSE(from_server(room::rate_limit()));
    seconds(1000);
    ASSERT_FALSE(from_server(room::rate_limit()));
    seconds(1499);
    EXPECT_TRUE(pause.backing_off());
    seconds(1);
    EXPECT_FALSE(pause.backing_off());
    EXPECT_EQ(queued(), (Lines{kRateLine, kRateLine, kBackOn}));
}

TEST_F(NoticesTest, a_new_client_ends_the_back_off_silently_and_keeps_the_count) {
    ASSERT_FALSE(from_server(room::rate_limit()));
    seconds(200);
    pause.end_backoff();
    EXPECT_FALSE(pause.backing_off());
    EXPECT_FALSE(timers.is_running(TimerId::rated));
    EXPECT_EQ(pause.backoff_seconds(), 200);
    seconds(2000);
    EXPECT_EQ(queued(), Lines{kRateLine});
}

TEST_F(NoticesTest, a_closed_room_is_joined_again_only_when_asked) {
    for (const bool rejoin : {false, true}) {
        SCOPED_TRACE(rejoin);
        options.set(RoomOption::close_join, rejoin);
        EXPECT_EQ(from_server(room::room_closed()), !rejoin);
        EXPECT_EQ(requests_sent(), rejoin ? Lines{join_request()} : Lines{});
    }
}

struct FailureCase {
    const char* name;
    std::string frame;
    std::string event_name;
    Banned left;
};

TEST_F(NoticesTest, an_eject_failure_is_said_and_the_name_leaves_the_banned_list) {
    const Banned listed = {
        {"Eve", EjectKind::ban}, {"Joe Smith", BanTag::time_ban(10)}, {"Al", EjectKind::kick}};
    const std::string mark = room::hex("is no longer in this room.");
    const std::vector<FailureCase> cases = {
        {"listed name, written differently",
         room::eject_failure("JOE SMITH"),
         "JOE SMITH",
         {{"Eve", EjectKind::ban}, {"Al", EjectKind::kick}}},
        {"name not listed", room::eject_failure("Zed"), "Zed", listed},
        {"nothing before the mark", room::eject_failure_text("is no longer in this room."), "",
         listed},
        {"mark across a byte boundary", room::room_frame("0000", std::string(21, '0') + mark + "0"),
         "", listed},
        {"mark before the text read", room::room_frame("0000", mark), "", listed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moderation.set_ejected(listed);
        chat.clear();
        EXPECT_FALSE(from_server(c.frame));
        EXPECT_EQ(interpreter_state.event_name, c.event_name);
        EXPECT_EQ(queued(), Lines{"Ejecting of " + c.event_name +
                                  " failed due to error: user is no longer in the room"});
        EXPECT_EQ(moderation.banned(), c.left);
    }
}

// A confirmation's name field counts up to 255 bytes, a failure's runs to the end
// of its frame: names longer than any screen name are kept cut, and the failure
// of the whole name still finds the entry its confirmation made.
TEST_F(NoticesTest, a_long_name_is_kept_cut_and_its_failure_finds_it_all_the_same) {
    const std::string name = std::string(200, 'L') + "ong";
    const std::string other = std::string(200, 'L') + "ast";  // the same first bytes
    for (const std::string& n : {name, other}) {
        requests.send_eject(n, {.kind = EjectKind::ban});
        EXPECT_TRUE(from_server(room::confirmation(n)));
    }
    // Alike as shown, told apart by their whole names.
    EXPECT_EQ(moderation.banned(),
              (Banned{{kept_name(name), EjectKind::ban}, {kept_name(other), EjectKind::ban}}));
    chat.clear();

    EXPECT_FALSE(from_server(room::eject_failure(name)));
    EXPECT_EQ(moderation.banned(), (Banned{{kept_name(other), EjectKind::ban}}));
    // What is said is the program's own line, kept within what the queue holds.
    EXPECT_EQ(queued(), Lines{kept_text("Ejecting of " + name +
                                            " failed due to error: user is no longer in the room",
                                        limits::kMaxKeptLine)});
    EXPECT_FALSE(from_server(room::eject_failure(std::string(65000, 'L'))));
    EXPECT_EQ(moderation.banned().size(), 1u);
}

struct ConfirmationCase {
    const char* name;
    std::optional<PendingEject> asked;  // the eject request before it, if any
    std::string who;
    NameForm form;
    Banned before, after;
    Lines said;
};

TEST_F(NoticesTest, a_confirmation_is_recorded_and_announced_by_the_kind_requested) {
    const Banned eve = {{"Eve", EjectKind::ban}};
    const std::vector<ConfirmationCase> cases = {
        {"ban",
         PendingEject{.kind = EjectKind::ban},
         "Bob",
         NameForm::counted,
         {},
         {{"Bob", EjectKind::ban}},
         {"Bob has been banned. Ban no 1"}},
        {"auto-ban",
         PendingEject{.kind = EjectKind::auto_ban},
         "Bob",
         NameForm::counted,
         eve,
         {{"Eve", EjectKind::ban}, {"Bob", EjectKind::auto_ban}},
         {"Bob has been auto banned. Ban no 2"}},
        {"not asked for",
         std::nullopt,
         "Joe Smith",
         NameForm::counted,
         {},
         {{"Joe Smith", EjectKind::unasked}},
         {"Joe Smith has been ejected. Ban no 1"}},
        {"word ban",
         PendingEject{.kind = EjectKind::word_ban},
         "Bob",
         NameForm::counted,
         {},
         {{"Bob", EjectKind::word_ban}},
         {}},
        {"time ban",
         PendingEject{.kind = EjectKind::time_ban, .minutes = 15},
         "Bob",
         NameForm::counted,
         {},
         {{"Bob", BanTag::time_ban(15)}},
         {}},
        {"one-digit name form",
         PendingEject{.kind = EjectKind::ban},
         "Al",
         NameForm::one_digit,
         eve,
         {{"Eve", EjectKind::ban}, {"Al", EjectKind::ban}},
         {"Al has been banned. Ban no 2"}},
        {"already listed",
         PendingEject{.kind = EjectKind::ban},
         "EVE",
         NameForm::counted,
         eve,
         eve,
         {"EVE has been banned. Ban no 1"}},
        {"kick",
         PendingEject{.kind = EjectKind::kick},
         "Bob",
         NameForm::counted,
         eve,
         eve,
         {"Bob has been kicked"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moderation.set_ejected(c.before);
        requests.take_pending_eject();
        if (c.asked) requests.send_eject(c.who, *c.asked);
        take_to_server();
        chat.clear();
        room.clear();

        EXPECT_TRUE(from_server(room::confirmation(c.who, c.form)));
        EXPECT_EQ(room.text(), c.who + " ban confirmed\r\n");
        EXPECT_EQ(moderation.banned(), c.after);
        EXPECT_EQ(queued(), c.said);
        EXPECT_EQ(interpreter_state.event_name, room::hex(c.who));
        EXPECT_FALSE(requests.pending_eject());
        EXPECT_EQ(requests_sent(), c.asked && c.asked->kind == EjectKind::kick
                                       ? Lines{*unban_frame(c.who)}
                                       : Lines{});
    }
}

TEST_F(NoticesTest, the_room_view_shows_a_confirmation_whether_or_not_chat_is_shown) {
    room.set_show_chat_text(false);
    ASSERT_TRUE(from_server(room::confirmation("Bob")));
    EXPECT_EQ(room.text(), "Bob ban confirmed\r\n");
}

TEST_F(NoticesTest, two_confirmations_after_one_ban_request_are_a_ban_then_an_eject) {
    requests.send_eject("Bob", {.kind = EjectKind::ban});
    EXPECT_TRUE(from_server(room::confirmation("Bob")));
    EXPECT_TRUE(from_server(room::confirmation("Ann")));
    EXPECT_EQ(queued(), (Lines{"Bob has been banned. Ban no 1", "Ann has been ejected. Ban no 2"}));
    EXPECT_EQ(moderation.banned(), (Banned{{"Bob", EjectKind::ban}, {"Ann", EjectKind::unasked}}));
}

TEST_F(NoticesTest, a_confirmation_without_a_readable_name_is_shown_raw_and_records_nothing) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"unknown form", "7700AA"},
        {"count past the frame", "0B0009" + room::hex("Bob")},
        {"count not hex", "0B00ZZ" + room::hex("Bob")},
        {"one-digit count not hex", "2BX0" + room::hex("Bob")},
        {"nothing after the selector", ""},
    };
    for (const auto& [name, t] : cases) {
        SCOPED_TRACE(name);
        moderation.set_ejected({{"Eve", EjectKind::ban}});
        requests.send_eject("Bob", {.kind = EjectKind::ban});
        take_to_server();
        room.clear();
        chat.clear();
        interpreter_state.event_name = "before";

        EXPECT_TRUE(from_server(room::confirmation_raw(t)));
        std::string shown = bytes_from_hex(t);
        std::erase(shown, '\0');
        EXPECT_EQ(room.text(), t + "\r\n" + shown + "\r\n\r\n");
        EXPECT_EQ(moderation.banned(), (Banned{{"Eve", EjectKind::ban}}));
        EXPECT_TRUE(queued().empty());
        EXPECT_EQ(interpreter_state.event_name, "before");
        EXPECT_FALSE(requests.pending_eject());
        EXPECT_TRUE(requests_sent().empty());
    }
}

TEST_F(NoticesTest, the_ban_pause_runs_its_length_from_the_first_request) {
    requests.send_eject("Bob", {.kind = EjectKind::ban});
    EXPECT_TRUE(pause.paused());
    EXPECT_EQ(pause_left_caption(pause), "0");
    seconds(1);
    EXPECT_EQ(pause_left_caption(pause), "29");
    seconds(1);
    EXPECT_EQ(pause_left_caption(pause), "28");
    seconds(8);
    requests.send_eject("Ann", {.kind = EjectKind::ban});  // does not start the count again
    seconds(19);
    EXPECT_TRUE(pause.paused());
    EXPECT_EQ(pause_left_caption(pause), "1");
    seconds(1);
    EXPECT_FALSE(pause.paused());
    EXPECT_EQ(pause.elapsed_seconds(), 0);
    EXPECT_EQ(pause_left_caption(pause), "0");
    EXPECT_FALSE(timers.is_running(TimerId::ban));
}

TEST_F(NoticesTest, a_pause_of_nothing_ends_at_the_first_tick) {
    pause.set_length(0);
    requests.send_eject("Bob", {.kind = EjectKind::ban});
    EXPECT_TRUE(pause.paused());
    seconds(1);
    EXPECT_FALSE(pause.paused());
    EXPECT_EQ(pause.elapsed_seconds(), 0);
    EXPECT_FALSE(timers.is_running(TimerId::ban));
}

}  // namespace
}  // namespace tovi
