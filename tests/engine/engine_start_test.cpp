/*
 * Starts the core with a list of font names and checks the state it holds right afterwards:
 * default style, two running timers, a listening link. Each test calls start() itself, since the
 * choice of font depends on the list passed in.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "support/core_fixture.h"
#include "support/fakes.h"
#include "support/version_texts.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

// Not started: each test starts it as it needs.
struct EngineFixture : ::testing::Test, test::FakeCore {};

TEST_F(EngineFixture, start_up_fills_the_defaults_and_listens) {
    engine.start({"Arial", "Tahoma", "Verdana", "Tahoma"});
    EXPECT_TRUE(engine.state().engine_enabled());
    EXPECT_EQ(engine.caption(), test::caption_text());
    EXPECT_EQ(engine.style().font(), "Tahoma");
    // Tahoma stands at 1 and at 3; the first match wins.
    EXPECT_EQ(engine.style().font_index(), 1u);
    EXPECT_EQ(engine.style().colour(), "black");
    EXPECT_EQ(engine.style().colours(),
              (std::vector<std::string>{"black", "blue", "red", "yellow", "pink", "green"}));
    EXPECT_EQ(engine.pause().pause_seconds(), 30);
    EXPECT_TRUE(timers.is_running(TimerId::chatsend));
    EXPECT_TRUE(timers.is_running(TimerId::ban_check));
    EXPECT_FALSE(timers.is_running(TimerId::ban));
    EXPECT_TRUE(link.listening);
}

TEST_F(EngineFixture, without_tahoma_the_first_font_is_chosen) {
    // The match minds case: "tahoma" does not count, so the first entry is taken.
    engine.start({"Courier", "tahoma"});
    EXPECT_EQ(engine.style().font(), "Courier");
    probe(engine).style().set_fonts({});
    EXPECT_EQ(engine.style().font(), "");
}

}  // namespace
}  // namespace tovi
