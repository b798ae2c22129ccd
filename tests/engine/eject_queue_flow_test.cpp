// The eject queue in the whole core, on the fake clock: offenders found while the
// ban pause or the back-off runs are ejected when it allows, one per pause, and
// the room's own events (leaves, a new connection) and the switch say otherwise.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moderation/commands_fixture.h"
#include "support/ban_pause_steps.h"
#include "support/room_frames.h"

namespace tovi {
namespace {

using Lines = std::vector<std::string>;
namespace room = test::room;

class EjectQueueFlow : public test::CommandsFixture {
protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        probe(engine).state().set_list(RoomList::words, {"darn"});
        probe(engine).state().set_list(RoomList::autoban, {"*spam"});
    }
    // An op's ban: the eject leaves and its pause of 30 seconds begins.
    void op_bans_ann_now() {
        probe(engine).state().set_list(RoomList::imm, {"Boss"});
        op_says("ban ann/");
        ASSERT_EQ(requests(), Lines{"eject Ann"});
        answers();
    }
    // The last `n` rows of the history, "who|what|target|outcome".
    Lines last_rows(std::size_t n) {
        Lines out;
        const auto& rows = engine.history().rows();
        for (std::size_t i = rows.size() - std::min(n, rows.size()); i < rows.size(); ++i) {
            const HistoryRow& r = rows[i];
            out.push_back(r.who + "|" + r.what + "|" + r.target + "|" + r.outcome);
        }
        return out;
    }
};

TEST_F(EjectQueueFlow, a_word_ban_speaker_five_seconds_into_the_pause_is_ejected_when_it_ends) {
    op_bans_ann_now();
    advance(5'000);
    says("Jonas", "well darn");
    EXPECT_EQ(answers(), Lines{"Jonas will be banned for using the word: darn"});
    EXPECT_EQ(last_rows(1),
              Lines{"word ban|eject queued|Jonas|Jonas will be banned for using the word: darn"});
    EXPECT_EQ(probe(engine).eject_queue().size(), 1u);
    says("Jonas", "darn darn");  // already waiting: said once
    EXPECT_TRUE(answers().empty());
    advance(24'999);
    EXPECT_EQ(requests(), Lines{});
    advance(1);  // the pause's thirtieth tick
    EXPECT_EQ(requests(), Lines{"eject Jonas"});
    EXPECT_EQ(pending_kind(), "word ban");
    EXPECT_TRUE(probe(engine).pause().paused()) << "the queued eject starts a pause of its own";
    EXPECT_EQ(last_rows(1), Lines{"word ban|eject sent|Jonas|waited in the eject queue"});
}

TEST_F(EjectQueueFlow, a_speaker_who_left_before_the_pause_ended_is_not_ejected) {
    op_bans_ann_now();
    advance(5'000);
    says("Jonas", "darn");
    answers();
    from_server(room::leave("Jonas", room::LeaveForm::counted));
    EXPECT_TRUE(probe(engine).eject_queue().empty());
    EXPECT_EQ(last_rows(1), Lines{"word ban|eject dropped|Jonas|left the room"});
    advance(60'000);
    EXPECT_EQ(requests(), Lines{});
    EXPECT_FALSE(probe(engine).pause().paused());
}

// However many wait, one leaves per pause: no two ejects closer than the pause.
TEST_F(EjectQueueFlow, queued_ejects_go_out_one_per_pause) {
    op_bans_ann_now();
    const std::int64_t first = timers.now();
    for (const char* name : {"Spammer 1", "Spammer 2", "Spammer 3"}) {
        from_server(room::join(name, room::JoinForm::counted));
        timers.fire(TimerId::autoban);  // after the frame, the clock where it stands
    }
    says("Jonas", "darn");
    answers();
    EXPECT_EQ(probe(engine).eject_queue().size(), 4u);
    std::vector<std::pair<std::int64_t, std::string>> sent;
    while (sent.size() < 4 && timers.now() - first < 600'000) {
        advance(1'000);
        for (const std::string& r : requests()) sent.emplace_back(timers.now() - first, r);
    }
    // The word ban first, then the auto-bans in the order they joined.
    EXPECT_EQ(sent,
              (std::vector<std::pair<std::int64_t, std::string>>{{30'000, "eject Jonas"},
                                                                 {60'000, "eject Spammer 1"},
                                                                 {90'000, "eject Spammer 2"},
                                                                 {120'000, "eject Spammer 3"}}));
    advance(60'000);
    EXPECT_EQ(requests(), Lines{});
}

TEST_F(EjectQueueFlow, the_pause_length_set_is_the_spacing_of_the_queue) {
    probe(engine).pause().set_length(5);
    op_bans_ann_now();
    says("Jonas", "darn");
    says("Joe", "darn");
    answers();
    advance(4'999);
    EXPECT_EQ(requests(), Lines{});
    advance(1);
    EXPECT_EQ(requests(), Lines{"eject Jonas"});
    advance(4'999);
    EXPECT_EQ(requests(), Lines{});
    advance(1);
    EXPECT_EQ(requests(), Lines{"eject Joe"});
}

TEST_F(EjectQueueFlow, an_ops_command_in_the_pause_keeps_its_paused_line_and_is_not_queued) {
    op_bans_ann_now();
    advance(5'000);
    op_says("kick jonas/");
    EXPECT_EQ(answers(), Lines{"Kick is currently paused, 25 seconds untill kick is unpaused"});
    EXPECT_TRUE(probe(engine).eject_queue().empty());
    advance(60'000);
    EXPECT_EQ(requests(), Lines{});
}

TEST_F(EjectQueueFlow, the_back_off_holds_the_queue_for_its_twenty_five_minutes) {
    from_server(room::rate_limit());
    answers();
    says("Jonas", "darn");
    EXPECT_EQ(answers(), Lines{"Jonas will be banned for using the word: darn"});
    advance(1'499'000);
    EXPECT_EQ(requests(), Lines{});
    advance(1'000);
    EXPECT_EQ(answers(), Lines{"25mins passed, Tovi now re-enabled"});
    EXPECT_EQ(requests(), Lines{"eject Jonas"});
}

TEST_F(EjectQueueFlow, a_new_client_connection_empties_it) {
    op_bans_ann_now();
    says("Jonas", "darn");
    answers();
    link.client_connected = false;
    engine.on_closed(Side::Client);
    test::bring_up_2a(probe(engine).relay(), link);
    EXPECT_TRUE(probe(engine).eject_queue().empty());
    advance(60'000);
    EXPECT_EQ(requests(), Lines{});
}

// Off, the queue is what came before it: the pause lets such an offender go, and
// nothing is said of him.
TEST_F(EjectQueueFlow, off_an_offender_inside_the_pause_is_let_go) {
    probe(engine).switches().set_eject_queue(false);
    op_bans_ann_now();
    says("Jonas", "darn");
    from_server(room::join("Spammer", room::JoinForm::counted));
    timers.run_deferred();
    EXPECT_TRUE(answers().empty());
    EXPECT_TRUE(probe(engine).eject_queue().empty());
    advance(60'000);
    EXPECT_EQ(requests(), Lines{});
}

// An auto-ban found in a frame goes out after the frame; a word ban in a later frame
// of the same chunk goes at once and starts the pause first. The auto-ban then
// waits for that pause (or, without the queue, is let go): never two ejects in one
// pause, whose answers would be read as one another's.
TEST_F(EjectQueueFlow, an_auto_ban_overtaken_by_a_word_ban_waits_for_its_pause) {
    for (const bool queue_on : {true, false}) {
        SCOPED_TRACE(queue_on ? "queue on" : "queue off");
        probe(engine).switches().set_eject_queue(queue_on);
        test::run_out(probe(engine).pause());
        from_server(room::join("Spammer", room::JoinForm::counted) +
                    room::chat_line({"Jonas"}, "darn"));
        EXPECT_EQ(requests(), Lines{"eject Jonas"});
        answers();
        timers.run_deferred();
        EXPECT_EQ(requests(), Lines{});
        advance(30'000);
        EXPECT_EQ(requests(), queue_on ? Lines{"eject Spammer"} : Lines{});
        advance(30'000);
        from_server(room::leave("Spammer", room::LeaveForm::counted));
        answers();
    }
}

// Two listed names found before the auto-ban's timer fires: without the queue only
// the later is ejected; with it, the earlier goes at once and the later waits.
TEST_F(EjectQueueFlow, of_two_auto_bans_in_one_chunk_neither_is_let_go) {
    from_server(room::join("Spammer A", room::JoinForm::counted) +
                room::join("Spammer B", room::JoinForm::counted));
    EXPECT_EQ(requests(), Lines{"eject Spammer A"});
    timers.run_deferred();
    EXPECT_EQ(probe(engine).eject_queue().names(), Lines{"Spammer B"});
    advance(30'000);
    EXPECT_EQ(requests(), Lines{"eject Spammer B"});
    EXPECT_EQ(last_rows(3),
              (Lines{"auto-ban|eject sent|Spammer A|", "auto-ban|eject queued|Spammer B|",
                     "auto-ban|eject sent|Spammer B|waited in the eject queue"}));
}

TEST_F(EjectQueueFlow, a_word_ban_waiting_goes_before_an_auto_ban_that_waited_longer) {
    op_bans_ann_now();
    from_server(room::join("Spammer", room::JoinForm::counted));
    timers.run_deferred();
    advance(10'000);
    says("Joe", "darn");
    answers();
    EXPECT_EQ(probe(engine).eject_queue().names(), (Lines{"Joe", "Spammer"}));
    advance(20'000);
    EXPECT_EQ(requests(), Lines{"eject Joe"});
    advance(30'000);
    EXPECT_EQ(requests(), Lines{"eject Spammer"});
}

}  // namespace
}  // namespace tovi
