// The moderation history as the whole core fills it: room traffic and the
// window's controls go in, and the rows show who did what to whom and how it went.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <regex>

#include "support/ban_pause_steps.h"
#include "support/core_fixture.h"
#include "support/room_scenario.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

namespace room = test::room;

// A row without its time.
struct Row {
    // Holds an op's name, a source such as "auto-ban" or "operator", or nothing when an eject is
    // confirmed that nobody here asked for.
    std::string who, what, target, outcome;
    bool operator==(const Row&) const = default;
    // GoogleTest finds this by argument-dependent lookup, so a failed comparison prints readable
    // rows instead of raw bytes.
    friend void PrintTo(const Row& r, std::ostream* os) {
        *os << "{" << r.who << " | " << r.what << " | " << r.target << " | " << r.outcome << "}";
    }
};
using Rows = std::vector<Row>;

// Starts each test with a roomful of people, one op and an empty history, so the rows a test sees
// come from its own steps.
class HistoryFixture : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The clock stands still, which lets rows() check the time once for each row and then drop
        // it.
        clock.time = "2026-12-30 11:20:05";
        // Boss is the first op, at index 0: the permission case addresses him by that index, and
        // an op added later in the window lands at 1.
        probe(engine).state().append_op("Boss");
        // The order matters: the case that edits the lists removes index 1 and expects Ann to go.
        probe(engine).state().set_list(RoomList::imm, {"Boss", "Ann"});
        for (const auto& f : test::room_entry_with_roster()) from_server(f);  // Ann, Bob, Carol
    }
    void op_says(std::string_view line) { from_server(room::chat_line({"Boss"}, line)); }
    // Uses EXPECT and not ASSERT, because a fatal assertion cannot return from a function that has
    // a result. A wrong time fails the test but the rows still come back.
    Rows rows() const {
        Rows out;
        for (const HistoryRow& r : engine.history().rows()) {
            EXPECT_EQ(r.time, "2026-12-30 11:20:05");
            out.push_back({r.who, r.what, r.target, r.outcome});
        }
        return out;
    }
};

// What a case may act on.
struct Core {
    // The cases are built when the tests are registered, before any fixture exists, so their steps
    // are handed the parts to act on only when they run. These are references into the running
    // fixture and must not be kept beyond the test.
    Engine& engine;
    test::FakeTimers& timers;
    test::FakeDialogs& dialogs;
};
using Step = std::function<void(Core&)>;

struct EventCase {
    // Also becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* label;
    // May be null when the fixture's own state is enough; act may not, as calling an empty
    // std::function throws.
    Step before;  // the state the case starts from
    Step act;     // what happens in the room or the window
    // Compared as a whole, so one row too many fails as surely as one missing; an empty list says
    // the step must leave no trace.
    Rows rows;    // oldest first
    friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.label; }
};

class HistoryEvents : public HistoryFixture, public ::testing::WithParamInterface<EventCase> {};

TEST_P(HistoryEvents, records_what_happened_and_nothing_else) {
    const EventCase& c = GetParam();
    Core core{engine, timers, dialogs};
    // Rows written by this step would be compared too, so the cases set state through the probe or
    // the fake dialogs rather than by commands, which record rows of their own.
    if (c.before) c.before(core);
    c.act(core);
    EXPECT_EQ(rows(), c.rows);
}

auto op(std::string line) {
    return [line](Core& f) {
        f.engine.on_data(Side::Server, bytes_from_hex(room::chat_line({"Boss"}, line)));
    };
}
// Nests for longer sequences: then(then(join, deferred), confirmation) runs the three in that
// order.
auto then(Step a, Step b) {
    return [a, b](Core& f) {
        a(f);
        b(f);
    };
}
auto service(std::string frame_hex) {
    return [frame_hex](Core& f) { f.engine.on_data(Side::Server, bytes_from_hex(frame_hex)); };
}
// An auto-ban's eject goes out on a timer after the frame that revealed the name, so this step has
// to come before the eject's confirmation.
auto deferred() {
    return [](Core& f) { f.timers.run_deferred(); };
}

