// The eject queue and the time bans that end, over loopback: the real program
// between a fake client and a fake service. The ban pause's and the time-ban
// walk's timers are driven by their ticks (each run of ticks is one event, which
// the real timers cannot interleave), and the tests wait for what reaches the
// service, never for time.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "qt_support/loopback.h"
#include "support/core_fixture.h"
#include "support/engine_probe.h"
#include "support/frames.h"
#include "support/room_frames.h"
#include "support/room_scenario.h"
#include "support/roster_frames.h"

namespace tovi {
namespace {

using test::qbytes;
using test::wait_until;
using Lines = std::vector<std::string>;
namespace room = test::room;
namespace roster = test::roster;
using test::probe;

// The program in a room: a client speaking 2A, the op "Boss", and the people of
// the room's entry (Ann, Bob, Carol) with Jonas and Joe joined.
class InARoom {
public:
    explicit InARoom(const QString& history_file = {})
        : loop(test::Loopback::Boxes::scripted, history_file) {
        loop.main().run([&] {
            probe(loop.engine()).state().append_op("Boss");
            probe(loop.engine()).state().set_list(RoomList::imm, {"Boss"});
            probe(loop.engine()).state().set_list(RoomList::words, {"darn"});
        });
        client = loop.connect_client_speaking_2a();
        // The file is read beside the relay: what it kept is back once it has answered.
        EXPECT_TRUE(wait_until("the kept time bans read",
                               [&] { return loop.engine().kept_time_bans().restored(); }));
    }
    void from_service(const std::string& hex) { loop.service().send(qbytes(bytes_from_hex(hex))); }
    void says(const std::string& who, std::string_view line) {
        from_service(room::chat_line({who}, line));
    }
    void joins(const std::string& who) {
        from_service(room::join(who, room::JoinForm::counted));
        EXPECT_TRUE(wait_until("the join read",
                               [&] { return loop.engine().state().users().contains(who); }));
    }
    std::vector<std::string> to_service() { return loop.frames_to_service(); }
    // The requests at the service so far, in order: "eject <name>", "unban <name>".
    Lines requests() {
        Lines out;
        for (const std::string& f : to_service()) {
            const std::string_view payload = std::string_view(f).substr(12);
            const char* kind = payload.starts_with("41450000000100030B0400000006")   ? "eject "
                               : payload.starts_with("4145025A000100030B0400000007") ? "unban "
                                                                                     : nullptr;
            if (!kind || payload.size() < 42) continue;
            const auto n = hex_number(payload.substr(40, 2)).value_or(0);
            out.push_back(kind + bytes_from_hex(payload.substr(42, 2 * n)));
        }
        return out;
    }
    // Waits until the service has heard everything the program sent before now: a
    // frame of the client's, relayed after it, has arrived.
    void settled() {
        const std::string marker = test::frame_2a("4D4B" + hex_word(++markers_));
        client->send(qbytes(bytes_from_hex(marker)));
        const std::string tail = std::string(marker).substr(8);
        EXPECT_TRUE(wait_until("the client's marker at the service", [&] {
            for (const std::string& f : to_service())
                if (f.substr(8) == tail) return true;
            return false;
        }));
    }
    // Ticks of the ban pause up to the one that ends it, in one event (an eject that
    // leaves then begins the next pause).
    void pause_runs_out() {
        loop.main().run([&] {
            const BanPause& pause = loop.engine().pause();
            for (int guard = 0; guard < 1000 && pause.paused(); ++guard) {
                const bool last = pause.seconds_left() <= 1;
                loop.engine().tick(TimerId::ban);
                if (last) break;
            }
        });
    }
    void pause_ticks(int n) {
        loop.main().run([&] {
            for (int i = 0; i < n; ++i) loop.engine().tick(TimerId::ban);
        });
    }

