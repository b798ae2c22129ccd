// ban, tban, kick and unban against the room, the ban pause and the service's
// confirmations; op and imm against the roster.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moderation/command_table.h"
#include "moderation/commands_fixture.h"
#include "support/ban_pause_steps.h"
#include "support/room_frames.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

using Lines = std::vector<std::string>;

class EjectCommands : public test::CommandsFixture {};

TEST_F(EjectCommands, a_second_ban_within_the_pause_is_told_the_seconds_left) {
    op_says("ban joe/");
    EXPECT_EQ(requests(), Lines{"eject Joe"});
    op_says("ban jonas/");
    advance(4000);
    take_to_server();  // the refusals said in the room meanwhile
    probe(engine).chat().clear();
    op_says("ban jonas/");
    EXPECT_EQ(answers(), Lines{"ban is currently paused, 26 seconds untill ban is unpaused"});
    EXPECT_EQ(requests(), Lines{});

    advance(26000);
    take_to_server();
    op_says("ban jonas/");
    EXPECT_EQ(requests(), Lines{"eject Jonas"});
}

TEST_F(EjectCommands, a_fragment_takes_the_first_name_in_the_rosters_order) {
    probe(engine).state().set_users({});
    for (const char* name : {"Jonas", "joe", "Ann"}) probe(engine).state().add_user(name);
    op_says("ban jo/");
    EXPECT_EQ(requests(), Lines{"eject joe"});
}

// The numbers tban takes as minutes, and how it refuses the others.
struct Minutes {
    std::string time;
    std::string answer;
};

void PrintTo(const Minutes& m, std::ostream* os) { *os << '"' << m.time << '"'; }

class TimeBanMinutes : public test::CommandsFixture,
                       public ::testing::WithParamInterface<Minutes> {};

TEST_P(TimeBanMinutes, whole_numbers_from_1_to_800) {
    const Minutes& m = GetParam();
    op_says("tban joe," + m.time + "/");
    EXPECT_EQ(answers(), Lines{m.answer});
    const bool accepted = m.answer.ends_with(" mins") && m.answer.starts_with("Joe now");
    EXPECT_EQ(requests(), accepted ? Lines{"eject Joe"} : Lines{});
    EXPECT_EQ(pending_kind(),
              accepted ? "time ban, " + std::to_string(std::stoi(m.time)) + " min" : "");
}

const std::string k40 = "1234567890123456789012345678901234567890";

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeBanMinutes,
    ::testing::Values(
        Minutes{"800", "Joe now banned for 800 mins"}, Minutes{"1", "Joe now banned for 1 mins"},
        Minutes{"0800", "Joe now banned for 0800 mins"},
        Minutes{"801", "801 must be under 800 mins"},
        Minutes{"1000", "1000 must be under 800 mins"},
        Minutes{k40, k40 + " must be under 800 mins"}, Minutes{"0", "0 must be higer than zero"},
        Minutes{"000", "000 must be higer than zero"}, Minutes{"-5", "-5 must be higer than zero"},
        Minutes{"-" + k40, "-" + k40 + " must be higer than zero"},
        Minutes{"1.5", "1.5 cannot contain decimal points"},
        Minutes{"5.", "5. cannot contain decimal points"},
        Minutes{".5", ".5 cannot contain decimal points"},
        Minutes{"-0.5", "-0.5 cannot contain decimal points"},
        Minutes{"ten", "ten is not a valid number"}, Minutes{"1e3", "1e3 is not a valid number"},
        Minutes{"--5", "--5 is not a valid number"}, Minutes{"5-", "5- is not a valid number"},
        Minutes{".", ". is not a valid number"}, Minutes{"-", "- is not a valid number"},
        Minutes{"1.2.3", "1.2.3 is not a valid number"},
        Minutes{"5,6", "5,6 is not a valid number"},
        Minutes{"\xB9", "\xB9 is not a valid number"}));

TEST(TimeRefusal, checks_the_number_before_the_room) {
    EXPECT_EQ(commands::time_refusal("+5"), std::nullopt);  // a sign is part of a number
    EXPECT_EQ(commands::time_refusal("+0"), "+0 must be higer than zero");
    EXPECT_EQ(commands::time_refusal("+800"), std::nullopt);
    EXPECT_EQ(commands::time_refusal("+801"), "+801 must be under 800 mins");
}

TEST_F(EjectCommands, a_time_ban_is_recorded_with_its_minutes_and_not_announced_again) {
    op_says("tban jonas,5/");
    EXPECT_EQ(answers(), Lines{"Jonas now banned for 5 mins"});
    take_to_server();
    from_server(test::room::confirmation("Jonas"));
    EXPECT_EQ(engine.state().banned(), (std::vector<BannedName>{{"Jonas", BanTag::time_ban(5)}}));
    EXPECT_EQ(answers(), Lines{});
}

