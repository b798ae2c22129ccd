#include <gtest/gtest.h>

#include "enforcement/chat_output.h"
#include "policy/limits.h"
#include "protocol/chat_frames.h"
#include "support/core_fixture.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

// The pieces' lengths of a wrapped line's chat frames, and their prefixes' tags.
std::vector<std::size_t> piece_lengths(const std::vector<std::string>& frames) {
    std::vector<std::size_t> lengths;
    for (const auto& f : frames) {
        const std::string_view payload = std::string_view(f).substr(12);
        const std::size_t at = payload.starts_with("41450B08")       ? 60
                               : payload.starts_with("414503E10001") ? 70
                                                                     : 12;
        lengths.push_back(*hex_number(payload.substr(at, 2)));
    }
    return lengths;
}

struct SplitCase {
    std::size_t length;
    std::vector<std::size_t> pieces;
};

class ChatFrameSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ChatFrameSplit, a_wrapped_line_goes_out_in_one_to_three_frames) {
    const std::string line(GetParam().length, 'x');
    const auto frames = chat_frames(line);
    EXPECT_EQ(piece_lengths(frames), GetParam().pieces);
    if (frames.empty()) return;
    EXPECT_EQ(test::chat_lines_of(frames), std::vector<std::string>{line});
    for (const auto& f : frames) {
        EXPECT_EQ(f.substr(0, 8), "2A020000");
        EXPECT_EQ(*hex_number(f.substr(8, 4)) * 2 + 12, f.size());
    }
    EXPECT_TRUE(frames.back().ends_with("011D00000200"));
}

INSTANTIATE_TEST_SUITE_P(Boundaries, ChatFrameSplit,
                         ::testing::Values(SplitCase{0, {0}}, SplitCase{119, {119}},
                                           SplitCase{120, {119, 1}}, SplitCase{200, {119, 81}},
                                           SplitCase{201, {119, 81, 1}},
                                           SplitCase{232, {119, 81, 32}}, SplitCase{233, {}}));

TEST(ChatFrames, prefixes_are_the_fixed_ones) {
    const auto one = chat_frames("hi");
    EXPECT_EQ(one[0],
              "2A0200000027"
              "41450B0800010001070400000036030B0400000001010A040000006C0301"
              "02"
              "6869"
              "011D00000200");
    const auto three = chat_frames(std::string(201, 'a'));
    EXPECT_TRUE(three[0].substr(12).starts_with(
        "414503E100010001070400000011030B0400000001010A040000006C00040203010005"
        "77"));
    EXPECT_TRUE(
        three[1].substr(12).starts_with("414503E10005"
                                        "51"));
    EXPECT_FALSE(three[1].ends_with("011D00000200"));
    EXPECT_TRUE(
        three[2].substr(12).starts_with("414503E10006"
                                        "01"));
}

class ChatQueueTest : public test::EngineFixture {};

TEST_F(ChatQueueTest, one_line_per_tick_in_the_chosen_font_and_colour) {
    probe(engine).chat().queue_chat_line("first");
    probe(engine).chat().queue_chat_line("");
    probe(engine).style().choose_colour(2);
    advance(599);
    EXPECT_TRUE(take_to_server().empty());
    advance(1);
    EXPECT_EQ(test::chat_lines_of(take_to_server()),
              std::vector<std::string>{"<font face='Tahoma'><font color=red>first</font>"});
    advance(600);
    EXPECT_EQ(test::chat_lines_of(take_to_server()),
              std::vector<std::string>{"<font face='Tahoma'><font color=red></font>"});
    advance(6000);
    EXPECT_TRUE(take_to_server().empty());
    EXPECT_TRUE(engine.chat().lines().empty());
}

