// Chat lines of the room: the echo, the auto-ban and word-ban checks on every
// speaker, and which lines of ops are commands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moderation/commands_fixture.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

const std::string kHelp =
    "help- imm[sn], unimm[sn], op[sn], deop[sn], ban[sn], unban[sn], tban[sn,time], kick[sn], "
    "ab[sn], ub[sn], akw[kw], rkw[kw]";
const std::string kStruckHelp =
    "help- imm[sn], unimm[sn], op[sn], deop[sn], <s>ban[sn]</s>, unban[sn], <s>tban[sn,time], "
    "kick[sn]</s>, ab[sn], ub[sn], akw[kw], rkw[kw]";

class ChatLines : public test::CommandsFixture {};

// An op's line and what it comes to: the room's answer and the requests sent.
struct Recognition {
    std::string line;
    Lines answers;
    Lines requests;
};

void PrintTo(const Recognition& r, std::ostream* os) { *os << '"' << r.line << '"'; }

class CommandRecognition : public test::CommandsFixture,
                           public ::testing::WithParamInterface<Recognition> {};

TEST_P(CommandRecognition, by_the_line_without_spaces_and_case) {
    probe(engine).state().add_user("Jo Ann");  // matches "jo" but not "joe"
    op_says(GetParam().line);
    EXPECT_EQ(answers(), GetParam().answers);
    EXPECT_EQ(requests(), GetParam().requests);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandRecognition,
    ::testing::Values(
        Recognition{"Ban Joe/", {}, {"eject Joe"}}, Recognition{"ban joe/", {}, {"eject Joe"}},
        Recognition{"b a n  j o e /", {}, {"eject Joe"}},
        Recognition{"BAN JO/", {}, {"eject Jo Ann"}},
        // The argument ends at the first "/".
        Recognition{"ab Joe/ and Bob/", {"joe added to auto ban"}, {}},
        Recognition{"help/ anything", {kHelp}, {}}, Recognition{"HELP /", {kHelp}, {}},
        Recognition{"please help/", {}, {}}, Recognition{"help", {}, {}},
        // Whatever the words mean, a line beginning with a command word is that command.
        Recognition{"ops, sorry about that/", {"s,sorryaboutthat has been op'd"}, {}},
        Recognition{"deop/", {"You must enter a user to deop"}, {}},
        // An op's ordinary chat: no "/", or no command word at its start.
        Recognition{"ban joe", {}, {}}, Recognition{"hello there / friends", {}, {}},
        Recognition{"/ban joe/", {}, {}}, Recognition{"", {}, {}}));

TEST_F(ChatLines, are_echoed_to_the_room_view_when_shown_without_nuls) {
    op_says("hidden");
    EXPECT_EQ(engine.room().text(), "");
    probe(engine).room().set_show_chat_text(true);
    says("Joe", "hi\0 there\0"s);
    EXPECT_EQ(engine.room().text(), "Joe: hi there\r\n");
}

TEST_F(ChatLines, nul_characters_hide_neither_a_banned_word_nor_a_command) {
    probe(engine).state().set_list(RoomList::words, {"darn"});
    says("Joe", "d\0ar\0n"s);
    EXPECT_EQ(answers(), Lines{"Joe will be banned for using the word: darn"});
    EXPECT_EQ(requests(), Lines{"eject Joe"});

    advance(30000);  // the pause that eject started
    take_to_server();
    op_says("ki\0ck jonas/"s);
    EXPECT_EQ(requests(), Lines{"eject Jonas"});
}

TEST_F(ChatLines, with_the_engine_off_are_only_echoed) {
    probe(engine).room().set_show_chat_text(true);
    probe(engine).state().set_engine_enabled(false);
    probe(engine).state().set_list(RoomList::autoban, {"*"});
    probe(engine).state().set_list(RoomList::words, {"joe"});
    op_says("ban joe/");
    says("Joe", "joe joe");
    EXPECT_EQ(engine.room().text(), "Boss: ban joe/\r\nJoe: joe joe\r\n");
    EXPECT_EQ(answers(), Lines{});
    EXPECT_EQ(requests(), Lines{});
    EXPECT_FALSE(timers.is_running(TimerId::autoban));
}

TEST_F(ChatLines, help_strikes_the_ejecting_commands_during_the_backoff) {
    probe(engine).pause().start_backoff();
    op_says("help/");
    probe(engine).pause().end_backoff();
    probe(engine).pause().start();  // the pause alone strikes nothing
    op_says("help/");
    EXPECT_EQ(answers(), (Lines{kStruckHelp, kHelp}));
}

TEST_F(ChatLines, of_strangers_are_never_commands) {
    says("Joe", "ban jonas/");
    says("Joe", "help/");
    EXPECT_EQ(answers(), Lines{});
    EXPECT_EQ(requests(), Lines{});
}

TEST_F(ChatLines, a_speaker_on_the_auto_ban_list_is_ejected_after_the_frame) {
    probe(engine).state().set_list(RoomList::autoban, {"*jon"});
    says("Jonas", "hello");
    EXPECT_EQ(engine.state().auto_ban_name(), "Jonas");
    EXPECT_EQ(requests(), Lines{});  // deferred to after the current frame
    timers.run_deferred();
    EXPECT_EQ(requests(), Lines{"eject Jonas"});
    EXPECT_EQ(pending_kind(), "auto-ban");
    EXPECT_EQ(answers(), Lines{});  // the room hears of it from the confirmation
}

