/*
 * Checks that the choices made in the chat settings panel take effect in the rest of the engine.
 * Options and the room name are written to the shared room options, which the chat panel's join
 * then reads. Font and colour show in the next line said, and clearing acts on the same chat queue
 * that the other tests fill.
 */
#include "operator/chat_settings_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "policy/limits.h"
#include "protocol/requests.h"
#include "support/core_fixture.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

using Lines = std::vector<std::string>;

constexpr RoomOption kOptions[] = {RoomOption::bust_full,    RoomOption::close_join,
                                   RoomOption::bust_ejected, RoomOption::sign_join,
                                   RoomOption::auto_owner,   RoomOption::chat_log};

class ChatSettingsPanelTest : public test::EngineFixture {
protected:
    ChatSettingsPanel& panel() { return engine.panels().chat_settings; }
};

TEST_F(ChatSettingsPanelTest, each_room_box_changes_its_own_option_and_no_other) {
    for (RoomOption changed : kOptions) {
        // A copy, not a reference, since a reference would change along with the option and the
        // comparison would prove nothing.
        const RoomOptions before = engine.options();
        // Flips whatever value the option has, so the test does not depend on the defaults.
        // Changes stay in place from one round to the next, and each round compares with its own
        // copy.
        panel().set_option(changed, !before.option(changed));
        for (RoomOption o : kOptions) {
            EXPECT_EQ(engine.options().option(o),
                      o == changed ? !before.option(o) : before.option(o))
                << "changing " << static_cast<int>(changed) << ", option " << static_cast<int>(o);
        }
        EXPECT_EQ(probe(engine).options().packet_filter(), before.packet_filter());
        EXPECT_EQ(probe(engine).options().room(), before.room());
    }
}

TEST_F(ChatSettingsPanelTest, the_room_named_is_the_room_joined) {
    panel().set_room_name("Lobby 7");
    engine.panels().chat.join_click();
    EXPECT_EQ(test::payloads_of(take_to_server()), Lines{join_room_frame("Lobby 7")->substr(12)});
}

TEST_F(ChatSettingsPanelTest, the_font_and_colour_chosen_are_what_the_next_line_is_said_in) {
    panel().choose_font(0);    // "Arial"
    panel().choose_colour(2);  // "red"
    probe(engine).chat().queue_chat_line("hi");
    advance(600);
    EXPECT_EQ(test::chat_lines_of(take_to_server()),
              Lines{"<font face='Arial'><font color=red>hi</font>"});
}

TEST_F(ChatSettingsPanelTest, clear_empties_the_queue_and_its_count_of_lines_dropped) {
    // Three lines more than the queue holds, so exactly three are counted as dropped.
    for (std::size_t i = 0; i < limits::kMaxQueuedChatLines + 3; ++i)
        probe(engine).chat().queue_chat_line("line");
    // Stops the test if nothing was dropped, because a count already at zero would make the last
    // check pass without any clearing.
    ASSERT_EQ(engine.chat().dropped(), 3u);
    panel().clear_queue();
    EXPECT_TRUE(test::queued(engine.chat()).empty());
    EXPECT_EQ(engine.chat().dropped(), 0u);
}

}  // namespace
}  // namespace tovi
