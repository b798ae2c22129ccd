// The thirteen chat commands through the whole core: their refusals in the shared
// order, their answers, and what they change and send.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "moderation/commands_fixture.h"
#include "support/ban_pause_steps.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

using test::Lists;

const std::string k25 = "abcdefghijklmnopqrstuvwxy";  // 25 characters
const std::string k24 = k25.substr(0, 24);
const std::string k15 = k25.substr(0, 15);
const std::string k14 = k25.substr(0, 14);

// What a row arranges beside the line. Each refusal row also arranges every
// condition that is checked after it, so the row shows that its check comes first.
enum class Also {
    nothing,
    switch_and_permission,  // the command's switch checked and its permission withdrawn
    permission,             // the command's permission withdrawn
};

using Prepare = std::function<void(Engine&)>;

struct Refusal {
    std::string line;
    Switch feature;
    OpPermission permission;
    Also also;
    std::string answer;
    Prepare prepare = nullptr;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << '"' << r.line << '"'; }

void paused(Engine& e) { test::stand_paused(probe(e).pause(), 4); }
void rated(Engine& e) { probe(e).pause().start_backoff(); }
void paused_and_rated(Engine& e) {
    paused(e);
    rated(e);
}

class CommandRefusals : public test::CommandsFixture,
                        public ::testing::WithParamInterface<Refusal> {};

TEST_P(CommandRefusals, answer_one_line_and_change_nothing) {
    const Refusal& r = GetParam();
    if (r.also == Also::switch_and_permission) probe(engine).state().set_switch(r.feature, true);
    if (r.also != Also::nothing) withdraw(r.permission);
    if (r.prepare) r.prepare(engine);
    const Lists before = Lists::of(engine.state());
    const bool was_paused = engine.pause().paused();

    op_says(r.line);

    EXPECT_EQ(answers(), std::vector<std::string>{r.answer});
    EXPECT_EQ(requests(), std::vector<std::string>{});
    EXPECT_EQ(Lists::of(engine.state()), before);
    EXPECT_EQ(engine.pause().paused(), was_paused);
}

INSTANTIATE_TEST_SUITE_P(
    Op, CommandRefusals,
    ::testing::Values(Refusal{"op /", Switch::op, OpPermission::op, Also::switch_and_permission,
                              "You must enter a user to op"},
                      Refusal{"op j/", Switch::op, OpPermission::op, Also::switch_and_permission,
                              "Op is currently disabled"},
                      Refusal{"op j/", Switch::op, OpPermission::op, Also::permission,
                              "Boss does not have permission to op"},
                      Refusal{"op j/", Switch::op, OpPermission::op, Also::nothing,
                              "Screen name must be 2 or more chars long"},
                      Refusal{"op " + k25 + "/", Switch::op, OpPermission::op, Also::nothing,
                              "Screen name must be under 25 chars long"},
                      Refusal{"op joe s/", Switch::op, OpPermission::op, Also::nothing,
                              "JOE SMITH is already on op list", [](Engine& e) {
                                  probe(e).state().append_op("JOE SMITH");
                                  probe(e).state().add_user("Joe Smith");
                              }}));

INSTANTIATE_TEST_SUITE_P(
    Deop, CommandRefusals,
    ::testing::Values(Refusal{"deop /", Switch::deop, OpPermission::deop,
                              Also::switch_and_permission, "You must enter a user to deop"},
                      Refusal{"deop b/", Switch::deop, OpPermission::deop,
                              Also::switch_and_permission, "Deop is currently disabled"},
                      Refusal{"deop b/", Switch::deop, OpPermission::deop, Also::permission,
                              "Boss does not have permission to deop"},
                      Refusal{"deop b/", Switch::deop, OpPermission::deop, Also::nothing,
                              "Screen name must be 2 or more chars long"},
                      Refusal{"deop " + k25 + "/", Switch::deop, OpPermission::deop, Also::nothing,
                              "Screen name must be under 25 chars long"},
                      Refusal{"deop joe/", Switch::deop, OpPermission::deop, Also::nothing,
                              "user not found"}));

