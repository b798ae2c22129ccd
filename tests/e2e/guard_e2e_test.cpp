// The room guard over loopback: the real program between a fake client and a fake
// service, the room's lines coming from the service as they would.
//
// What the guard does not do is shown by order, not by waiting: after the lines
// that must bring nothing, an op asks for help/, and the room's first line is its
// answer. (The chat queue says its lines in the order they came.)

#include <gtest/gtest.h>

#include "qt_support/e2e.h"

namespace tovi {
namespace {

using namespace e2e;
using Lines = std::vector<std::string>;

class GuardEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        loop.main().run([&] {
            probe(loop.engine()).state().append_op("Boss");
            // The longest pause: no eject of this test waits on a busy machine's clock.
            probe(loop.engine()).pause().set_length(500);
            GuardSettings g;
            g.enabled = true;
            g.ladder = {Step::warn(), Step::warn(), Step::time_ban(2), Step::ban()};
            probe(loop.engine()).guard_panel().set_settings(g);
            probe(loop.engine()).chat().clear();
        });
        client = loop.connect_client_speaking_2a();
    }

    // The lines said to the service, without their markup.
    Lines said() {
        Lines out;
        const std::string open = "'><font color=black>";
        for (const std::string& line : loop.said_to_service()) {
            const std::size_t at = line.find(open);
            std::string text = at == std::string::npos ? line : line.substr(at + open.size());
            if (text.ends_with("</font>")) text.resize(text.size() - 7);
            out.push_back(text);
        }
        return out;
    }
    // The ejects sent, by name.
    Lines ejects() {
        Lines out;
        for (const std::string& f : loop.frames_to_service()) {
            const std::string as_eject = f.substr(0, 4) + "XXXX" + f.substr(8);
            for (const char* name : kNames) {
                if (as_eject == eject_frame(name)) out.push_back(name);
            }
        }
        return out;
    }
    void from_service(const std::string& hex) { loop.service().send(qbytes(bytes_from_hex(hex))); }
    void lines(const std::string& name, int n) {
        std::string chunk;
        for (int i = 0; i < n; ++i)
            chunk += room::chat_line({name}, std::string("x").append(std::to_string(++said_)));
        from_service(chunk);
    }
    // Waits until the room has heard `count` lines in all.
    ::testing::AssertionResult heard(std::size_t count) {
        return wait_until("the room's lines", [&] { return said().size() >= count; });
    }
    // The op's help/ as a mark: the room's next line is its answer.
    ::testing::AssertionResult nothing_before_the_mark() {
        const std::size_t before = said().size();
        from_service(room::chat_line({"Boss"}, "help/"));
        if (auto r = heard(before + 1); !r) return r;
        const std::string next = said()[before];
        if (!next.starts_with("help- ")) return ::testing::AssertionFailure() << "said: " << next;
        return ::testing::AssertionSuccess();
    }

    static constexpr const char* kNames[] = {"Joe",    "Ann",    "Guest1", "Guest2",
                                             "Guest3", "Guest4", "Guest5", "Guest6",
                                             "Guest7", "Guest8", "Guest9", "Guest10"};
    test::Loopback loop;
    std::unique_ptr<test::FakeClient> client;
    int said_ = 0;
};

TEST_F(GuardEndToEnd, six_lines_warn_and_the_third_hit_time_bans) {
    from_service(room::join("Joe", room::JoinForm::counted));
    lines("Joe", 6);
    ASSERT_TRUE(heard(1));
    EXPECT_EQ(said(), Lines{"Joe, please stop flooding (1/3)"});
    lines("Joe", 12);
    ASSERT_TRUE(wait_until("the eject at the service", [&] { return !ejects().empty(); }));
    EXPECT_EQ(ejects(), Lines{"Joe"});
    ASSERT_TRUE(heard(3));
    EXPECT_EQ(said(), (Lines{"Joe, please stop flooding (1/3)", "Joe, please stop flooding (2/3)",
                             "Joe now banned for 2 mins for flooding"}));
    // The service confirms: a time ban of two minutes on the banned list.
    from_service(room::confirmation("Joe"));
    ASSERT_TRUE(wait_until("the ban confirmed",
                           [&] { return loop.engine().state().banned().size() == 1; }));
    EXPECT_EQ(loop.engine().state().banned().entries()[0].tag, BanTag::time_ban(2));
}