    test::Loopback loop;
    std::unique_ptr<test::FakeClient> client;

private:
    unsigned markers_ = 0;
};

TEST(EjectQueueEndToEnd, a_word_ban_speaker_five_seconds_into_the_pause_is_ejected_when_it_ends) {
    InARoom r;
    r.joins("Ann");
    r.joins("Jonas");
    r.says("Boss", "ban ann/");
    ASSERT_TRUE(wait_until("the ban's eject at the service",
                           [&] { return r.requests() == Lines{"eject Ann"}; }));
    r.pause_ticks(5);
    r.says("Jonas", "well darn");
    ASSERT_TRUE(wait_until("Jonas waits in the queue",
                           [&] { return r.loop.engine().eject_queue().size() == 1; }));
    r.settled();
    EXPECT_EQ(r.requests(), Lines{"eject Ann"}) << "nothing more inside the pause";
    r.pause_runs_out();
    ASSERT_TRUE(
        wait_until("Jonas's eject at the service", [&] { return r.requests().size() == 2; }));
    EXPECT_EQ(r.requests(), (Lines{"eject Ann", "eject Jonas"}));
    EXPECT_TRUE(r.loop.engine().pause().paused()) << "his eject began a pause of its own";
}

TEST(EjectQueueEndToEnd, a_word_ban_speaker_who_left_before_the_pause_ended_is_not_ejected) {
    InARoom r;
    r.joins("Ann");
    r.joins("Jonas");
    r.says("Boss", "ban ann/");
    r.pause_ticks(5);
    r.says("Jonas", "well darn");
    ASSERT_TRUE(wait_until("Jonas waits in the queue",
                           [&] { return r.loop.engine().eject_queue().size() == 1; }));
    r.from_service(room::leave("Jonas", room::LeaveForm::counted));
    ASSERT_TRUE(wait_until("Jonas left the queue with the room",
                           [&] { return r.loop.engine().eject_queue().empty(); }));
    r.pause_runs_out();
    r.settled();
    EXPECT_EQ(r.requests(), Lines{"eject Ann"});
    EXPECT_FALSE(r.loop.engine().pause().paused());
}

// Three offenders inside one pause leave one per pause: at each pause's end one
// eject, and none in the pause it starts.
TEST(EjectQueueEndToEnd, queued_ejects_go_out_one_per_pause) {
    InARoom r;
    for (const char* name : {"Ann", "Jonas", "Joe", "Kim"}) r.joins(name);
    r.says("Boss", "ban ann/");
    for (const char* name : {"Jonas", "Joe", "Kim"}) r.says(name, "darn");
    ASSERT_TRUE(wait_until("three wait in the queue",
                           [&] { return r.loop.engine().eject_queue().size() == 3; }));
    Lines expected{"eject Ann"};
    for (const char* name : {"Jonas", "Joe", "Kim"}) {
        r.pause_runs_out();
        expected.push_back(std::string("eject ") + name);
        // All the pause it began but its last second, in the same event.
        r.loop.main().run([&] {
            while (r.loop.engine().pause().seconds_left() > 1) r.loop.engine().tick(TimerId::ban);
        });
        EXPECT_TRUE(r.loop.engine().pause().paused());
        r.settled();
        EXPECT_EQ(r.requests(), expected);
    }
    r.pause_runs_out();
    r.settled();
    EXPECT_EQ(r.requests(), expected);
}

// The room entered again, its banned list naming Joe (as the service lists the
// names the program banned) and another.
std::string entry_naming_joe_banned() {
    std::vector<std::string> frames = test::room_entry_with_roster();
    frames[4] =
        room::room_frame(room::kStream, roster::item_00("rol") + roster::end_marker("212A"));
    frames[5] = room::room_frame(
        room::kStream, roster::item_8c("Joe") + roster::item_8c("Old") + roster::end_marker());
    std::string all;
    for (const std::string& f : frames) all += f;
    return all;
}

// The running time bans as "name minutes".
Lines time_bans(const Engine& e) {
    Lines out;
    for (const BannedName& b : e.state().banned()) {
        if (b.tag.expires()) out.push_back(b.name + " " + std::to_string(b.tag.minutes_left()));
    }
    return out;
}

// Ticks of tmr_ban_check in one event until a walk has changed the running time
// bans (one walk: they come 61 ticks apart).
void one_walk(test::Loopback& loop) {
    loop.main().run([&] {
        const Lines before = time_bans(loop.engine());
        for (int guard = 0; guard < 200 && time_bans(loop.engine()) == before; ++guard)
            loop.engine().tick(TimerId::ban_check);
    });
}

TEST(TimeBanEndToEnd,
     a_two_minute_time_ban_survives_a_room_reentry_and_a_restart_and_ends_on_time) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("Tovi/history.sqlite");
    {
        InARoom r(file);
        r.joins("Joe");
        r.says("Boss", "tban joe,2/");
        ASSERT_TRUE(wait_until("the time ban's eject at the service",
                               [&] { return r.requests() == Lines{"eject Joe"}; }));
        r.from_service(room::confirmation("Joe"));
        ASSERT_TRUE(wait_until("the time ban recorded",
                               [&] { return time_bans(r.loop.engine()) == Lines{"Joe 2"}; }));

        r.from_service(entry_naming_joe_banned());
        ASSERT_TRUE(wait_until("the room's banned list read again",
                               [&] { return r.loop.engine().state().banned().size() == 2; }));
        EXPECT_EQ(r.loop.engine().state().users(), (Lines{"Ann", "Bob", "Carol"}));
        EXPECT_EQ(time_bans(r.loop.engine()), Lines{"Joe 2"}) << "the room's entry kept it";

        one_walk(r.loop);
        EXPECT_EQ(time_bans(r.loop.engine()), Lines{"Joe 1"});
        EXPECT_EQ(r.loop.engine().kept_time_bans().walks(), 1);
        r.settled();
        EXPECT_EQ(r.requests(), Lines{"eject Joe"});
    }