INSTANTIATE_TEST_SUITE_P(
    Ban, CommandRefusals,
    ::testing::Values(Refusal{"ban /", Switch::ban, OpPermission::ban, Also::switch_and_permission,
                              "You must enter a user to ban"},
                      Refusal{"ban j/", Switch::ban, OpPermission::ban, Also::switch_and_permission,
                              "Ban is currently disabled"},
                      Refusal{"ban j/", Switch::ban, OpPermission::ban, Also::permission,
                              "Boss does not have permission to ban"},
                      Refusal{"ban j/", Switch::ban, OpPermission::ban, Also::nothing,
                              "Screen name must be two or more chars long", paused_and_rated},
                      Refusal{"ban " + k25 + "/", Switch::ban, OpPermission::ban, Also::nothing,
                              "Screen name must be under 25 chars long", paused_and_rated},
                      Refusal{"ban joe/", Switch::ban, OpPermission::ban, Also::nothing,
                              "Ban is disabled due to rate limit.", paused_and_rated},
                      Refusal{"ban joe/", Switch::ban, OpPermission::ban, Also::nothing,
                              "ban is currently paused, 26 seconds untill ban is unpaused", paused},
                      // Listed as banned and on auto-ban, but not in the room.
                      Refusal{"ban zz/", Switch::ban, OpPermission::ban, Also::nothing,
                              "user not found",
                              [](Engine& e) {
                                  probe(e).state().set_list(RoomList::autoban, {"zztop"});
                                  probe(e).state().set_ejected({{"ZZ Top", EjectKind::ban}});
                              }},
                      Refusal{"ban an/", Switch::ban, OpPermission::ban, Also::nothing,
                              "ban failed, Ann is imm'd"}));

INSTANTIATE_TEST_SUITE_P(
    Unban, CommandRefusals,
    ::testing::Values(Refusal{"unban /", Switch::unban, OpPermission::unban,
                              Also::switch_and_permission, "You must enter a user to unban"},
                      Refusal{"unban j/", Switch::unban, OpPermission::unban,
                              Also::switch_and_permission, "Unban is currently disabled"},
                      Refusal{"unban j/", Switch::unban, OpPermission::unban, Also::permission,
                              "Boss does not have permission to unban"},
                      Refusal{"unban j/", Switch::unban, OpPermission::unban, Also::nothing,
                              "Screen name must be 2 or more chars long"},
                      Refusal{"unban " + k25 + "/", Switch::unban, OpPermission::unban,
                              Also::nothing, "Screen name must be under 25 chars long"},
                      // In the room, but not banned.
                      Refusal{"unban joe/", Switch::unban, OpPermission::unban, Also::nothing,
                              "user not found in banned list", [](Engine& e) {
                                  probe(e).state().set_ejected({{"Jonas", EjectKind::ban}});
                              }}));

INSTANTIATE_TEST_SUITE_P(
    Imm, CommandRefusals,
    ::testing::Values(Refusal{"imm /", Switch::imm, OpPermission::imm, Also::switch_and_permission,
                              "You must enter a user to immune"},
                      Refusal{"imm j/", Switch::imm, OpPermission::imm, Also::switch_and_permission,
                              "Imm is currently disabled"},
                      Refusal{"imm j/", Switch::imm, OpPermission::imm, Also::permission,
                              "Boss does not have permission to imm"},
                      Refusal{"imm j/", Switch::imm, OpPermission::imm, Also::nothing,
                              "Screen name must be 2 or more chars long"},
                      Refusal{"imm " + k25 + "/", Switch::imm, OpPermission::imm, Also::nothing,
                              "Screen name must be under 25 chars long"},
                      // Found by fragment before the room is looked at, though John is there.
                      Refusal{"imm jo/", Switch::imm, OpPermission::imm, Also::nothing,
                              "joey is already on immune list", [](Engine& e) {
                                  probe(e).state().add_user("John");
                                  probe(e).state().append_entry(RoomList::imm, "joey");
                              }}));