TEST_F(ChatQueueTest, the_wrapping_adds_45_characters_with_tahoma_and_black) {
    EXPECT_EQ(engine.chat_output().wrap("").size(), 45u);
    probe(engine).chat().queue_chat_line(std::string(74, 'a'));
    probe(engine).chat().queue_chat_line(std::string(75, 'a'));
    advance(1200);
    const auto frames = take_to_server();
    EXPECT_EQ(piece_lengths(frames), (std::vector<std::size_t>{119, 119, 1}));
}

TEST_F(ChatQueueTest, each_frame_takes_the_next_upstream_number) {
    probe(engine).relay().framer_2a().set_counter(Direction::ClientToServer, 100);
    probe(engine).chat().queue_chat_line(std::string(100, 'b'));  // two frames once wrapped
    advance(600);
    const auto frames = take_to_server();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].substr(4, 4), "0065");
    EXPECT_EQ(frames[1].substr(4, 4), "0066");
    EXPECT_EQ(link.writes(Side::Server).size(), 1u);  // one write for the whole line
}

TEST_F(ChatQueueTest, a_line_too_long_for_three_frames_is_dropped_silently) {
    probe(engine).chat().queue_chat_line(std::string(188, 'c'));
    probe(engine).chat().queue_chat_line("next");
    advance(600);
    EXPECT_TRUE(take_to_server().empty());
    advance(600);
    EXPECT_EQ(take_said(), std::vector<std::string>{"next"});
}

TEST_F(ChatQueueTest, chatsend_disabled_drains_unsent_and_enabling_says_so) {
    probe(engine).chat().queue_chat_line("a");
    probe(engine).state().set_switch(Switch::chatsend, true);
    probe(engine).chat().queue_chat_line("b");
    probe(engine).chat().queue_chat_line("c");
    advance(1800);
    EXPECT_TRUE(engine.chat().lines().empty());
    EXPECT_TRUE(take_to_server().empty());

    probe(engine).chat().queue_chat_line("d");
    probe(engine).chat().chatsend_switch_changed(true);  // the queue is emptied, nothing is sent
    EXPECT_TRUE(engine.chat().lines().empty());
    probe(engine).state().set_switch(Switch::chatsend, false);
    probe(engine).chat().chatsend_switch_changed(false);
    EXPECT_EQ(engine.chat().lines(), (std::deque<std::string>{"Chatsend enabled"}));
    EXPECT_TRUE(take_to_server().empty());
}

TEST_F(ChatQueueTest, lines_queued_without_a_connection_leave_at_the_pace_and_are_lost) {
    engine.on_closed(Side::Client);
    probe(engine).chat().queue_chat_line("x");
    probe(engine).chat().queue_chat_line("y");
    advance(600);
    EXPECT_EQ(engine.chat().lines().size(), 1u);
    probe(engine).chat().clear();
    EXPECT_TRUE(engine.chat().lines().empty());
    EXPECT_TRUE(link.received(Side::Server).empty());
}

TEST_F(ChatQueueTest, a_full_queue_drops_new_lines_and_counts_them_until_clear) {
    const std::size_t cap = limits::kMaxQueuedChatLines;
    for (std::size_t i = 0; i < cap + 3; ++i) probe(engine).chat().queue_chat_line(std::to_string(i));
    ASSERT_EQ(engine.chat().lines().size(), cap);
    EXPECT_EQ(engine.chat().lines().back(), std::to_string(cap - 1));  // the oldest are kept
    EXPECT_EQ(engine.chat().dropped(), 3u);

    // A line said makes room for one more; the count stays until Clear.
    advance(600);
    probe(engine).chat().queue_chat_line("late");
    probe(engine).chat().queue_chat_line("later");
    EXPECT_EQ(engine.chat().lines().back(), "late");
    EXPECT_EQ(engine.chat().dropped(), 4u);

    probe(engine).chat().clear();
    EXPECT_EQ(engine.chat().dropped(), 0u);
    probe(engine).chat().queue_chat_line("after");
    EXPECT_EQ(engine.chat().lines(), (std::deque<std::string>{"after"}));
}

}  // namespace
}  // namespace tovi
