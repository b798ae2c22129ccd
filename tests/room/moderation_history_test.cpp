#include "room/moderation_history.h"

#include <gtest/gtest.h>

#include <ostream>

#include "policy/limits.h"
#include "room/kept_text.h"
#include "support/allocations.h"
#include "support/fakes.h"

namespace tovi {
namespace {

test::FakeClock& noon() {
    static test::FakeClock clock;
    clock.time = "12:00";
    return clock;
}

ModerationHistory history_of(std::size_t limit) { return ModerationHistory(noon(), limit); }

void op_bans(ModerationHistory& h, const std::string& op, const std::string& target) {
    h.moderated({.who = op, .what = "ban", .target = target, .outcome = "eject sent"});
}

std::vector<std::string> targets(const std::vector<HistoryRow>& rows) {
    std::vector<std::string> out;
    for (const HistoryRow& r : rows) out.push_back(r.target);
    return out;
}

TEST(HistoryBound, the_oldest_rows_leave_first_and_are_counted) {
    ModerationHistory h = history_of(3);
    for (const char* name : {"a1", "a2", "a3"}) op_bans(h, "Boss", name);
    EXPECT_EQ(h.dropped(), 0u);
    op_bans(h, "Boss", "a4");
    op_bans(h, "Boss", "a5");
    EXPECT_EQ(targets(h.shown("")), (std::vector<std::string>{"a5", "a4", "a3"}));
    EXPECT_EQ(h.dropped(), 2u);

    const auto before = h.revision();
    h.clear();
    EXPECT_TRUE(h.rows().empty());
    EXPECT_EQ(h.dropped(), 0u);
    EXPECT_NE(h.revision(), before);
    op_bans(h, "Boss", "b1");
    EXPECT_EQ(targets(h.shown("")), std::vector<std::string>{"b1"});
}

// A peer decides how long a name is: the history keeps its bytes bounded, not
// only its rows.
TEST(HistoryBound, long_texts_are_kept_cut_and_the_rows_bytes_are_bounded) {
    const std::size_t row_bytes = 1000;  // more than any row can hold once cut
    ModerationHistory h(noon(), 100, 3 * row_bytes);
    const std::string name(65000, 'n');
    for (int i = 0; i < 10; ++i) {
        h.moderated({.who = "Boss",
                     .what = "eject failed: user is no longer in the room",
                     .target = name + std::to_string(i),
                     .outcome = "Ejecting of " + name + " failed due to error"});
        EXPECT_LE(h.bytes(), h.byte_limit());
    }
    ASSERT_EQ(h.rows().size() + h.dropped(), 10u);
    EXPECT_GE(h.rows().size(), 3u);
    const HistoryRow& last = h.rows().back();
    EXPECT_EQ(last.target, kept_name(name + "9"));
    EXPECT_EQ(last.target.substr(limits::kMaxKeptName), "... (65001 bytes)");
    EXPECT_EQ(last.outcome,
              kept_text("Ejecting of " + name + " failed due to error", limits::kMaxKeptLine));
    // A cut name is found by what was kept of it, not by its mark.
    EXPECT_EQ(h.shown("nnnn").size(), h.rows().size());
    EXPECT_TRUE(h.shown("bytes").empty());
}

// Each row keeps its number among all rows added, so a view can hold numbers.
TEST(HistoryBound, rows_keep_their_numbers_as_older_ones_leave) {
    ModerationHistory h = history_of(2);
    for (const char* name : {"a0", "a1", "a2"}) op_bans(h, "Boss", name);
    EXPECT_EQ(h.first_kept(), 1u);
    EXPECT_EQ(h.row_numbered(0), nullptr);
    ASSERT_NE(h.row_numbered(2), nullptr);
    EXPECT_EQ(h.row_numbered(2)->target, "a2");
    EXPECT_EQ(h.row_numbered(2), &h.rows().back());
    EXPECT_EQ(h.row_numbered(3), nullptr);
    h.clear();
    EXPECT_EQ(h.row_numbered(2), nullptr);
    op_bans(h, "Boss", "b3");
    EXPECT_EQ(h.row_numbered(3)->target, "b3");
}

// A full history takes an event as an empty one does: one row out for one in, the
// rows kept left where they are (no copy, no move) and no more allocated than while
// it fills. Its speed is measured in the benchmarks.
TEST(HistoryBound, a_full_history_costs_what_an_empty_one_does_per_event) {
    // Names too long to live inside their strings, so that a copied row allocates.
    const std::string op(40, 'B');
    const std::string target(40, 'n');
    const auto allocated_by_events = [&](ModerationHistory& h) {
        test::AllocationCount count;
        for (int i = 0; i < 20000; ++i) op_bans(h, op, target);
        return count.bytes();
    };
    ModerationHistory empty = history_of(1000000);
    const std::size_t filling = allocated_by_events(empty);
    ModerationHistory full = history_of(ModerationHistory::kDefaultLimit);
    allocated_by_events(full);
    ASSERT_EQ(full.rows().size(), ModerationHistory::kDefaultLimit);
    const HistoryRow* second_oldest = &full.rows()[1];
    const HistoryRow* newest = &full.rows().back();
    op_bans(full, op, "one more");
    EXPECT_EQ(&full.rows()[0], second_oldest);
    EXPECT_EQ(&full.rows()[full.rows().size() - 2], newest);
    const std::size_t at_bound = allocated_by_events(full);
    EXPECT_EQ(full.rows().size(), ModerationHistory::kDefaultLimit);
    EXPECT_LE(at_bound, filling) << "bytes allocated by 20,000 events";
}

struct FilterCase {
    const char* filter;
    std::vector<std::string> targets;  // newest first
    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << '"' << c.filter << '"'; }
};

class HistoryFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(HistoryFilter, keeps_the_rows_whose_who_or_target_contains_the_text) {
    ModerationHistory h = history_of(100);
    op_bans(h, "Boss Man", "Joe Smith");
    op_bans(h, "Deputy", "Big Boss");
    h.moderated({.who = "auto-ban", .what = "eject sent", .target = "Dave", .outcome = ""});
    h.moderated({.who = "word ban", .what = "eject sent", .target = "Eve", .outcome = "joe"});
    h.moderated({.who = "Zo\xEB", .what = "kick", .target = "\xC0ngel \xF7", .outcome = ""});
    EXPECT_EQ(targets(h.shown(GetParam().filter)), GetParam().targets);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryFilter,
    ::testing::Values(FilterCase{"", {"\xC0ngel \xF7", "Eve", "Dave", "Big Boss", "Joe Smith"}},
                      FilterCase{"boss", {"Big Boss", "Joe Smith"}},  // who or target
                      FilterCase{"JOE S", {"Joe Smith"}},             // as names compare
                      FilterCase{"auto-ban", {"Dave"}},               // the engine's names
                      FilterCase{"eject", {}},                        // not the what
                      FilterCase{"zzz", {}},
                      FilterCase{"   ", {"\xC0ngel \xF7", "Eve", "Dave", "Big Boss", "Joe Smith"}},
                      // Latin-1 capitals fold as ASCII ones do ("ZOË", "àngel")...
                      FilterCase{"ZO\xCB", {"\xC0ngel \xF7"}},
                      FilterCase{"zo\xEB", {"\xC0ngel \xF7"}},
                      FilterCase{"\xE0NGEL", {"\xC0ngel \xF7"}},
                      // ... but × is not the capital of ÷, nor ß of ÿ.
                      FilterCase{"\xD7", {}}, FilterCase{"\xDF", {}}));

struct CsvCase {
    const char* label;
    std::string field;
    std::string written;
    friend void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.label; }
};

