// The help page's commands are the engine's own table: a command added without
// its help, or help that no longer matches the command, fails here.

#include "moderation/command_help.h"

#include <gtest/gtest.h>

#include "moderation/command_table.h"
#include "support/ban_pause_steps.h"
#include "support/core_fixture.h"
#include "support/room_frames.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

TEST(CommandHelp, lists_every_command_of_the_table_in_its_order_with_its_rules) {
    const auto& table = commands::command_table();
    const std::vector<CommandHelpEntry> help = command_help();
    ASSERT_EQ(help.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const commands::Command& c = table[i];
        const CommandHelpEntry& h = help[i];
        SCOPED_TRACE(std::string(c.word));
        EXPECT_EQ(h.word, c.word);
        EXPECT_FALSE(c.help.syntax.empty());
        EXPECT_FALSE(c.help.example.empty());
        EXPECT_FALSE(c.help.answers.empty());
        // The syntax is typed as the word is compared.
        EXPECT_EQ(screen_name_key(h.help.syntax).substr(0, c.word.size()), c.word);
        if (c.cut == commands::Cut::none) {
            EXPECT_FALSE(h.feature);
            EXPECT_FALSE(h.permission);
        } else {
            EXPECT_EQ(h.feature, c.feature);
            EXPECT_EQ(h.permission, c.permission);
        }
    }
}

// Each example, said by an op, runs the command it stands beside.
class HelpExamples : public test::EngineFixture {};

TEST_F(HelpExamples, each_example_runs_its_own_command) {
    probe(engine).state().append_op("Boss");
    // The room guard's commands are commands while it is on.
    GuardSettings on;
    on.enabled = true;
    probe(engine).guard().set_settings(on);
    for (const CommandHelpEntry& h : command_help()) {
        SCOPED_TRACE(std::string(h.word));
        probe(engine).history().clear();
        probe(engine).chat().clear();
        test::run_out(probe(engine).pause());
        from_server(test::room::chat_line({"Boss"}, h.help.example));
        if (h.word == "help/") {
            ASSERT_EQ(engine.chat().lines().size(), 1u);
            EXPECT_TRUE(engine.chat().lines()[0].starts_with("help- "));
            EXPECT_TRUE(engine.history().rows().empty());
            continue;
        }
        if (h.word == "check") {
            // It changes nothing: its answer is all, and no moderation event.
            ASSERT_EQ(engine.chat().lines().size(), 1u);
            EXPECT_EQ(engine.chat().lines()[0], "nothing would act");
            EXPECT_TRUE(engine.history().rows().empty());
            continue;
        }
        ASSERT_EQ(engine.history().rows().size(), 1u);
        const std::string what = engine.history().rows()[0].what;
        EXPECT_EQ(what.substr(0, what.find(',')), h.word == "tban" ? "time ban" : h.word);
    }
}

}  // namespace
}  // namespace tovi