    {
        InARoom again(file);
        EXPECT_EQ(time_bans(again.loop.engine()), Lines{"Joe 1"}) << "banned again at the start";
        one_walk(again.loop);
        EXPECT_TRUE(time_bans(again.loop.engine()).empty());
        EXPECT_EQ(again.loop.engine().kept_time_bans().walks(), 2) << "two minutes in all";
        ASSERT_TRUE(wait_until("the unban at the service",
                               [&] { return again.requests() == Lines{"unban Joe"}; }));
        EXPECT_EQ(again.loop.engine().history().rows().back().outcome,
                  "Time ban for Joe has passed user unbanned");
    }
    InARoom third(file);
    EXPECT_TRUE(third.loop.engine().history_panel().saving_status().empty());
    EXPECT_TRUE(third.loop.engine().state().banned().empty()) << "lifted once, for good";
}

// Unbanned by an op meanwhile, the name is left alone: no unban when its minutes
// would have been over, in this run or the next.
TEST(TimeBanEndToEnd, a_name_unbanned_meanwhile_is_left_alone_after_a_restart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("Tovi/history.sqlite");
    {
        InARoom r(file);
        r.joins("Joe");
        r.says("Boss", "tban joe,1/");
        r.from_service(room::confirmation("Joe"));
        ASSERT_TRUE(wait_until("the time ban recorded",
                               [&] { return time_bans(r.loop.engine()) == Lines{"Joe 1"}; }));
        r.says("Boss", "unban joe/");
        ASSERT_TRUE(wait_until("the op's unban at the service", [&] {
            return r.requests() == (Lines{"eject Joe", "unban Joe"});
        }));
    }
    InARoom again(file);
    EXPECT_TRUE(again.loop.engine().history_panel().saving_status().empty());
    EXPECT_TRUE(again.loop.engine().state().banned().empty());
    again.loop.main().run([&] {
        for (int i = 0; i < 200; ++i) again.loop.engine().tick(TimerId::ban_check);
    });
    again.settled();
    EXPECT_TRUE(again.requests().empty());
}

}  // namespace
}  // namespace tovi
