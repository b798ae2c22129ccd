#include "operator/switches.h"

#include <gtest/gtest.h>

#include "support/core_fixture.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

class SwitchesTest : public test::EngineFixture {
protected:
    std::vector<std::string> queued() { return test::take_queued(probe(engine).chat()); }
};

TEST_F(SwitchesTest, each_switch_announces_its_change_and_nothing_when_unchanged) {
    for (const SwitchInfo& info : switch_table()) {
        if (info.id == Switch::chatsend) continue;
        probe(engine).switches().set(info.id, false);
        EXPECT_TRUE(queued().empty()) << info.object_name;
        probe(engine).switches().set(info.id, true);
        EXPECT_TRUE(engine.state().disabled(info.id));
        EXPECT_EQ(queued(), std::vector<std::string>{std::string(info.disabled_line)})
            << info.object_name;
        probe(engine).switches().set(info.id, true);
        EXPECT_TRUE(queued().empty());
        probe(engine).switches().set(info.id, false);
        EXPECT_EQ(queued(), std::vector<std::string>{std::string(info.enabled_line)})
            << info.object_name;
    }
    EXPECT_EQ(switch_info(Switch::abadd).disabled_line, "AB disabled");
    EXPECT_EQ(switch_info(Switch::wordban).disabled_line, "Word ban disabled");
}

TEST_F(SwitchesTest, the_table_is_in_switch_order_and_names_the_stored_keys) {
    std::size_t stored = 0;
    for (std::size_t i = 0; i < kSwitchCount; ++i) {
        EXPECT_EQ(index_of(switch_table()[i].id), i);
        stored += !switch_table()[i].settings_key.empty();
    }
    // Thirteen of the "Tovi2 Settings" page, and the room guard's four.
    EXPECT_EQ(stored, 13u + 4u);
    EXPECT_TRUE(switch_info(Switch::op).settings_key.empty());
    EXPECT_TRUE(switch_info(Switch::deop).settings_key.empty());
}

TEST_F(SwitchesTest, chatsend_empties_the_queue_and_says_when_it_is_back) {
    probe(engine).chat().queue_chat_line("pending");
    probe(engine).switches().set(Switch::chatsend, true);
    EXPECT_TRUE(queued().empty());
    probe(engine).switches().set(Switch::chatsend, false);
    EXPECT_EQ(queued(), std::vector<std::string>{"Chatsend enabled"});
}

TEST_F(SwitchesTest, the_engine_switch_announces_before_it_acts) {
    probe(engine).switches().set_engine(true);
    EXPECT_TRUE(queued().empty());
    probe(engine).switches().set_engine(false);
    EXPECT_FALSE(engine.state().engine_enabled());
    EXPECT_EQ(queued(), std::vector<std::string>{"Tovi Disabled"});
    probe(engine).switches().set_engine(true);
    EXPECT_EQ(queued(), std::vector<std::string>{"Tovi Enabled"});
}

TEST_F(SwitchesTest, the_packet_filter_asks_first) {
    probe(engine).switches().set_packet_filter(true);  // no answer queued: No
    dialogs.settle();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, "Warning");
    EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::YesNo);
    EXPECT_TRUE(
        dialogs.boxes()[0].text.starts_with("Warning, this feature may cause some stuff on aol"));
    EXPECT_FALSE(engine.options().packet_filter());
    EXPECT_TRUE(queued().empty());

    dialogs.answers.push_back(Answer::Yes);
    probe(engine).switches().set_packet_filter(true);
    dialogs.settle();
    EXPECT_TRUE(engine.options().packet_filter());
    EXPECT_EQ(queued(), std::vector<std::string>{"Packet filter enabled"});
    probe(engine).switches().set_packet_filter(false);
    dialogs.settle();
    EXPECT_FALSE(engine.options().packet_filter());
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(dialogs.boxes().size(), 2u);
}

}  // namespace
}  // namespace tovi
