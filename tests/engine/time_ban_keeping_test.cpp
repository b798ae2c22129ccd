// Time bans that end: a running time ban outlives the room being entered again and
// the program's restart (it is kept in the history store), and is lifted when its
// minutes are over, on the fake clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/core_fixture.h"
#include "support/engine_probe.h"
#include "support/fake_history_store.h"
#include "support/room_frames.h"
#include "support/room_scenario.h"
#include "support/roster_frames.h"

namespace tovi {
namespace {

using Lines = std::vector<std::string>;
using Banned = std::vector<BannedName>;
namespace room = test::room;
namespace roster = test::roster;
using test::probe;

// One run of the program over a store that outlives it: started as the window
// starts it, a client connected and speaking 2A, an op "Boss" and Joe in the room;
// the store's answers to the start come at once unless the test delivers them.
struct ProgramRun : test::FakeCore {
    explicit ProgramRun(test::FakeHistoryStore* store, bool answered = true) {
        start_in_2a(store, answered);
        probe(engine).state().append_op("Boss");
    }
    void from_server(std::string_view hex) { engine.on_data(Side::Server, bytes_from_hex(hex)); }
    void says(std::string_view who, std::string_view line) {
        from_server(room::chat_line({std::string(who)}, line));
    }
    // The names of the unbans written to the service since the last look.
    Lines unbans() {
        Lines out;
        for (const std::string& f : test::take_frames(link, Side::Server)) {
            const std::string_view payload = std::string_view(f).substr(12);
            if (!payload.starts_with("4145025A")) continue;
            const auto n = hex_number(payload.substr(40, 2)).value_or(0);
            out.push_back(bytes_from_hex(payload.substr(42, 2 * n)));
        }
        return out;
    }
    // The running time bans, as "name minutes".
    Lines time_bans() const {
        Lines out;
        for (const BannedName& b : engine.state().banned()) {
            if (b.tag.expires()) out.push_back(b.name + " " + std::to_string(b.tag.minutes_left()));
        }
        return out;
    }
    // An op's time ban of Joe, and the service's confirmation of it.
    void time_ban_joe(int minutes) {
        from_server(room::join("Joe", room::JoinForm::counted));
        says("Boss", "tban joe," + std::to_string(minutes) + "/");
        from_server(room::confirmation("Joe"));
    }
    // Runs the clock to `ms` after the start.
    void until(std::int64_t ms) { timers.advance(ms - timers.now()); }
    bool said(const std::string& line) const {
        for (const std::string& l : engine.chat().lines())
            if (l == line) return true;
        return false;
    }

};

// The walks of the banned list come 62 seconds after the start, then every 61.
constexpr std::int64_t kFirstWalk = 62'000;
constexpr std::int64_t kWalk = 61'000;
const std::string kLifted = "Time ban for Joe has passed user unbanned";

// The room entered again, its banned list naming Joe (as the service lists a name
// the program banned) and another.
std::vector<std::string> entry_naming_joe_banned() {
    std::vector<std::string> frames = test::room_entry_with_roster();
    frames[4] =
        room::room_frame(room::kStream, roster::item_00("rol") + roster::end_marker("212A"));
    frames[5] = room::room_frame(
        room::kStream, roster::item_8c("Joe") + roster::item_8c("Old") + roster::end_marker());
    return frames;
}

TEST(TimeBanKeeping, a_time_ban_survives_the_room_entered_again_and_is_lifted_on_time) {
    test::FakeHistoryStore store;
    ProgramRun run(&store);
    run.time_ban_joe(2);
    EXPECT_EQ(run.time_bans(), Lines{"Joe 2"});
    run.until(30'000);
    for (const std::string& f : entry_naming_joe_banned()) run.from_server(f);
    EXPECT_EQ(probe(run.engine).state().users(), (Lines{"Ann", "Bob", "Carol"}));
    EXPECT_EQ(probe(run.engine).state().banned(),
              (Banned{{"Joe", BanTag::time_ban(2)}, {"Old", EjectKind::ban}}));
    run.until(kFirstWalk);
    EXPECT_EQ(run.time_bans(), Lines{"Joe 1"});
    run.until(kFirstWalk + kWalk - 1);
    EXPECT_TRUE(run.unbans().empty());
    run.until(kFirstWalk + kWalk);
    EXPECT_EQ(run.unbans(), Lines{"Joe"});
    EXPECT_TRUE(run.said(kLifted));
    EXPECT_EQ(probe(run.engine).state().banned(), (Banned{{"Old", EjectKind::ban}}));
    EXPECT_FALSE(store.values.contains({"time ban", "Joe"})) << "gone from the file too";
}

TEST(TimeBanKeeping, a_time_ban_survives_a_restart_and_is_lifted_when_its_minutes_are_over) {
    test::FakeHistoryStore store;
    {
        ProgramRun first(&store);
        first.time_ban_joe(2);
        first.until(kFirstWalk);
        EXPECT_EQ(first.time_bans(), Lines{"Joe 1"});
    }
    ProgramRun second(&store);
    EXPECT_EQ(second.time_bans(), Lines{"Joe 1"}) << "banned again as the program starts";
    EXPECT_EQ(probe(second.engine).state().banned().size(), 1u);
    second.until(kFirstWalk - 1);
    EXPECT_TRUE(second.unbans().empty());
    second.until(kFirstWalk);
    EXPECT_EQ(second.unbans(), Lines{"Joe"});
    EXPECT_TRUE(second.said(kLifted));
    EXPECT_TRUE(probe(second.engine).state().banned().empty());
    EXPECT_EQ(second.engine.history().rows().back().what, "time ban lifted");

    ProgramRun third(&store);
    EXPECT_TRUE(probe(third.engine).state().banned().empty()) << "lifted once, for good";
}

// However the ban ends before its time, it is gone from the file too, and a
// restart does not bring it back.
struct Ending {
    const char* how;
    void (*end)(ProgramRun&);
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.how; }

class TimeBanEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(TimeBanEnding, leaves_the_name_alone_after_a_restart) {
    test::FakeHistoryStore store;
    {
        ProgramRun first(&store);
        first.time_ban_joe(5);
        ASSERT_EQ(first.time_bans(), Lines{"Joe 5"});
        ASSERT_TRUE(store.values.contains({"time ban", "Joe"}));
        GetParam().end(first);
        EXPECT_TRUE(first.time_bans().empty());
        EXPECT_FALSE(store.values.contains({"time ban", "Joe"}));
    }
    ProgramRun second(&store);
    EXPECT_TRUE(probe(second.engine).state().banned().empty());
    second.until(kFirstWalk + 10 * kWalk);
    EXPECT_TRUE(second.unbans().empty());
    EXPECT_FALSE(second.said(kLifted));
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeBanEnding,
                         ::testing::Values(Ending{"unbanned_by_an_op",
                                                  [](ProgramRun& r) {
                                                      r.says("Boss", "unban joe/");
                                                      EXPECT_EQ(r.unbans(), Lines{"Joe"});
                                                  }},
                                           Ending{"the_service_says_he_is_gone",
                                                  [](ProgramRun& r) {
                                                      r.from_server(room::eject_failure("Joe"));
                                                  }}),
                         [](const auto& info) { return std::string(info.param.how); });

// Each walk writes its count once, however many bans run; each ban is written
// when it begins and forgotten when it ends.
TEST(TimeBanKeeping, a_walk_writes_once_however_many_bans_run) {
    test::FakeHistoryStore store;
    ProgramRun run(&store);
    for (int i = 0; i < 50; ++i)
        probe(run.engine).state().add_banned("name " + std::to_string(i), BanTag::time_ban(3));
    EXPECT_EQ(store.values.size(), 51u);  // the bans and the walks' count
    const int before = store.value_writes;
    run.until(kFirstWalk);
    EXPECT_EQ(store.value_writes - before, 1);
    EXPECT_EQ((store.values.at({"time-ban walks", ""})), "1");
    EXPECT_EQ((store.values.at({"time ban", "name 7"})), "3");
}

// A file changed elsewhere: what cannot be read is forgotten, a count that went
// back cannot make a ban longer than a ban can be, an end already passed is due.
TEST(TimeBanKeeping, what_a_damaged_file_holds_is_read_within_what_a_ban_can_be) {
    test::FakeHistoryStore store;
    store.values = {
        {{"time-ban walks", ""}, "10"},   {{"time ban", "Bad"}, "x12"},
        {{"time ban", "Negative"}, "-4"}, {{"time ban", "Long"}, "99999999999"},
        {{"time ban", "Passed"}, "3"},    {{"time ban", "Later"}, "12"},
        {{"something else", "Joe"}, "7"},
    };
    ProgramRun run(&store);
    EXPECT_EQ(run.time_bans(), (Lines{"Later 2", "Long 800", "Passed 0"}));
    EXPECT_FALSE(store.values.contains({"time ban", "Bad"}));
    EXPECT_FALSE(store.values.contains({"time ban", "Negative"}));
    EXPECT_TRUE(store.values.contains({"something else", "Joe"}));
    run.until(kFirstWalk);
    EXPECT_EQ(run.unbans(), Lines{"Passed"});
    EXPECT_EQ(run.time_bans(), (Lines{"Later 1", "Long 799"}));
}

// The store answers after the start: a ban begun, or ended, before it has said
// what it kept is written against the walks the file had, and what ended stays
// ended.
TEST(TimeBanKeeping, bans_begun_or_ended_before_the_store_answers_are_kept_as_they_stand) {
    test::FakeHistoryStore store;
    store.values = {
        {{"time-ban walks", ""}, "10"}, {{"time ban", "Old"}, "12"}, {{"time ban", "Ann"}, "15"}};
    ProgramRun run(&store, false);
    run.time_ban_joe(3);
    EXPECT_FALSE(store.values.contains({"time ban", "Joe"})) << "held until the answer";
    probe(run.engine).state().add_banned("Ann", BanTag::time_ban(4));
    run.says("Boss", "unban ann/");
    EXPECT_GT(store.deliver(), 0);
    EXPECT_EQ(store.values.at({"time ban", "Joe"}), "13") << "3 walks past the file's 10";
    EXPECT_FALSE(store.values.contains({"time ban", "Ann"})) << "unbanned before the answer";
    EXPECT_EQ(run.time_bans(), (Lines{"Joe 3", "Old 2"}));
    run.until(kFirstWalk + kWalk);
    EXPECT_EQ(run.unbans(), (Lines{"Ann", "Old"}));
    EXPECT_EQ(store.values.at({"time-ban walks", ""}), "12");
}

// With no store (or one that fails) the bans run as before, in memory only.
TEST(TimeBanKeeping, without_a_store_a_time_ban_runs_in_memory) {
    test::FakeHistoryStore failing;
    failing.fail("the disk is full");
    for (test::FakeHistoryStore* store :
         {static_cast<test::FakeHistoryStore*>(nullptr), &failing}) {
        ProgramRun run(store);
        run.time_ban_joe(1);
        run.until(kFirstWalk);
        EXPECT_EQ(run.unbans(), Lines{"Joe"});
    }
}

}  // namespace
}  // namespace tovi
