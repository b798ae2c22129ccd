// The room guard's points outlive the program: they are kept in the history
// store with the guard's clock, and a restart takes them up with their age, so
// that a name's next hit after the restart climbs the ladder where it stood.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/core_fixture.h"
#include "support/engine_probe.h"
#include "support/fake_history_store.h"
#include "support/room_frames.h"

namespace tovi {
namespace {

using Lines = std::vector<std::string>;
namespace room = test::room;
using test::probe;

// One run of the program over a store that outlives it, the guard on.
struct ProgramRun : test::FakeCore {
    explicit ProgramRun(test::FakeHistoryStore* store, bool answered = true) {
        start_in_2a(store, answered);
        GuardSettings on;
        on.enabled = true;
        probe(engine).guard_panel().set_settings(on);
        probe(engine).chat().clear();
    }
    // Lines that differ from one another, enough for a flood.
    void floods(const std::string& name) {
        std::string chunk;
        for (int i = 0; i < 6; ++i) chunk += room::chat_line({name}, std::string("x").append(std::to_string(++n)));
        engine.on_data(Side::Server, bytes_from_hex(chunk));
    }
    Lines said() {
        Lines out(engine.chat().lines().begin(), engine.chat().lines().end());
        probe(engine).chat().clear();
        return out;
    }
    // The guard's seconds, as its one-second timer gives them.
    void seconds(int s) {
        for (int i = 0; i < s; ++i) engine.tick(TimerId::ban_check);
    }

    int n = 0;
};

TEST(GuardKeeping, points_survive_a_restart_and_the_next_hit_climbs_on) {
    test::FakeHistoryStore store;
    {
        ProgramRun run(&store);
        run.floods("Joe");
        run.floods("Joe");
        EXPECT_EQ(run.said(),
                  (Lines{"Joe, please stop flooding (1/3)", "Joe, please stop flooding (2/3)"}));
        run.floods("Ann");
        run.said();
        probe(run.engine).guard().pardon("Ann", "Boss");
    }
    ProgramRun again(&store);
    EXPECT_EQ(again.engine.guard().ledger().points("Joe"), 2);
    EXPECT_EQ(again.engine.guard().ledger().points("Ann"), 0) << "a pardon is forgotten for good";
    again.floods("Joe");
    EXPECT_EQ(again.said(), Lines{"Joe now banned for 10 mins for flooding"});
}

// Points age while Tovi runs, across its restarts: those given a day ago in the
// guard's seconds are forgotten, whatever restarts came in between; the time it
// was closed does not count.
TEST(GuardKeeping, points_age_across_restarts_and_are_forgotten_after_a_day) {
    test::FakeHistoryStore store;
    {
        ProgramRun run(&store);
        run.floods("Joe");
        run.seconds(12 * 3600);
    }
    {
        ProgramRun run(&store);
        EXPECT_EQ(run.engine.guard().ledger().points("Joe"), 1);
        EXPECT_GE(run.engine.guard().now(), 12 * 3600 - 60) << "at most a minute of its age lost";
        run.seconds(12 * 3600 + 60);
        EXPECT_EQ(run.engine.guard().ledger().points("Joe"), 0);
    }
    ProgramRun last(&store);
    EXPECT_EQ(last.engine.guard().ledger().points("Joe"), 0);
    EXPECT_EQ(store.values.count({"guard points", "Joe"}), 0u) << "forgotten in the file too";
}

TEST(GuardKeeping, a_damaged_kept_value_is_forgotten_and_the_rest_taken) {
    test::FakeHistoryStore store;
    store.values[{"guard seconds", ""}] = "1000";
    store.values[{"guard points", "Joe"}] = "2 900";
    store.values[{"guard points", "Bad"}] = "two 900";
    store.values[{"guard points", "Worse"}] = "3";
    store.values[{"guard points", "Late"}] = "1 5000";  // a hit after the clock: a hit now
    ProgramRun run(&store);
    EXPECT_EQ(run.engine.guard().now(), 1000);
    EXPECT_EQ(run.engine.guard().ledger().points("Joe"), 2);
    EXPECT_EQ(run.engine.guard().ledger().points("Late"), 1);
    EXPECT_EQ(run.engine.guard().ledger().points("Bad"), 0);
    EXPECT_EQ(store.values.count({"guard points", "Bad"}), 0u);
    EXPECT_EQ(store.values.count({"guard points", "Worse"}), 0u);
    EXPECT_EQ(run.engine.guard().ledger().find("Late")->last_hit, 1000);
}

// Points given before the store has said what it kept are added to the kept ones,
// and the file is then written as the guard holds them; a pardon meanwhile forgets
// the name's kept points too.
TEST(GuardKeeping, points_changed_before_the_store_answers_are_written_after_it) {
    test::FakeHistoryStore store;
    store.values[{"guard seconds", ""}] = "500";
    store.values[{"guard points", "Joe"}] = "2 400";
    store.values[{"guard points", "Ann"}] = "1 450";
    ProgramRun run(&store, false);
    run.floods("Joe");
    run.floods("Ann");
    probe(run.engine).guard().pardon("Ann", "Boss");
    run.said();
    EXPECT_EQ((store.values[{"guard points", "Joe"}]), "2 400") << "nothing written before";
    store.deliver();
    EXPECT_EQ(run.engine.guard().now(), 500);
    EXPECT_EQ(run.engine.guard().ledger().points("Joe"), 3);
    EXPECT_EQ(run.engine.guard().ledger().points("Ann"), 0);
    EXPECT_EQ(store.values.count({"guard points", "Ann"}), 0u);
    EXPECT_EQ((store.values[{"guard points", "Joe"}]), "3 500") << "hit meanwhile: hit now";
    EXPECT_EQ((store.values[{"guard seconds", ""}]), "500");
    run.seconds(24 * 3600 - 1);
    EXPECT_EQ(run.engine.guard().ledger().points("Joe"), 3) << "its age counts from the answer";
}

// The clock is written with the points and then once a minute while any name has
// points, not every second.
TEST(GuardKeeping, the_clock_is_written_once_a_minute_while_points_are_kept) {
    test::FakeHistoryStore store;
    ProgramRun run(&store);
    const auto writes = store.value_writes;
    run.seconds(600);
    EXPECT_EQ(store.value_writes, writes) << "nothing to keep, nothing written";
    run.floods("Joe");
    const auto after_hit = store.value_writes;
    run.seconds(600);
    EXPECT_EQ(store.value_writes - after_hit, 10);
}

}  // namespace
}  // namespace tovi