TEST_F(ChatLines, a_banned_word_ejects_at_once_naming_the_word_as_listed) {
    probe(engine).state().set_list(RoomList::words, {"eggs", "Bad Word"});
    says("Jonas", "that is a BADWORD!");
    EXPECT_EQ(answers(), Lines{"Jonas will be banned for using the word: Bad Word"});
    EXPECT_EQ(requests(), Lines{"eject Jonas"});
    EXPECT_EQ(pending_kind(), "word ban");
    EXPECT_TRUE(engine.pause().paused());
}

// Who is spared by the chat-line checks, and when.
struct Spared {
    const char* why;
    void (*arrange)(Engine&);
};

void PrintTo(const Spared& s, std::ostream* os) { *os << s.why; }

class ChatLineChecks : public test::CommandsFixture,
                       public ::testing::WithParamInterface<Spared> {};

TEST_P(ChatLineChecks, spare_the_speaker) {
    probe(engine).state().set_list(RoomList::autoban, {"*jon"});
    probe(engine).state().set_list(RoomList::words, {"darn"});
    probe(engine).state().append_op("Jonas Op");
    GetParam().arrange(engine);
    says("Jonas", "darn");
    says("Jonas Op", "darn it");
    EXPECT_EQ(answers(), Lines{});
    EXPECT_EQ(requests(), Lines{});
    EXPECT_FALSE(timers.is_running(TimerId::autoban));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChatLineChecks,
    ::testing::Values(Spared{"immune",
                             [](Engine& e) {
                                 probe(e).state().set_list(RoomList::imm, {"J O N A S", "jonasop"});
                             }},
                      // With the eject queue off, as before there was one.
                      Spared{"ban_paused",
                             [](Engine& e) {
                                 probe(e).eject_queue().set_enabled(false);
                                 probe(e).pause().start();
                             }},
                      Spared{"backoff",
                             [](Engine& e) {
                                 probe(e).eject_queue().set_enabled(false);
                                 probe(e).pause().start_backoff();
                             }},
                      Spared{"both_switches_checked", [](Engine& e) {
                                 probe(e).state().set_switch(Switch::autoban, true);
                                 probe(e).state().set_switch(Switch::wordban, true);
                             }}));

// A malformed frame can give a line without a sender: nobody to eject or obey.
TEST_F(ChatLines, a_nameless_speaker_is_nobody) {
    probe(engine).state().set_list(RoomList::autoban, {"*"});
    probe(engine).state().set_list(RoomList::words, {"darn"});
    probe(engine).state().append_op(" ");  // a blank entry, as a settings file may hold
    says("", "darn");
    says(" ", "help/");
    EXPECT_EQ(answers(), Lines{});
    EXPECT_EQ(requests(), Lines{});
    EXPECT_FALSE(timers.is_running(TimerId::autoban));
}

TEST_F(ChatLines, the_auto_ban_switch_leaves_the_word_ban_to_act) {
    probe(engine).state().set_list(RoomList::autoban, {"*jon"});
    probe(engine).state().set_list(RoomList::words, {"darn"});
    probe(engine).state().set_switch(Switch::autoban, true);
    says("Jonas", "darn");
    EXPECT_FALSE(timers.is_running(TimerId::autoban));
    EXPECT_EQ(requests(), Lines{"eject Jonas"});
    EXPECT_EQ(pending_kind(), "word ban");
}

TEST_F(ChatLines, an_op_on_the_auto_ban_list_is_ejected_and_his_command_ignored) {
    probe(engine).state().append_op("Rogue");
    probe(engine).state().set_list(RoomList::autoban, {"rogue"});
    says("Rogue", "ban joe/");
    EXPECT_EQ(answers(), Lines{});
    timers.run_deferred();
    EXPECT_EQ(requests(), Lines{"eject Rogue"});
    EXPECT_EQ(pending_kind(), "auto-ban");
}

TEST_F(ChatLines, an_op_using_a_banned_word_is_ejected_even_when_removing_it) {
    probe(engine).state().append_op("Rogue");
    probe(engine).state().set_list(RoomList::words, {"darn"});
    says("Rogue", "rkw darn/");
    EXPECT_EQ(answers(), Lines{"Rogue will be banned for using the word: darn"});
    EXPECT_EQ(requests(), Lines{"eject Rogue"});
    EXPECT_EQ(engine.state().words(), Lines{"darn"});
}

TEST_F(ChatLines, during_the_pause_an_ops_command_is_read_and_no_list_enforced) {
    probe(engine).eject_queue().set_enabled(false);  // as before there was a queue
    probe(engine).state().append_op("Rogue");
    probe(engine).state().set_list(RoomList::words, {"darn"});
    probe(engine).pause().start();
    says("Rogue", "rkw darn/");
    EXPECT_EQ(answers(), Lines{"darn has been removed from word ban"});
    EXPECT_EQ(requests(), Lines{});
}

}  // namespace
}  // namespace tovi
