// Lines of any bytes, from strangers and from ops: nothing breaks, and the room
// hears only what a rule asks for.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "moderation/commands_fixture.h"
#include "policy/limits.h"
#include "room/kept_text.h"
#include "support/random_input.h"
#include "support/ban_pause_steps.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;
using test::Lists;

struct Odd {
    std::string line;
    Lines op_answers;  // a stranger's line never gets one here
};

void PrintTo(const Odd& o, std::ostream* os) { *os << ::testing::PrintToString(o.line); }

class OddLines : public test::CommandsFixture, public ::testing::WithParamInterface<Odd> {};

TEST_P(OddLines, from_a_stranger_are_ignored) {
    const Lists before = Lists::of(engine.state());
    says("Joe", GetParam().line);
    EXPECT_EQ(answers(), Lines{});
    EXPECT_EQ(requests(), Lines{});
    EXPECT_EQ(Lists::of(engine.state()), before);
}

TEST_P(OddLines, from_an_op_get_at_most_their_one_answer) {
    op_says(GetParam().line);
    EXPECT_EQ(answers(), GetParam().op_answers);
    EXPECT_EQ(requests(), Lines{});
}

const std::string kFormat = "Error must be in the format screenname,time";
const std::string kLong(5000, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, OddLines,
    ::testing::Values(
        Odd{"", {}}, Odd{"/", {}}, Odd{std::string(5000, '/'), {}}, Odd{",,,/", {}}, Odd{"*", {}},
        Odd{"\0\0\0"s, {}}, Odd{"\0/\0"s, {}}, Odd{"\xC9\xFF ban/", {}}, Odd{"tban,/", {kFormat}},
        Odd{"tban/,", {kFormat}}, Odd{"tban,,,,/", {kFormat}}, Odd{"tban/", {kFormat}},
        Odd{"tban" + std::string(3000, ','), {}},
        Odd{"tban joe," + std::string(3000, '9') + "/",
            // Far too long to be said: queued cut, still too long.
            {kept_text(std::string(3000, '9') + " must be under 800 mins", limits::kMaxKeptLine)}},
        Odd{"ab*/", {"Screen name must be 3 or more chars long"}},
        Odd{"ab" + std::string(4000, '*') + "/", {"Screen name must be 3 or more chars long"}},
        Odd{"ban " + kLong + "/", {"Screen name must be under 25 chars long"}},
        Odd{"akw " + kLong + "/", {"Keyword must be under 15 chars long"}},
        Odd{"kick \xC9\xE9/", {"user not found"}},
        Odd{"unban \x80\x81/", {"user not found in banned list"}},
        Odd{"deop <b>x</b>/", {"user not found"}},
        Odd{"help/" + kLong,
            {"help- imm[sn], unimm[sn], op[sn], deop[sn], ban[sn], unban[sn], tban[sn,time], "
             "kick[sn], ab[sn], ub[sn], akw[kw], rkw[kw]"}}));

// Random lines, built from the pieces that commands are made of and from bytes of
// every value.
class Sweep {
public:
    explicit Sweep(unsigned seed) : rng_(seed) {}

    std::string line() {
        static const std::vector<std::string> pieces = {
            "help/", "op",  "deop", "ban", "unban", "imm", "unimm", "tban", "kick", "ab",
            "ub",    "akw", "rkw",  "/",   ",",     "*",   " ",     "\0"s,  "<b>",  "&amp;",
            "-",     ".",   "jo",   "Joe", "800",   "1.5", "\xFF",  "\x80"};
        std::string s;
        const std::size_t n = pick(20) == 0 ? 2000 + pick(3000) : pick(12);
        while (s.size() < n) {
            if (pick(3) == 0) {
                s.push_back(static_cast<char>(pick(256)));
            } else {
                s += pieces[pick(pieces.size())];
            }
        }
        return s;
    }
    std::size_t pick(std::size_t n) { return test::pick(rng_, n); }

private:
    std::mt19937 rng_;
};

class RandomLines : public test::CommandsFixture {
protected:
    // The bounds that hold after every line, whoever said it.
    void expect_bounded() {
        const ModerationState& m = engine.state();
        for (const std::string& e : m.auto_ban()) ASSERT_LE(e.size(), 24u);
        for (const std::string& w : m.words()) ASSERT_LE(w.size(), 14u);
        for (const std::string& i : m.immune()) ASSERT_LE(i.size(), 24u);
        for (const Op& op : m.ops()) ASSERT_LE(op.name.size(), 24u);
        for (const std::string& r : requests()) ASSERT_NE(r, "other");
    }
};

TEST_F(RandomLines, of_strangers_change_nothing_and_get_no_answer) {
    Sweep sweep(7);
    const Lists before = Lists::of(engine.state());
    for (int i = 0; i < 3000; ++i) {
        says(sweep.pick(2) ? "Joe" : sweep.line(), sweep.line());
        ASSERT_TRUE(engine.chat().lines().empty());
    }
    EXPECT_EQ(requests(), Lines{});
    EXPECT_EQ(Lists::of(engine.state()), before);
}

TEST_F(RandomLines, of_ops_get_at_most_one_answer_each) {
    Sweep sweep(11);
    probe(engine).state().append_op("Rogue");  // not immune: his lines meet the lists he edits
    for (int i = 0; i < 5000; ++i) {
        if (sweep.pick(8) == 0) test::run_out(probe(engine).pause());
        if (sweep.pick(10) == 0) {
            probe(engine).pause().start_backoff();
        } else {
            probe(engine).pause().end_backoff();
        }
        if (probe(engine).state().ops().empty()) probe(engine).state().append_op("Boss");
        // A copy: the line may deop its own sender.
        const std::string sender =
            engine.state().ops()[sweep.pick(engine.state().ops().size())].name;
        says(sender, sweep.line());
        ASSERT_LE(engine.chat().lines().size(), 1u);
        probe(engine).chat().clear();
        expect_bounded();
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace tovi