INSTANTIATE_TEST_SUITE_P(
    Unimm, CommandRefusals,
    ::testing::Values(Refusal{"unimm /", Switch::unimm, OpPermission::unimm,
                              Also::switch_and_permission, "You must enter a user to unimm"},
                      Refusal{"unimm a/", Switch::unimm, OpPermission::unimm,
                              Also::switch_and_permission, "Unimm is currently disabled"},
                      Refusal{"unimm a/", Switch::unimm, OpPermission::unimm, Also::permission,
                              "Boss does not have permission to unimm"},
                      Refusal{"unimm a/", Switch::unimm, OpPermission::unimm, Also::nothing,
                              "Screen name must be 2 or more chars long"},
                      Refusal{"unimm " + k25 + "/", Switch::unimm, OpPermission::unimm,
                              Also::nothing, "Screen name must be under 25 chars long"},
                      Refusal{"unimm joe/", Switch::unimm, OpPermission::unimm, Also::nothing,
                              "user not found"}));

INSTANTIATE_TEST_SUITE_P(
    Tban, CommandRefusals,
    ::testing::Values(
        // The format is checked before the switch and the permission.
        Refusal{"tban joe/", Switch::timeban, OpPermission::tban, Also::switch_and_permission,
                "Error must be in the format screenname,time"},
        Refusal{"tban ,5/", Switch::timeban, OpPermission::tban, Also::switch_and_permission,
                "Error must be in the format screenname,time"},
        Refusal{"tban joe,/", Switch::timeban, OpPermission::tban, Also::switch_and_permission,
                "Error must be in the format screenname,time"},
        Refusal{"tban joe/,5", Switch::timeban, OpPermission::tban, Also::switch_and_permission,
                "Error must be in the format screenname,time"},
        Refusal{"tban j,5/", Switch::timeban, OpPermission::tban, Also::switch_and_permission,
                "Time ban is currently disabled"},
        Refusal{"tban j,5/", Switch::timeban, OpPermission::tban, Also::permission,
                "Boss does not have permission to time ban"},
        Refusal{"tban j,5/", Switch::timeban, OpPermission::tban, Also::nothing,
                "Screen name must be 2 or more chars long", paused_and_rated},
        Refusal{"tban " + k25 + ",5/", Switch::timeban, OpPermission::tban, Also::nothing,
                "Screen name must be under 25 chars long", paused_and_rated},
        // The pause before the back-off, both before the number.
        Refusal{"tban joe,ten/", Switch::timeban, OpPermission::tban, Also::nothing,
                "Time ban is currently paused, 26 seconds untill time ban is unpaused",
                paused_and_rated},
        Refusal{"tban joe,ten/", Switch::timeban, OpPermission::tban, Also::nothing,
                "Time ban disabled due to rate limit", rated},
        Refusal{"tban zz,ten/", Switch::timeban, OpPermission::tban, Also::nothing,
                "ten is not a valid number"},
        Refusal{"tban zz,5/", Switch::timeban, OpPermission::tban, Also::nothing, "user not found"},
        Refusal{"tban an,5/", Switch::timeban, OpPermission::tban, Also::nothing,
                "Time ban failed, Ann is imm"}));

