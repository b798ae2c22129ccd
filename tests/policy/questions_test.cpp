#include "policy/questions.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace tovi {
namespace {

// Every box held open until the test answers it, and a log of what each flow
// went on to do with its answer.
class QuestionsTest : public ::testing::Test {
protected:
    void SetUp() override { dialogs.hold = true; }
    std::string shown() { return dialogs.is_open() ? dialogs.open_question().text : "-"; }

    test::FakeDialogs dialogs;
    Questions questions{dialogs};
    test::Pumps pumps{dialogs, [this] { questions.pump(); }};
    Lifetime flow;  // what the flows' answers depend on
    std::vector<std::string> log;
};

TEST_F(QuestionsTest, asking_returns_at_once_and_the_answer_goes_on_later) {
    questions.ask_yes_no(flow.scope(), "Sure?", "Tovi2", Icon::Question,
                         [&](bool yes) { log.push_back(yes ? "yes" : "no"); });
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(dialogs.is_open());
    EXPECT_EQ(dialogs.open_question().buttons, Buttons::YesNo);
    dialogs.answer(Answer::Yes);
    EXPECT_EQ(log, std::vector<std::string>{"yes"});
    EXPECT_FALSE(questions.showing());
}

TEST_F(QuestionsTest, one_box_at_a_time_and_the_others_wait_in_order) {
    questions.tell(flow.scope(), "first", "Error", Icon::Error,
                   [&] { log.push_back("first seen"); });
    questions.ask_text(flow.scope(), "Enter user to op", "Ops",
                       [&](std::string t) { log.push_back(t); });
    questions.ask_open_file(
        flow.scope(), {"/", "All Files (*.*)|*.*", "", ""},
        [&](std::optional<std::string> f) { log.push_back(f.value_or("none")); });
    EXPECT_EQ(dialogs.opened(), 1);
    EXPECT_EQ(questions.waiting(), 2u);
    EXPECT_EQ(shown(), "first");
    dialogs.answer(Answer::Ok);
    EXPECT_EQ(dialogs.open_question().kind, Question::Kind::input);
    dialogs.type("Joe");
    EXPECT_EQ(dialogs.open_question().kind, Question::Kind::open_file);
    dialogs.choose("/tmp/a.aol");
    EXPECT_EQ(log, (std::vector<std::string>{"first seen", "Joe", "/tmp/a.aol"}));
    EXPECT_EQ(dialogs.opened(), 3);
}

// A flow that goes on asking keeps its boxes together, as one event would have.
TEST_F(QuestionsTest, a_box_asked_while_an_answer_goes_on_comes_before_those_that_waited) {
    questions.ask_yes_no(flow.scope(), "load?", "t", Icon::None, [&](bool) {
        questions.tell("loaded, part 1", "t", Icon::None);
        questions.tell("loaded, part 2", "t", Icon::None);
    });
    questions.tell("from elsewhere", "t", Icon::None);
    dialogs.answer(Answer::Yes);
    EXPECT_EQ(shown(), "loaded, part 1");
    dialogs.answer(Answer::Ok);
    EXPECT_EQ(shown(), "loaded, part 2");
    dialogs.answer(Answer::Ok);
    EXPECT_EQ(shown(), "from elsewhere");
}

TEST_F(QuestionsTest, a_stale_or_repeated_answer_is_ignored) {
    int answers = 0;
    questions.ask_yes_no(flow.scope(), "one", "t", Icon::None, [&](bool) { ++answers; });
    questions.ask_yes_no(flow.scope(), "two", "t", Icon::None,
                         [&](bool yes) { log.push_back(yes ? "y" : "n"); });
    const Dialogs::ReplyFn first = dialogs.open_reply();
    dialogs.answer(Answer::No);
    ASSERT_EQ(shown(), "two");
    // The first box answered again, late: it is gone, and the second is still asked.
    first({Answer::Yes, std::nullopt});
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(shown(), "two");
    dialogs.answer(Answer::Yes);
    EXPECT_EQ(log, std::vector<std::string>{"y"});
}

// A box whose window is closed gives what Cancel gives, whatever its kind.
TEST_F(QuestionsTest, a_closed_box_counts_as_cancel) {
    questions.ask_yes_no(flow.scope(), "sure?", "t", Icon::None,
                         [&](bool yes) { log.push_back(yes ? "y" : "n"); });
    questions.ask_text(flow.scope(), "name", "t",
                       [&](std::string t) { log.push_back("[" + t + "]"); });
    questions.ask_save_file(flow.scope(), {},
                            [&](std::optional<std::string> f) { log.push_back(f ? *f : "none"); });
    questions.tell(flow.scope(), "told", "t", Icon::None, [&] { log.push_back("told seen"); });
    for (int i = 0; i < 4; ++i) dialogs.close_window();
    EXPECT_EQ(log, (std::vector<std::string>{"n", "[]", "none", "told seen"}));
}

// A shell that answers before open() returns (the tests' scripted answers do).
TEST_F(QuestionsTest, an_answer_given_as_the_box_opens_goes_on_in_order) {
    dialogs.hold = false;
    dialogs.answers = {Answer::Yes};
    questions.ask_yes_no(flow.scope(), "a", "t", Icon::None, [&](bool) {
        log.push_back("a");
        questions.tell(flow.scope(), "b", "t", Icon::None, [&] { log.push_back("b"); });
    });
    questions.tell(flow.scope(), "c", "t", Icon::None, [&] { log.push_back("c"); });
    dialogs.settle();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(questions.showing());
    EXPECT_EQ(questions.waiting(), 0u);
}

TEST_F(QuestionsTest, a_peers_box_is_shown_once_with_its_repeats_counted) {
    questions.tell("mine", "t", Icon::None);
    for (int i = 0; i < 3; ++i)
        questions.tell(PeerBox::unknown_roster_item, "error unkown= " + std::to_string(i), "Error",
                       Icon::Error);
    questions.tell(PeerBox::unknown_room_section, "error unknown", "Error", Icon::Error);
    dialogs.settle();
    // Waiting: one box of each kind, counting.
    EXPECT_EQ(questions.waiting(), 2u);
    EXPECT_EQ(questions.boxes_of(PeerBox::unknown_roster_item), 1u);
    dialogs.answer(Answer::Ok);
    EXPECT_EQ(shown(), "error unkown= 0 (and 2 more)");
    // Shown: the open box is told of each further repeat.
    for (int i = 0; i < 1000; ++i)
        questions.tell(PeerBox::unknown_roster_item, "error unkown= x", "Error", Icon::Error);
    EXPECT_EQ(shown(), "error unkown= 0 (and 1002 more)");
    EXPECT_EQ(dialogs.boxes().back().text, "error unkown= 0 (and 1002 more)");
    EXPECT_EQ(questions.waiting(), 1u);
    dialogs.answer(Answer::Ok);
    EXPECT_EQ(shown(), "error unknown");
    dialogs.answer(Answer::Ok);
    // Once seen, the next one is a box of its own again.
    questions.tell(PeerBox::unknown_roster_item, "error unkown= y", "Error", Icon::Error);
    EXPECT_EQ(shown(), "error unkown= y");
    EXPECT_EQ(dialogs.opened(), 4);
}

// The shell opens the boxes after each event: an ask opens nothing by itself,
// and an answer given as its box opens is an event of its own, after the asking
// event's end.
TEST(QuestionsPump, a_box_opens_when_the_shell_pumps_not_when_it_is_asked) {
    test::FakeDialogs dialogs;  // no pump of its own: the test is the shell
    Questions questions{dialogs};
    const Lifetime flow;
    std::vector<std::string> log;
    dialogs.answers = {Answer::Yes};
    questions.ask_yes_no(flow.scope(), "first?", "t", Icon::None, [&](bool yes) {
        log.push_back(yes ? "answered yes" : "answered no");
        questions.tell("second", "t", Icon::None);
    });
    log.push_back("the event goes on");
    EXPECT_EQ(dialogs.opened(), 0);
    EXPECT_FALSE(questions.showing());
    questions.pump();
    EXPECT_EQ(log, (std::vector<std::string>{"the event goes on", "answered yes"}));
    // Both opened within the one pump: the second once the first was answered.
    EXPECT_EQ(dialogs.opened(), 2);
    EXPECT_EQ(questions.waiting(), 0u);
}

// A burst of a peer's repeats changes the box shown once, at the next pump.
TEST(QuestionsPump, repeats_are_told_to_the_box_shown_once_a_pump) {
    test::FakeDialogs dialogs;
    dialogs.hold = true;
    Questions questions{dialogs};
    questions.tell(PeerBox::bind_failed, "Error binding socket", "Error", Icon::Error);
    questions.pump();
    ASSERT_TRUE(dialogs.is_open());
    for (int i = 0; i < 5; ++i)
        questions.tell(PeerBox::bind_failed, "Error binding socket", "Error", Icon::Error);
    EXPECT_EQ(dialogs.open_question().text, "Error binding socket");
    questions.pump();
    EXPECT_EQ(dialogs.open_question().text, "Error binding socket (and 5 more)");
    EXPECT_EQ(dialogs.opened(), 1);
}

// What an answer depends on: once its scope has ended the answer goes nowhere,
// and a box whose scope ended before it could show is not shown at all.
TEST_F(QuestionsTest, an_answer_after_its_scope_ended_goes_nowhere) {
    auto owner = std::make_unique<Lifetime>();
    Lifetime connection;
    questions.ask_yes_no(owner->scope(), "owner?", "t", Icon::None,
                         [&](bool) { log.push_back("owner"); });
    questions.ask_yes_no(connection.scope() & flow.scope(), "connection?", "t", Icon::None,
                         [&](bool) { log.push_back("connection"); });
    questions.tell(flow.scope(), "after", "t", Icon::None, [&] { log.push_back("after"); });
    ASSERT_EQ(shown(), "owner?");
    owner.reset();       // the box shown asked about it
    connection.renew();  // the box waiting did
    dialogs.answer(Answer::Yes);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(shown(), "after");  // "connection?" asked about nothing by then
    dialogs.answer(Answer::Ok);
    EXPECT_EQ(log, std::vector<std::string>{"after"});
    EXPECT_EQ(dialogs.opened(), 2);
}

}  // namespace
}  // namespace tovi