TEST_F(EjectCommands, ban_and_kick_as_the_service_confirms_them) {
    op_says("ban joe/");
    take_to_server();
    from_server(test::room::confirmation("Joe"));
    EXPECT_EQ(engine.state().banned(), (std::vector<BannedName>{{"Joe", EjectKind::ban}}));
    EXPECT_EQ(answers(), Lines{"Joe has been banned. Ban no 1"});

    test::run_out(probe(engine).pause());
    op_says("kick jonas/");
    take_to_server();
    from_server(test::room::confirmation("Jonas"));
    EXPECT_EQ(requests(), Lines{"unban Jonas"});
    EXPECT_EQ(answers(), Lines{"Jonas has been kicked"});
    EXPECT_EQ(engine.state().banned(), (std::vector<BannedName>{{"Joe", EjectKind::ban}}));
}

TEST_F(EjectCommands, unban_lifts_the_first_banned_name_with_the_fragment) {
    op_says("tban jonas,5/");
    take_to_server();
    from_server(test::room::confirmation("Jonas"));
    probe(engine).state().set_ejected(
        {{"Ann", EjectKind::ban}, engine.state().banned().front(), {"Big Jon", EjectKind::ban}});
    answers();

    op_says("unban jon/");  // during the pause that the time ban started
    EXPECT_EQ(answers(), Lines{"Jonas has been unbanned"});
    EXPECT_EQ(requests(), Lines{"unban Jonas"});
    EXPECT_EQ(engine.state().banned(),
              (std::vector<BannedName>{{"Ann", EjectKind::ban}, {"Big Jon", EjectKind::ban}}));
    EXPECT_EQ(engine.state().banned().size(), 2u);
}

class OpAndImm : public test::CommandsFixture {
protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        probe(engine).state().add_user("Joe Smith");
    }
    Lines ops() const {
        Lines names;
        for (const Op& op : engine.state().ops()) names.push_back(op.name);
        return names;
    }
};

TEST_F(OpAndImm, op_takes_the_name_as_the_room_shows_it) {
    probe(engine).state().set_users({"Ann", "Boss", "Joe Smith"});
    op_says("op jo/");
    EXPECT_EQ(answers(), Lines{"Joe Smith has been op'd"});
    EXPECT_EQ(ops(), (Lines{"Boss", "Joe Smith"}));
}

TEST_F(OpAndImm, an_op_is_found_again_only_through_the_room) {
    probe(engine).state().set_users({"Ann", "Boss", "Joe Smith"});
    probe(engine).state().append_op("Joe Smith");
    op_says("op jo/");
    EXPECT_EQ(answers(), Lines{"Joe Smith is already on op list"});

    // Once he has left, the fragment is a name of its own.
    probe(engine).state().remove_user("Joe Smith");
    op_says("op jo/");
    EXPECT_EQ(answers(), Lines{"jo has been op'd"});
    EXPECT_EQ(ops(), (Lines{"Boss", "Joe Smith", "jo"}));
}

TEST_F(OpAndImm, deop_removes_the_first_op_with_the_fragment_even_the_sender) {
    probe(engine).state().append_op("Bossy");
    op_says("deop bos/");
    EXPECT_EQ(answers(), Lines{"Boss has been deop'd"});
    EXPECT_EQ(ops(), Lines{"Bossy"});
    op_says("op zz/");  // no longer an op: ordinary chat
    EXPECT_EQ(answers(), Lines{});
}

TEST_F(OpAndImm, imm_and_unimm_keep_the_immune_list) {
    op_says("imm joe s/");
    op_says("imm joe smith/");
    op_says("unimm smi/");
    op_says("unimm smi/");
    EXPECT_EQ(answers(),
              (Lines{"Joe Smith has been immuned to ban", "Joe Smith is already on immune list",
                     "Joe Smith has been deimmuned to ban", "user not found"}));
    EXPECT_EQ(engine.state().immune(), (Lines{"Ann", "Boss"}));
}

TEST_F(OpAndImm, the_permission_comes_before_the_length_for_each_command) {
    for (std::size_t p = 0; p < kPermissionCount; ++p) withdraw(static_cast<OpPermission>(p));
    for (const char* line : {"op j/", "deop j/", "ban j/", "unban j/", "imm j/", "unimm j/",
                             "tban j,1/", "kick j/", "ab j/", "ub j/", "akw j/", "rkw j/"}) {
        op_says(line);
    }
    EXPECT_EQ(
        answers(),
        (Lines{"Boss does not have permission to op", "Boss does not have permission to deop",
               "Boss does not have permission to ban", "Boss does not have permission to unban",
               "Boss does not have permission to imm", "Boss does not have permission to unimm",
               "Boss does not have permission to time ban", "Boss does not have permission to kick",
               "Boss does not have permission to ab", "Boss does not have permission to ub",
               "Boss does not have permission to add words",
               "Boss does not have permission to remove words"}));
}

TEST_F(OpAndImm, the_permission_line_names_the_sender_as_received) {
    std::vector<Op> ops = engine.state().ops();
    ops[0].name = "boss";
    probe(engine).state().set_ops(ops);
    withdraw(OpPermission::ban);
    says("B o s s", "ban joe/");
    EXPECT_EQ(answers(), Lines{"B o s s does not have permission to ban"});
}

}  // namespace
}  // namespace tovi