INSTANTIATE_TEST_SUITE_P(
    Kick, CommandRefusals,
    ::testing::Values(
        Refusal{"kick /", Switch::kick, OpPermission::kick, Also::switch_and_permission,
                "You must enter a user to kick"},
        Refusal{"kick j/", Switch::kick, OpPermission::kick, Also::switch_and_permission,
                "Kick is currently disabled"},
        Refusal{"kick j/", Switch::kick, OpPermission::kick, Also::permission,
                "Boss does not have permission to kick"},
        Refusal{"kick j/", Switch::kick, OpPermission::kick, Also::nothing,
                "Screen name must be 2 or more chars long", paused_and_rated},
        Refusal{"kick " + k25 + "/", Switch::kick, OpPermission::kick, Also::nothing,
                "Screen name must be under 25 chars long", paused_and_rated},
        Refusal{"kick joe/", Switch::kick, OpPermission::kick, Also::nothing,
                "Kick is disabled due to rate limit.", paused_and_rated},
        Refusal{"kick joe/", Switch::kick, OpPermission::kick, Also::nothing,
                "Kick is currently paused, 26 seconds untill kick is unpaused", paused},
        Refusal{"kick zz/", Switch::kick, OpPermission::kick, Also::nothing, "user not found"},
        Refusal{"kick ann/", Switch::kick, OpPermission::kick, Also::nothing,
                "Kick failed, Ann is imm'd"}));

INSTANTIATE_TEST_SUITE_P(
    Ab, CommandRefusals,
    ::testing::Values(Refusal{"ab /", Switch::abadd, OpPermission::abadd,
                              Also::switch_and_permission, "You must enter a user to ab"},
                      Refusal{"ab j/", Switch::abadd, OpPermission::abadd,
                              Also::switch_and_permission, "Autoban add is currently disabled"},
                      Refusal{"ab j/", Switch::abadd, OpPermission::abadd, Also::permission,
                              "Boss does not have permission to ab"},
                      Refusal{"ab jo/", Switch::abadd, OpPermission::abadd, Also::nothing,
                              "Screen name must be 3 or more chars long"},
                      // Counted after the stars become one leading star.
                      Refusal{"ab */", Switch::abadd, OpPermission::abadd, Also::nothing,
                              "Screen name must be 3 or more chars long"},
                      Refusal{"ab *b/", Switch::abadd, OpPermission::abadd, Also::nothing,
                              "Screen name must be 3 or more chars long"},
                      Refusal{"ab b**/", Switch::abadd, OpPermission::abadd, Also::nothing,
                              "Screen name must be 3 or more chars long"},
                      Refusal{"ab " + k25 + "/", Switch::abadd, OpPermission::abadd, Also::nothing,
                              "Screen name must be under 25 chars long"},
                      Refusal{"ab " + k24 + "*/", Switch::abadd, OpPermission::abadd, Also::nothing,
                              "Screen name must be under 25 chars long"},
                      Refusal{"ab Bob/", Switch::abadd, OpPermission::abadd, Also::nothing,
                              "bob is already on auto ban",
                              [](Engine& e) { probe(e).state().set_list(RoomList::autoban, {"B O B"}); }},
                      Refusal{"ab bo*b/", Switch::abadd, OpPermission::abadd, Also::nothing,
                              "*bob is already on auto ban",
                              [](Engine& e) { probe(e).state().set_list(RoomList::autoban, {"*BOB"}); }}));

INSTANTIATE_TEST_SUITE_P(
    Ub, CommandRefusals,
    ::testing::Values(Refusal{"ub /", Switch::abremove, OpPermission::abremove,
                              Also::switch_and_permission,
                              "You must enter a user to to remove from auto ban"},
                      Refusal{"ub b/", Switch::abremove, OpPermission::abremove,
                              Also::switch_and_permission, "Autoban remove is currently disabled"},
                      Refusal{"ub b/", Switch::abremove, OpPermission::abremove, Also::permission,
                              "Boss does not have permission to ub"},
                      Refusal{"ub b/", Switch::abremove, OpPermission::abremove, Also::nothing,
                              "Screen name must be 2 or more chars long"},
                      Refusal{"ub " + k25 + "/", Switch::abremove, OpPermission::abremove,
                              Also::nothing, "Screen name must be under 25 chars long"},
                      Refusal{"ub joe/", Switch::abremove, OpPermission::abremove, Also::nothing,
                              "user not found in auto ban list",
                              [](Engine& e) { probe(e).state().set_list(RoomList::autoban, {"*bob"}); }}));