class HistoryCsv : public ::testing::TestWithParam<CsvCase> {};

TEST_P(HistoryCsv, quotes_what_needs_quoting_and_writes_utf8) {
    const CsvCase& c = GetParam();
    const std::vector<HistoryRow> rows{{"2026-12-30 11:20:05", c.field, "ban", c.field, "x"}};
    EXPECT_EQ(history_csv(rows), "time,who,what,target,outcome\r\n2026-12-30 11:20:05," +
                                     c.written + ",ban," + c.written + ",x\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryCsv,
    ::testing::Values(CsvCase{"plain", "Joe Smith", "Joe Smith"},
                      CsvCase{"comma", "Joe, Jr", "\"Joe, Jr\""},
                      CsvCase{"quotes", "say \"hi\"", "\"say \"\"hi\"\"\""},
                      CsvCase{"line_breaks", "a\r\nb\nc", "\"a\r\nb\nc\""},
                      CsvCase{"control_bytes", std::string("a\0b\x1B", 4),
                              std::string("\"a\0b\x1B\"", 6)},
                      CsvCase{"markup", "<b>Joe</b>&amp;", "<b>Joe</b>&amp;"},
                      // Bytes as the window shows them: Latin-1, each as its UTF-8.
                      CsvCase{"eight_bit", "Zo\xEB \xA9\xFF", "Zo\xC3\xAB \xC2\xA9\xC3\xBF"},
                      CsvCase{"empty", "", ""},
                      // What a spreadsheet would run is written as text, with a ' first.
                      CsvCase{"formula", "=1+1", "'=1+1"},
                      CsvCase{"link", "=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
                      CsvCase{"plus", "+1", "'+1"}, CsvCase{"minus", "-2+3", "'-2+3"},
                      CsvCase{"at", "@SUM(A1)", "'@SUM(A1)"}, CsvCase{"tab", "\t=1", "\"'\t=1\""},
                      CsvCase{"carriage_return", "\r=1", "\"'\r=1\""},
                      CsvCase{"formula_signs_later", "a=1+1 -@", "a=1+1 -@"},
                      CsvCase{"space_first", " =1", " =1"}, CsvCase{"quote_first", "'=1", "'=1"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tovi