// The target shows how far a command got. "ban bob/" that goes through records the roster's "Bob",
// and an immune "ann" is recorded as "Ann", but a command refused for permission, by a switch or
// for an unknown name keeps what was typed. Ban numbers start at 1 in each case because each has a
// fresh core; a kick's confirmation carries none.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryEvents,
    ::testing::Values(
        EventCase{"ban_then_its_confirmation",
                  nullptr,
                  then(op("ban bob/"), service(room::confirmation("Bob"))),
                  {{"Boss", "ban", "Bob", "eject sent"},
                   {"Boss", "eject confirmed, ban no 1", "Bob", "Bob has been banned. Ban no 1"}}},
        EventCase{"time_ban_then_its_confirmation",
                  nullptr,
                  then(op("tban bob,5/"), service(room::confirmation("Bob"))),
                  {{"Boss", "time ban, 5 min", "Bob", "Bob now banned for 5 mins"},
                   {"Boss", "eject confirmed, ban no 1", "Bob", "banned for 5 mins"}}},
        EventCase{"kick_then_its_confirmation",
                  nullptr,
                  then(op("kick car/"), service(room::confirmation("Carol"))),
                  {{"Boss", "kick", "Carol", "eject sent"},
                   {"Boss", "eject confirmed", "Carol", "Carol has been kicked"}}},
        EventCase{"ban_that_fails",
                  nullptr,
                  then(op("ban bob/"), service(room::eject_failure("Bob"))),
                  {{"Boss", "ban", "Bob", "eject sent"},
                   {"Boss", "eject failed: user is no longer in the room", "Bob",
                    "Ejecting of Bob failed due to error: user is no longer in the room"}}},
        EventCase{"unban",
                  [](Core& f) {
                      // Put straight into the ejected list, so that "tro" has a name to match
                      // without a ban's rows coming first.
                      probe(f.engine).state().set_ejected({{"Troll", EjectKind::ban}});
                  },
                  op("unban tro/"),
                  {{"Boss", "unban", "Troll", "Troll has been unbanned"}}},
        EventCase{"op", nullptr, op("op car/"), {{"Boss", "op", "Carol", "Carol has been op'd"}}},
        EventCase{"deop",
                  [](Core& f) { probe(f.engine).state().append_op("Zed"); },
                  op("deop ze/"),
                  {{"Boss", "deop", "Zed", "Zed has been deop'd"}}},
        EventCase{"imm",
                  nullptr,
                  op("imm car/"),
                  {{"Boss", "imm", "Carol", "Carol has been immuned to ban"}}},
        EventCase{"unimm",
                  nullptr,
                  op("unimm an/"),
                  {{"Boss", "unimm", "Ann", "Ann has been deimmuned to ban"}}},
        EventCase{"ab",
                  nullptr,
                  op("ab Spam Mer/"),
                  {{"Boss", "ab", "spammer", "spammer added to auto ban"}}},
        EventCase{"ub",
                  [](Core& f) { probe(f.engine).state().set_list(RoomList::autoban, {"*spam"}); },
                  op("ub spa/"),
                  {{"Boss", "ub", "*spam", "*spam has been removed from auto ban"}}},
        EventCase{
            "akw", nullptr, op("akw darn/"), {{"Boss", "akw", "darn", "darn added to word ban"}}},
        EventCase{"rkw",
                  [](Core& f) { probe(f.engine).state().set_list(RoomList::words, {"heck"}); },
                  op("rkw hec/"),
                  {{"Boss", "rkw", "heck", "heck has been removed from word ban"}}},
        // Refusals are rows too, with the line that refused.
        EventCase{"no_permission",
                  [](Core& f) { probe(f.engine).state().set_permission(0, OpPermission::ban, true); },
                  op("ban bob/"),
                  {{"Boss", "ban", "bob", "Boss does not have permission to ban"}}},
        EventCase{"switched_off",
                  [](Core& f) { probe(f.engine).state().set_switch(Switch::kick, true); },
                  op("kick bob/"),
                  {{"Boss", "kick", "bob", "Kick is currently disabled"}}},
        EventCase{
            "not_in_the_room", nullptr, op("ban zed/"), {{"Boss", "ban", "zed", "user not found"}}},
        EventCase{"immune",
                  nullptr,
                  op("ban ann/"),
                  {{"Boss", "ban", "Ann", "ban failed, Ann is imm'd"}}},
        EventCase{"time_ban_in_the_wrong_form",
                  nullptr,
                  op("tban bob/"),
                  {{"Boss", "time ban", "", "Error must be in the format screenname,time"}}},
        // Not moderation: nothing recorded.
        EventCase{"help", nullptr, op("help/"), {}},
        EventCase{"an_ops_ordinary_chat", nullptr, op("ban me, I dare you"), {}},
        EventCase{"a_command_of_somebody_not_an_op",
                  nullptr,
                  service(room::chat_line({"Bob"}, "ban carol/")),
                  {}},
        EventCase{"while_the_engine_is_off",
                  [](Core& f) { probe(f.engine).state().set_engine_enabled(false); },
                  op("ban bob/"),
                  {}},
        // The engine's own ejects.
        EventCase{"auto_ban_on_joining",
                  [](Core& f) { probe(f.engine).state().set_list(RoomList::autoban, {"dave"}); },
                  then(then(service(room::join("Dave", room::JoinForm::counted)), deferred()),
                       service(room::confirmation("Dave"))),
                  {{"auto-ban", "eject sent", "Dave", ""},
                   {"auto-ban", "eject confirmed, ban no 1", "Dave",
                    "Dave has been auto banned. Ban no 1"}}},
        EventCase{"auto_ban_on_speaking",
                  [](Core& f) { probe(f.engine).state().set_list(RoomList::autoban, {"*aro"}); },
                  then(service(room::chat_line({"Carol"}, "hello all")), deferred()),
                  {{"auto-ban", "eject sent", "Carol", ""}}},
        EventCase{"word_ban_keeps_the_word_not_the_line",
                  [](Core& f) { probe(f.engine).state().set_list(RoomList::words, {"darn"}); },
                  then(service(room::chat_line({"Bob"}, "oh darn, my secret plan")),
                       service(room::confirmation("Bob"))),
                  {{"word ban", "eject sent", "Bob", "Bob will be banned for using the word: darn"},
                   {"word ban", "eject confirmed, ban no 1", "Bob", "banned"}}},
        EventCase{"time_ban_running_out",
                  [](Core& f) {
                      // Advancing 62 seconds takes a time ban of 1 minute past its end; the row is
                      // written by the timers alone, with no frame from the room.
                      probe(f.engine).state().set_ejected({{"Troll", BanTag::time_ban(1)}});
                  },
                  [](Core& f) { f.timers.advance(62 * 1000); },
                  {{"time-ban expiry", "time ban lifted", "Troll",
                    "Time ban for Troll has passed user unbanned"}}},
        EventCase{"an_eject_nobody_here_asked_for",
                  nullptr,
                  service(room::confirmation("Zed")),
                  {{"", "eject confirmed, ban no 1", "Zed", "Zed has been ejected. Ban no 1"}}},
        // The window's own actions.
        EventCase{"operator_adds_and_removes_an_op",
                  [](Core& f) { f.dialogs.inputs = {"Op Guy"}; },
                  [](Core& f) {
                      // The click only opens the prompt; the queued answer is taken in settle(),
                      // so the new op does not exist for select() until then.
                      probe(f.engine).op_editor().add_click();
                      f.dialogs.settle();
                      probe(f.engine).op_editor().select(1);
                      probe(f.engine).op_editor().remove_click();
                  },
                  {{"operator", "op", "Op Guy", "Op Guy has been op'd"},
                   {"operator", "deop", "Op Guy", "Op Guy has been deop'd"}}},
        EventCase{"operator_edits_the_lists",
                  [](Core& f) {
                      // Answers are handed out in order, so these must follow the order of the add
                      // clicks below: words, auto-ban, immune.
                      f.dialogs.inputs = {"spam", "*bad", "Cy"};
                  },
                  [](Core& f) {
                      probe(f.engine).list_editors().add_click(RoomList::words);
                      f.dialogs.settle();
                      probe(f.engine).list_editors().add_click(RoomList::autoban);
                      f.dialogs.settle();
                      probe(f.engine).list_editors().add_click(RoomList::imm);
                      f.dialogs.settle();
                      // The list is now Boss, Ann, Cy, so index 1 removes Ann and not the name
                      // just added.
                      probe(f.engine).list_editors().select(RoomList::imm, 1);
                      probe(f.engine).list_editors().remove_click(RoomList::imm);
                      // This list and the word list began empty, so the entry added above is at 0.
                      probe(f.engine).list_editors().select(RoomList::autoban, 0);
                      probe(f.engine).list_editors().remove_click(RoomList::autoban);
                      probe(f.engine).list_editors().select(RoomList::words, 0);
                      probe(f.engine).list_editors().remove_click(RoomList::words);
                  },
                  {{"operator", "akw", "spam", "spam added to wordban"},
                   {"operator", "ab", "*bad", "*bad added to autoban"},
                   {"operator", "imm", "Cy", "Cy now immune"},
                   {"operator", "unimm", "Ann", "Ann removed from immune list"},
                   {"operator", "ub", "*bad", "*bad removed from autoban"},
                   {"operator", "rkw", "spam", "spam removed from wordban"}}}),
    [](const auto& info) { return std::string(info.param.label); });