INSTANTIATE_TEST_SUITE_P(
    Akw, CommandRefusals,
    ::testing::Values(Refusal{"akw /", Switch::addword, OpPermission::akw,
                              Also::switch_and_permission, "You must enter a word to add"},
                      Refusal{"akw s/", Switch::addword, OpPermission::akw,
                              Also::switch_and_permission, "Add word is currently disabled"},
                      Refusal{"akw s/", Switch::addword, OpPermission::akw, Also::permission,
                              "Boss does not have permission to add words"},
                      Refusal{"akw sp/", Switch::addword, OpPermission::akw, Also::nothing,
                              "Keyword must be 3 or more chars long"},
                      Refusal{"akw " + k15 + "/", Switch::addword, OpPermission::akw, Also::nothing,
                              "Keyword must be under 15 chars long"},
                      Refusal{"akw Spam/", Switch::addword, OpPermission::akw, Also::nothing,
                              "spam is already in word ban list", [](Engine& e) {
                                  probe(e).state().set_list(RoomList::words, {"S P A M"});
                              }}));

INSTANTIATE_TEST_SUITE_P(
    Rkw, CommandRefusals,
    ::testing::Values(Refusal{"rkw /", Switch::removeword, OpPermission::rkw,
                              Also::switch_and_permission,
                              "You must enter a word to to remove from word ban list"},
                      Refusal{"rkw s/", Switch::removeword, OpPermission::rkw,
                              Also::switch_and_permission, "Remove word is currently disabled"},
                      Refusal{"rkw s/", Switch::removeword, OpPermission::rkw, Also::permission,
                              "Boss does not have permission to remove words"},
                      Refusal{"rkw sp/", Switch::removeword, OpPermission::rkw, Also::nothing,
                              "Keyword name must be 3 or more chars long"},
                      Refusal{"rkw " + k15 + "/", Switch::removeword, OpPermission::rkw,
                              Also::nothing, "Keyword must be under 15 chars long"},
                      Refusal{"rkw eggs/", Switch::removeword, OpPermission::rkw, Also::nothing,
                              "Key word not found in word ban list",
                              [](Engine& e) { probe(e).state().set_list(RoomList::words, {"spam"}); }}));

// A command that succeeds: its one answer (or none), the requests it writes, the
// kind recorded for the eject's confirmation, and what it leaves in the state.
struct Success {
    std::string line;
    std::vector<std::string> answers;
    std::vector<std::string> requests;
    std::string kind;  // the pending eject kind afterwards
    Prepare prepare;
    std::function<void(const ModerationState&)> check;
};

void PrintTo(const Success& s, std::ostream* os) { *os << '"' << s.line << '"'; }

class CommandSuccess : public test::CommandsFixture,
                       public ::testing::WithParamInterface<Success> {};

TEST_P(CommandSuccess, answers_changes_and_sends) {
    const Success& s = GetParam();
    if (s.prepare) s.prepare(engine);
    op_says(s.line);
    EXPECT_EQ(answers(), s.answers);
    EXPECT_EQ(requests(), s.requests);
    EXPECT_EQ(pending_kind(), s.kind);
    EXPECT_EQ(engine.pause().paused(), !s.kind.empty());
    if (s.check) s.check(engine.state());
}