TEST_F(GuardEndToEnd, five_lines_twenty_from_an_immune_name_and_gg_from_three_bring_nothing) {
    loop.main().run([&] { probe(loop.engine()).state().append_entry(RoomList::imm, "Friend"); });
    lines("Ann", 5);
    lines("Friend", 20);
    for (const char* name : {"Cy", "Di", "Ed"}) from_service(room::chat_line({name}, "gg"));
    EXPECT_TRUE(nothing_before_the_mark());
    EXPECT_TRUE(ejects().empty());
    for (const HistoryRow& row : loop.engine().history().rows()) EXPECT_NE(row.who, "room guard");
}

TEST_F(GuardEndToEnd, a_watching_rule_sends_nothing_and_writes_its_rows) {
    loop.main().run([&] {
        GuardSettings g = loop.engine().guard().settings();
        g.flood.common.watch = true;
        probe(loop.engine()).guard_panel().set_settings(g);
    });
    lines("Joe", 18);
    EXPECT_TRUE(nothing_before_the_mark());
    EXPECT_TRUE(ejects().empty());
    Lines rows;
    for (const HistoryRow& row : loop.engine().history().rows()) {
        if (row.who == "room guard, watching") rows.push_back(row.what);
    }
    EXPECT_EQ(rows, (Lines{"flood: would warn (1/3)", "flood: would warn (2/3)",
                           "flood: would time ban, 2 min (3/3)"}));
}

// Ten names come in within the minute and each says one link: the shield turns
// on with its line, and ejects them all through the eject queue, one per ban
// pause (the pause's ticks, and the guard's seconds, are the timers': here the
// test gives them). The shield ends by itself when its minutes have passed.
TEST_F(GuardEndToEnd, a_wave_of_joins_and_one_link_ejects_each_one_per_pause_under_the_shield) {
    Lines guests;
    std::string joins;
    for (int i = 1; i <= 10; ++i) {
        guests.push_back(std::string("Guest").append(std::to_string(i)));
        joins += room::join(guests.back(), room::JoinForm::counted);
    }
    from_service(joins);
    ASSERT_TRUE(heard(1));
    EXPECT_EQ(said(), Lines{"Room guard: wave shield on for 10 mins"});
    std::string link;
    for (const std::string& g : guests) link += room::chat_line({g}, "join me at www.spam.example");
    from_service(link);
    ASSERT_TRUE(wait_until("the shield's first eject", [&] { return !ejects().empty(); }));
    ASSERT_TRUE(wait_until("the nine others queued",
                           [&] { return loop.engine().eject_queue().size() == 9; }));
    EXPECT_EQ(ejects(), Lines{"Guest1"});
    for (std::size_t sent = 1; sent < guests.size(); ++sent) {
        // The pause runs out (the service confirms each eject meanwhile).
        from_service(room::confirmation(guests[sent - 1]));
        loop.main().run([&] {
            for (int s = 0; s < 500; ++s) loop.engine().tick(TimerId::ban);
        });
        ASSERT_TRUE(wait_until("the next eject", [&] { return ejects().size() == sent + 1; }));
        EXPECT_EQ(ejects().back(), guests[sent]);
        EXPECT_EQ(loop.engine().eject_queue().size(), guests.size() - sent - 1) << "one per pause";
    }
    ASSERT_TRUE(heard(11));
    const Lines lines = said();
    // Said when asked: the first sent at once, the others waiting.
    EXPECT_EQ(lines[1], "Guest1 now banned for 60 mins for spamming");
    for (std::size_t i = 1; i < guests.size(); ++i)
        EXPECT_EQ(lines[1 + i], guests[i] + " will be banned for 60 mins for spamming");

    loop.main().run([&] {
        for (int s = 0; s < 600; ++s) loop.engine().tick(TimerId::ban_check);
    });
    ASSERT_TRUE(wait_until("the shield's end in the room", [&] {
        const Lines all = said();
        return std::find(all.begin(), all.end(), "Room guard: wave shield off") != all.end();
    }));
    EXPECT_FALSE(loop.engine().guard().shield_on());
}

}  // namespace
}  // namespace tovi