// Two ejects asked for by different sources are confirmed in turn, then one confirmation comes too
// many. Each confirmation must use up the request it answers, or the last would be credited to the
// auto-ban again.
TEST_F(HistoryFixture, the_confirmation_goes_to_whoever_asked_last) {
    probe(engine).state().append_op("Deputy");
    probe(engine).state().set_list(RoomList::autoban, {"dave"});
    op_says("ban bob/");
    from_server(room::confirmation("Bob"));
    // Bob's ban started the ban pause. Unless it is run out first, Dave's auto-ban would wait in
    // the eject queue and its confirmation would have no request to belong to.
    test::run_out(probe(engine).pause());
    from_server(room::join("Dave", room::JoinForm::counted));
    timers.run_deferred();
    from_server(room::confirmation("Dave"));
    // A second confirmation with nothing asked: nobody here.
    from_server(room::confirmation("Dave"));
    const Rows r = rows();
    // Fatal, because the checks below index up to r[4]. The rows are Boss's request and its
    // confirmation, the auto-ban's request and its confirmation, then the one nobody asked for.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[1].who, "Boss");
    EXPECT_EQ(r[3].who, "auto-ban");
    EXPECT_EQ(r[4].who, "");
    // Bob was number 1 and Dave number 2; the repeat for Dave does not move on to 3.
    EXPECT_EQ(r[4].what, "eject confirmed, ban no 2");
}

// A word a spreadsheet would run as a formula opens as text.
TEST_F(HistoryFixture, a_word_ban_word_that_reads_as_a_formula_exports_as_text) {
    // The history keeps the word as typed, as the next check shows; the apostrophe that makes it
    // text is added only on export.
    op_says("akw =1+1/");
    ASSERT_EQ(rows().back(), (Row{"Boss", "akw", "=1+1", "=1+1 added to word ban"}));
    // The path the fake file dialog will answer with, so it has to be set before the click.
    dialogs.files = {"/home/owner/formula.csv"};
    probe(engine).history_panel().export_click();
    dialogs.settle();
    // If nothing was exported, operator[] makes an empty entry and the search below fails,
    // printing that empty text.
    const std::string& csv = files.stored["/home/owner/formula.csv"];
    // Both the target and the outcome begin with "=", so both need the apostrophe. The search
    // starts at the comma after the time and runs to the line's end, which fixes all the other
    // columns.
    EXPECT_NE(csv.find(",Boss,akw,'=1+1,'=1+1 added to word ban\r\n"), std::string::npos) << csv;
}

}  // namespace
}  // namespace tovi