using Names = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Each, CommandSuccess,
    ::testing::Values(
        Success{"help/",
                {"help- imm[sn], unimm[sn], op[sn], deop[sn], ban[sn], unban[sn], "
                 "tban[sn,time], kick[sn], ab[sn], ub[sn], akw[kw], rkw[kw]"},
                {},
                "",
                nullptr,
                nullptr},
        // The roster's first match, with the defaults as its flags.
        Success{"op jo/",
                {"Joe has been op'd"},
                {},
                "",
                [](Engine& e) { probe(e).state().set_default_withdrawn(OpPermission::kick, true); },
                [](const ModerationState& m) {
                    ASSERT_EQ(m.ops().size(), 2u);
                    EXPECT_EQ(m.ops()[1].name, "Joe");
                    PermissionFlags flags{};
                    flags[index_of(OpPermission::kick)] = true;
                    EXPECT_EQ(m.ops()[1].withdrawn, flags);
                    EXPECT_EQ(m.ops().size(), 2u);
                }},
        // Nobody in the room matches: the name as typed.
        Success{"op ZZ 9/",
                {"zz9 has been op'd"},
                {},
                "",
                nullptr,
                [](const ModerationState& m) { EXPECT_EQ(m.ops().back().name, "zz9"); }},
        Success{"deop smith/",
                {"Joe Smith has been deop'd"},
                {},
                "",
                [](Engine& e) {
                    probe(e).state().append_op("Joe Smith");
                    probe(e).state().append_op("Ann Smith");
                },
                [](const ModerationState& m) {
                    ASSERT_EQ(m.ops().size(), 2u);
                    EXPECT_EQ(m.ops()[1].name, "Ann Smith");
                    EXPECT_EQ(m.ops().size(), 2u);
                }},
        Success{"ban jo/", {}, {"eject Joe"}, "ban", nullptr, nullptr},
        // Not held back by the pause or the back-off.
        Success{"unban jo/",
                {"Bo Jones has been unbanned"},
                {"unban Bo Jones"},
                "",
                [](Engine& e) {
                    probe(e).state().set_ejected({{"Ann", EjectKind::ban},
                                           {"Bo Jones", BanTag::time_ban(7)},
                                           {"Joe", EjectKind::ban}});
                    probe(e).pause().start_backoff();
                },
                [](const ModerationState& m) {
                    EXPECT_EQ(m.banned(), (std::vector<BannedName>{{"Ann", EjectKind::ban},
                                                                   {"Joe", EjectKind::ban}}));
                    EXPECT_EQ(m.banned().size(), 2u);
                }},
        Success{"imm jon/",
                {"Jonas has been immuned to ban"},
                {},
                "",
                nullptr,
                [](const ModerationState& m) {
                    EXPECT_EQ(m.immune(), (Names{"Ann", "Boss", "Jonas"}));
                    EXPECT_EQ(m.immune().size(), 3u);
                }},
        Success{"imm zz9/",
                {"zz9 has been immuned to ban"},
                {},
                "",
                nullptr,
                [](const ModerationState& m) { EXPECT_EQ(m.immune().back(), "zz9"); }},
        Success{"unimm an/",
                {"Ann has been deimmuned to ban"},
                {},
                "",
                nullptr,
                [](const ModerationState& m) {
                    EXPECT_EQ(m.immune(), (Names{"Boss"}));
                    EXPECT_EQ(m.immune().size(), 1u);
                }},
        Success{"tban jo,800/",
                {"Joe now banned for 800 mins"},
                {"eject Joe"},
                "time ban, 800 min",
                nullptr,
                nullptr},
        Success{"tban jonas,0005/",
                {"Jonas now banned for 0005 mins"},
                {"eject Jonas"},
                "time ban, 5 min",
                nullptr,
                nullptr},
        Success{"kick jonas/", {}, {"eject Jonas"}, "kick", nullptr, nullptr},
        Success{"ab b*o*b/",
                {"*bob added to auto ban"},
                {},
                "",
                [](Engine& e) { probe(e).state().set_list(RoomList::autoban, {"zed"}); },
                [](const ModerationState& m) {
                    EXPECT_EQ(m.auto_ban(), (Names{"zed", "*bob"}));
                    EXPECT_EQ(m.auto_ban().size(), 2u);
                }},
        // In the room and immune: listed all the same, nobody ejected now.
        Success{"ab Ann/",
                {"ann added to auto ban, but auto ban is currently disabled"},
                {},
                "",
                [](Engine& e) { probe(e).state().set_switch(Switch::autoban, true); },
                [](const ModerationState& m) { EXPECT_EQ(m.auto_ban(), (Names{"ann"})); }},
        Success{"ub bo/",
                {"*bob has been removed from auto ban"},
                {},
                "",
                [](Engine& e) {
                    probe(e).state().set_list(RoomList::autoban, {"zed", "*bob", "bob"});
                },
                [](const ModerationState& m) {
                    EXPECT_EQ(m.auto_ban(), (Names{"zed", "bob"}));
                    EXPECT_EQ(m.auto_ban().size(), 2u);
                }},
        Success{"akw Spam/",
                {"spam added to word ban"},
                {},
                "",
                nullptr,
                [](const ModerationState& m) {
                    EXPECT_EQ(m.words(), (Names{"spam"}));
                    EXPECT_EQ(m.words().size(), 1u);
                }},
        Success{"akw spam/",
                {"spam added to word ban but wont take effect because word ban is disabled"},
                {},
                "",
                [](Engine& e) { probe(e).state().set_switch(Switch::wordban, true); },
                [](const ModerationState& m) { EXPECT_EQ(m.words(), (Names{"spam"})); }},
        Success{"rkw pam/",
                {"S P A M has been removed from word ban"},
                {},
                "",
                [](Engine& e) {
                    probe(e).state().set_list(RoomList::words, {"eggs", "S P A M", "spam"});
                },
                [](const ModerationState& m) {
                    EXPECT_EQ(m.words(), (Names{"eggs", "spam"}));
                    EXPECT_EQ(m.words().size(), 2u);
                }}));

