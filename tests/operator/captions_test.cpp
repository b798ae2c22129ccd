#include "operator/captions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "guard/guard.h"
#include "room/ban_pause.h"
#include "room/chat_lines.h"
#include "support/fakes.h"

namespace tovi {
namespace {

// Each label's words, empty and once the room has something to count.
TEST(Captions, read_as_the_window_shows_them) {
    ModerationState s;
    struct Case {
        const char* label;
        std::function<std::string()> caption;
        const char* empty;
        const char* filled;
    };
    const Case cases[] = {
        {"lbl_cur_ops", [&] { return ops_caption(s); }, "Current Ops: 0", "Current Ops: 2"},
        {"lbl_autoban", [&] { return list_caption(s, RoomList::autoban); }, "AutoBan: 0",
         "AutoBan: 1"},
        {"lbl_wordban", [&] { return list_caption(s, RoomList::words); }, "Wordban: 0",
         "Wordban: 2"},
        {"lbl_imm", [&] { return list_caption(s, RoomList::imm); }, "Immune: 0", "Immune: 3"},
        {"lbl_peoplehere", [&] { return people_here_caption(s); }, "0", "2"},
        {"lbl_peopleejected", [&] { return people_ejected_caption(s); }, "0", "1"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.caption(), c.empty) << c.label;
    s.append_op("Ann");
    s.append_op("Bob");
    s.set_list(RoomList::autoban, {"spam"});
    s.set_list(RoomList::words, {"a", "b"});
    s.set_list(RoomList::imm, {"x", "y", "z"});
    s.add_user("Cy");
    s.add_user("Di");
    s.set_ejected({{"Troll", EjectKind::ban}});
    for (const Case& c : cases) EXPECT_EQ(c.caption(), c.filled) << c.label;
}

// The pause's label shows 0 until the pause has run a second, then what is left.
TEST(Captions, the_pause_left_counts_down_from_its_first_second) {
    test::FakeTimers timers;
    ChatLines chat;
    BanPause pause(timers, chat);
    EXPECT_EQ(pause_left_caption(pause), "0");
    pause.restart(3);
    EXPECT_EQ(pause_left_caption(pause), "0");
    pause.tick_pause();
    EXPECT_EQ(pause_left_caption(pause), "2");
    pause.tick_pause();
    EXPECT_EQ(pause_left_caption(pause), "1");
}

// The shield's time left in minutes and two-digit seconds, down to its last one;
// the names the guard holds points for.
TEST(Captions, the_guards_shield_and_points_read_as_its_page_shows_them) {
    ModerationState state;
    ChatLines chat;
    Guard guard({state, chat});
    GuardSettings on;
    on.enabled = true;
    guard.set_settings(on);
    EXPECT_EQ(shield_caption(guard), "Wave shield: off");
    EXPECT_EQ(points_caption(guard), "Names with points: 0");

    // Five names within a minute are a wave: the shield goes up for ten minutes.
    for (const char* name : {"G1", "G2", "G3", "G4", "G5"}) guard.joined(name);
    const struct {
        int seconds;  // passing before the caption is read
        const char* caption;
    } steps[] = {{0, "Wave shield: on, 10:00 left"},
                 {55, "Wave shield: on, 9:05 left"},
                 {534, "Wave shield: on, 0:11 left"},
                 {10, "Wave shield: on, 0:01 left"},
                 {1, "Wave shield: off"}};
    for (const auto& s : steps) {
        for (int i = 0; i < s.seconds; ++i) guard.tick_second();
        EXPECT_EQ(shield_caption(guard), s.caption);
    }
    guard.warn("Joe", "Boss");
    guard.warn("Ann", "Boss");
    EXPECT_EQ(points_caption(guard), "Names with points: 2");
}

}  // namespace
}  // namespace tovi