// The shortest and longest arguments each command takes get past the length checks.
struct Boundary {
    std::string line;
    std::string answer;
};

void PrintTo(const Boundary& b, std::ostream* os) { *os << '"' << b.line << '"'; }

class LengthLimits : public test::CommandsFixture,
                     public ::testing::WithParamInterface<Boundary> {};

TEST_P(LengthLimits, accept_the_bounds) {
    op_says(GetParam().line);
    EXPECT_EQ(answers(), std::vector<std::string>{GetParam().answer});
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, LengthLimits,
    ::testing::Values(
        Boundary{"op zz/", "zz has been op'd"}, Boundary{"op " + k24 + "/", k24 + " has been op'd"},
        Boundary{"deop bo/", "Boss has been deop'd"},
        Boundary{"deop " + k24 + "/", "user not found"}, Boundary{"ban zz/", "user not found"},
        Boundary{"ban " + k24 + "/", "user not found"},
        Boundary{"unban zz/", "user not found in banned list"},
        Boundary{"unban " + k24 + "/", "user not found in banned list"},
        Boundary{"imm zz/", "zz has been immuned to ban"},
        Boundary{"imm " + k24 + "/", k24 + " has been immuned to ban"},
        Boundary{"unimm zz/", "user not found"}, Boundary{"unimm " + k24 + "/", "user not found"},
        Boundary{"tban zz,5/", "user not found"}, Boundary{"tban " + k24 + ",5/", "user not found"},
        Boundary{"kick zz/", "user not found"}, Boundary{"kick " + k24 + "/", "user not found"},
        Boundary{"ab zzz/", "zzz added to auto ban"},
        Boundary{"ab " + k24 + "/", k24 + " added to auto ban"},
        Boundary{"ab *" + k24.substr(1) + "/", "*" + k24.substr(1) + " added to auto ban"},
        Boundary{"ub zz/", "user not found in auto ban list"},
        Boundary{"ub " + k24 + "/", "user not found in auto ban list"},
        Boundary{"akw zzz/", "zzz added to word ban"},
        Boundary{"akw " + k14 + "/", k14 + " added to word ban"},
        Boundary{"rkw zzz/", "Key word not found in word ban list"},
        Boundary{"rkw " + k14 + "/", "Key word not found in word ban list"}));

}  // namespace
}  // namespace tovi
