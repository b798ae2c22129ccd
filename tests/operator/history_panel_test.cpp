/*
 * Clicks through a moderation history panel over in-memory fakes and checks what comes out: box
 * texts, captions, written files and the rows left in memory and in the store. The first fixture
 * has a history with no store; the one derived from it adds a store of five rows behind a history
 * that keeps three, so that counts taken from one or the other can be told apart. A working store
 * answers when a test calls deliver, and a held box waits for answer, so the order of these calls
 * is part of what is tested.
 */
#include "operator/history_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include "support/fake_history_store.h"
#include "support/fakes.h"

namespace tovi {
namespace {

// Over files in memory and a clock that shows 2026-12-30 11:20:05.
class HistoryExport : public ::testing::Test {
protected:
    void SetUp() override {
        panel.set_folder(folder);
        // The comma, the quotes and the single byte 0xEB make this the hard row for export: the
        // field has to be quoted, its quotes doubled, and the byte written as the two UTF-8 bytes
        // C3 AB.
        history.moderated({.who = "Boss",
                           .what = "ban",
                           .target = "Joe, \"the\" Zo\xEB",
                           .outcome = "eject sent"});
        // Both rows get the same clock time, so newest first has to come from the order in which
        // they were added. The empty outcome shows in the export as a line that ends in a bare
        // comma.
        history.moderated(
            {.who = "auto-ban", .what = "eject sent", .target = "Dave", .outcome = ""});
    }
    std::string in_dir(const std::string& utf8_name) const { return folder + "/" + utf8_name; }
    // A path never written reads as an empty string, just like an empty file; tests that must know
    // nothing was written look at files.stored or files.saved instead.
    std::string read(const std::string& utf8_name) const {
        const auto it = files.stored.find(utf8_name);
        return it == files.stored.end() ? std::string() : it->second;
    }

    // Declaration order matters from here on: members are built top to bottom and destroyed bottom
    // to top. The history takes the clock, the questions take the dialogs, and the panel takes
    // history, questions and files, so moving one above what it is built from would hand over an
    // object not yet constructed.
    test::FakeClock clock;
    test::FakeFiles files;
    ModerationHistory history{clock};
    test::FakeDialogs dialogs;
    Questions questions{dialogs};
    test::Pumps pumps{dialogs, [this] { questions.pump(); }};
    std::string folder = "/home/owner/Documents";
    // The panel over the history, its export dialog opening in the folder above.
    HistoryPanel panel{{history, questions, files}};
};

TEST_F(HistoryExport, writes_the_rows_shown_newest_first_to_the_file_chosen) {
    const std::string name = in_dir("Zoë's history.csv");
    dialogs.files = {name};
    panel.export_click();
    dialogs.settle();
    EXPECT_EQ(read(name),
              "time,who,what,target,outcome\r\n"
              "2026-12-30 11:20:05,auto-ban,eject sent,Dave,\r\n"
              "2026-12-30 11:20:05,Boss,ban,\"Joe, \"\"the\"\" Zo\xC3\xAB\",eject sent\r\n");
    EXPECT_TRUE(dialogs.boxes().empty());
    ASSERT_EQ(dialogs.file_requests().size(), 1u);
    EXPECT_EQ(dialogs.file_requests()[0].default_extension, "csv");
    EXPECT_EQ(dialogs.file_requests()[0].folder, folder);  // where the settings dialogs open

    // The filter narrows what is written; the same file is proposed again.
    panel.set_filter("dav");
    dialogs.files = {name};
    panel.export_click();
    dialogs.settle();
    EXPECT_EQ(read(name),
              "time,who,what,target,outcome\r\n"
              "2026-12-30 11:20:05,auto-ban,eject sent,Dave,\r\n");
    EXPECT_EQ(dialogs.file_requests()[1].proposed_name, name);
}

// (What the disk makes of a name, long or in a folder that is missing, is the
// system's files' to say: tests/app/system.)
TEST_F(HistoryExport, an_unwritable_file_says_so_in_an_error_box) {
    const std::string name = in_dir("history.csv");
    files.failing = {name};
    dialogs.files = {name};
    panel.export_click();
    dialogs.settle();
    ASSERT_EQ(dialogs.boxes().size(), 1u) << name;
    EXPECT_EQ(dialogs.boxes()[0].text, "Could not write the history to " + name);
    EXPECT_EQ(dialogs.boxes()[0].title, "Error");
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Error);
    EXPECT_TRUE(files.stored.empty());
}

TEST_F(HistoryExport, cancelling_the_dialog_writes_nothing) {
    dialogs.files = {std::nullopt};
    panel.export_click();
    dialogs.settle();
    EXPECT_TRUE(files.saved.empty());
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(HistoryExport, the_count_says_how_many_rows_are_shown_of_how_many_and_how_many_left) {
    // This one keeps two rows: adding Ann, Bob and Annie pushes Ann out, leaving Bob and Annie and
    // a dropped count of 1. The filter "ann" then matches Annie alone, which gives 1 of 2.
    ModerationHistory small(clock, 2);
    HistoryPanel over({small, questions, files});
    over.set_folder(folder);
    for (const char* who : {"Ann", "Bob", "Annie"}) {
        small.moderated({.who = who, .what = "ban", .target = "Joe", .outcome = "eject sent"});
    }
    const struct {
        const char* filter;
        std::size_t shown;  // as the page counts the rows it shows
        const char* count;
    } cases[] = {
        {"", 2, "Rows: 2 (1 older dropped)"},
        {"ann", 1, "Rows: 1 of 2 (1 older dropped)"},
        {"  ", 2, "Rows: 2 (1 older dropped)"},  // spaces filter nothing out
        {"zed", 0, "Rows: 0 of 2 (1 older dropped)"},
    };
    for (const auto& c : cases) {
        over.set_filter(c.filter);
        EXPECT_EQ(over.rows_caption(c.shown), c.count) << c.filter;
    }
    EXPECT_EQ(panel.rows_caption(2), "Rows: 2");
}

// The panel over a saved history: Clear asks first and deletes on disk too; a
// search looks through everything saved; a store that fails says so.
class SavedHistory : public HistoryExport {
protected:
    void SetUp() override {
        HistoryExport::SetUp();
        // Older rows than the page keeps, in the store from an earlier run.
        store.rows = {{"2026-01-05 09:00:00", "Boss", "ban", "Old Timer", "eject sent"},
                      {"2026-03-01 10:00:00", "Boss", "kick", "Zo\xEB", "eject sent"}};
        // Three rows fill the smaller history exactly, so the two older ones above are in the
        // store only: five saved, three in memory. Counts in the tests below rest on this
        // difference.
        for (int i = 0; i < 3; ++i) {
            store.rows.push_back({"2026-12-29 08:00:00", "Ann", "ban", "Joe", "eject sent"});
        }
        small.set_store(&store);
        saved.set_folder(folder);
        store.deliver();  // the saved rows, read
    }
    test::FakeHistoryStore store;
    ModerationHistory small{clock, 3};
    HistoryPanel saved{{small, questions, files}};
};

TEST_F(SavedHistory, shows_the_newest_saved_rows_again_and_saves_each_new_one) {
    ASSERT_EQ(small.rows().size(), 3u);
    EXPECT_EQ(small.rows().back().target, "Joe");
    small.moderated({.who = "Bob", .what = "kick", .target = "Dave", .outcome = "eject sent"});
    ASSERT_EQ(store.rows.size(), 6u);
    EXPECT_EQ(store.rows.back(), small.rows().back());
    EXPECT_EQ(store.rows.back().who, "Bob");
}

TEST_F(SavedHistory, clear_asks_with_the_count_saved_and_deletes_only_on_yes) {
    // The order counts: after No, the second round asks about 5 rows again, which proves that the
    // first deleted nothing.
    for (Answer answer : {Answer::No, Answer::Yes}) {
        dialogs.answers = {answer};
        saved.clear_click();
        // The number of boxes opened so far is still 0 in the first round and 1 in the second,
        // because the click only asks the store for its count and the box waits for that answer.
        EXPECT_EQ(dialogs.opened(), answer == Answer::No ? 0 : 1) << "the count comes first";
        store.deliver();
        ASSERT_FALSE(dialogs.boxes().empty());
        EXPECT_EQ(dialogs.boxes().back().text, "Delete all 5 rows of the moderation history?");
        EXPECT_EQ(dialogs.boxes().back().buttons, Buttons::YesNo);
    }
    EXPECT_TRUE(store.rows.empty());
    EXPECT_TRUE(small.rows().empty());
    EXPECT_EQ(saved.rows_caption(0), "Rows: 0");
}

TEST_F(SavedHistory, a_row_that_comes_while_clear_asks_is_not_deleted_with_those_counted) {
    dialogs.hold = true;
    saved.clear_click();
    // One comes while the rows are counted, one while the box is open: neither was
    // among the rows the box speaks of.
    small.moderated({.who = "Bob", .what = "kick", .target = "Carl", .outcome = "eject sent"});
    // The count is delivered after Carl's row has been added and still says 5, so what Clear
    // covers is fixed at the click and not when the count arrives.
    store.deliver();
    ASSERT_TRUE(dialogs.is_open());
    EXPECT_EQ(dialogs.open_question().text, "Delete all 5 rows of the moderation history?");
    small.moderated({.who = "Bob", .what = "kick", .target = "Dave", .outcome = "eject sent"});
    dialogs.answer(Answer::Yes);
    const std::vector<std::string> kept = {"Carl", "Dave"};
    std::vector<std::string> on_disk, in_memory;
    for (const HistoryRow& r : store.rows) on_disk.push_back(r.target);
    // Memory keeps three rows: Joe, Joe, Joe becomes Joe, Joe, Carl and then Joe, Carl, Dave. Yes
    // takes the one Joe left, so both places end with the same two rows.
    for (const HistoryRow& r : small.rows()) in_memory.push_back(r.target);
    EXPECT_EQ(on_disk, kept);
    EXPECT_EQ(in_memory, kept);
    EXPECT_EQ(store.deliver(), 0) << "nothing more to answer";
}

TEST_F(SavedHistory, a_search_finds_saved_rows_the_page_no_longer_holds_and_export_writes_them) {
    const struct {
        // Matching ignores letter case and spaces, so OLDTIMER finds Old Timer, and it covers more
        // than the target: boss is found in the who column.
        const char* text;
        // Both days belong to the range and an empty one leaves its side open: from 2026-01-05 to
        // 2026-01-05 still finds the row of nine o'clock that day, while a range that starts on
        // 2026-01-06 misses it.
        const char* from;
        const char* to;
        std::vector<std::string> targets;  // newest first
    } cases[] = {
        {"old timer", "", "", {"Old Timer"}},
        {"OLDTIMER", "2026-01-05", "2026-01-05", {"Old Timer"}},
        {"old", "2026-01-06", "", {}},
        {"", "2026-01-01", "2026-06-30", {"Zo\xEB", "Old Timer"}},
        {"boss", "", "2026-02-01", {"Old Timer"}},
    };
    for (const auto& c : cases) {
        saved.set_filter(c.text);
        saved.set_from_day(c.from);
        saved.set_to_day(c.to);
        saved.search_click();
        EXPECT_TRUE(saved.searching());
        EXPECT_EQ(saved.rows_caption(0), "Searching the saved history...");
        store.deliver();
        EXPECT_FALSE(saved.searching());
        ASSERT_TRUE(saved.found()) << c.text;
        std::vector<std::string> targets;
        for (const HistoryRow& r : *saved.found()) targets.push_back(r.target);
        EXPECT_EQ(targets, c.targets) << c.text << " " << c.from << " " << c.to;
        // Among all the rows saved, not only those the page holds.
        EXPECT_EQ(saved.rows_caption(0),
                  "Found: " + std::to_string(c.targets.size()) + " of 5 rows");
    }
    EXPECT_TRUE(dialogs.boxes().empty());

    saved.set_filter("old");
    saved.set_from_day("");
    saved.set_to_day("");
    saved.search_click();
    store.deliver();
    const std::string name = in_dir("found.csv");
    dialogs.files = {name};
    saved.export_click();
    dialogs.settle();
    EXPECT_EQ(read(name),
              "time,who,what,target,outcome\r\n"
              "2026-01-05 09:00:00,Boss,ban,Old Timer,eject sent\r\n");

    saved.latest_click();
    EXPECT_FALSE(saved.found());
    EXPECT_EQ(saved.shown().size(), 0u);  // "old" among the latest rows: none
}

// A search says how many it found among how many it looked through, and when it
// stopped at its bound, that these are the newest of more.
TEST_F(SavedHistory, the_count_of_a_search_says_of_how_many_and_when_it_stopped_early) {
    // The expected texts spell this limit out as 10,000, so a change to the constant has to be
    // made in them as well.
    const std::size_t limit = HistoryPanel::kFoundLimit;
    const struct {
        std::size_t saved;     // rows on disk, every one a match
        // Exactly the limit still counts as a complete result, so the caption says 10,000 of
        // 10,000; with one match more, 10,001, the search returns 10,000 and calls them the
        // newest.
        std::size_t matching;  // of them, with the name searched for
        const char* count;
    } cases[] = {
        {1, 1, "Found: 1 of 1 row"},
        {48'113, 2, "Found: 2 of 48,113 rows"},
        {48'113, 0, "Found: 0 of 48,113 rows"},
        {limit, limit, "Found: 10,000 of 10,000 rows"},
        {48'113, limit + 1, "Found: the newest 10,000 of 48,113 rows"},
    };
    for (const auto& c : cases) {
        store.rows.assign(c.saved, {"2026-12-29 08:00:00", "Ann", "ban", "Joe", "eject sent"});
        for (std::size_t i = 0; i < c.matching; ++i) store.rows[i].target = "Wanted";
        saved.set_filter("wanted");
        saved.search_click();
        store.deliver();
        ASSERT_TRUE(saved.found()) << c.count;
        EXPECT_EQ(saved.found()->size(), std::min(c.matching, limit));
        EXPECT_EQ(saved.rows_caption(0), c.count);
    }
    saved.latest_click();
    saved.set_filter("");
    EXPECT_EQ(saved.rows_caption(3), "Rows: 3");
}

TEST(WithThousands, groups_digits_by_three) {
    // The pairs sit where a separator starts or must not appear: 999 has none, 1000 gets its
    // first, and a number of six digits must not begin with one.
    const std::pair<std::size_t, const char*> cases[] = {
        {0, "0"},           {999, "999"},         {1000, "1,000"},
        {48'113, "48,113"}, {100'000, "100,000"}, {1'234'567, "1,234,567"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(with_thousands(n), text);
}

TEST_F(SavedHistory, days_that_are_no_dates_are_refused_with_a_box) {
    // Each case breaks one rule: month and day need two digits, the day must exist in its month,
    // 29 February needs a leap year, free text is turned away whole, and the range may not run
    // backwards.
    const struct {
        const char* from;
        const char* to;
        const char* box;
    } cases[] = {
        {"2026-1-5", "", "\"2026-1-5\" is no date: write a day as YYYY-MM-DD."},
        {"", "2026-02-30", "\"2026-02-30\" is no date: write a day as YYYY-MM-DD."},
        {"2025-02-29", "", "\"2025-02-29\" is no date: write a day as YYYY-MM-DD."},
        {"' OR 1=1 --", "", "\"' OR 1=1 --\" is no date: write a day as YYYY-MM-DD."},
        {"2026-03-02", "2026-03-01", "The last day comes before the first."},
    };
    for (const auto& c : cases) {
        dialogs.boxes().clear();
        saved.set_from_day(c.from);
        saved.set_to_day(c.to);
        saved.search_click();
        ASSERT_EQ(dialogs.boxes().size(), 1u) << c.from << " " << c.to;
        EXPECT_EQ(dialogs.boxes()[0].text, c.box);
        EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Error);
        EXPECT_FALSE(saved.found());
    }
    // The refusal comes before the store is asked, so none of the texts above got into a search.
    EXPECT_EQ(store.searches, 0);
    saved.set_from_day("2024-02-29");  // a leap day
    saved.set_to_day("");
    saved.search_click();
    store.deliver();
    EXPECT_TRUE(saved.found());
}

TEST_F(SavedHistory, a_store_that_fails_says_why_in_one_line_and_the_rows_stay_in_memory) {
    EXPECT_EQ(saved.saving_status(), "");
    store.fail("the disk is full");
    small.moderated({.who = "Bob", .what = "kick", .target = "Dave", .outcome = "eject sent"});
    EXPECT_EQ(saved.saving_status(),
              "The history is not being saved (the disk is full); its rows are kept until the "
              "program closes.");
    EXPECT_EQ(small.rows().back().target, "Dave");
    // The search then looks through the rows in memory.
    saved.set_filter("dave");
    saved.search_click();
    // No deliver call comes before this: with the store failed, the search is answered from memory
    // within the click.
    ASSERT_TRUE(saved.found());
    ASSERT_EQ(saved.found()->size(), 1u);
    // Clear counts and deletes what memory holds.
    dialogs.answers = {Answer::Yes};
    saved.clear_click();
    dialogs.settle();
    // Three rows, not five: the history is at its bound of 3 with Joe, Joe and Dave, and what the
    // failed store holds is left out of the count.
    EXPECT_EQ(dialogs.boxes().back().text, "Delete all 3 rows of the moderation history?");
    EXPECT_TRUE(small.rows().empty());
}

// Only the answer to the newest search is shown; Latest gives a search up.
TEST_F(SavedHistory, a_search_answered_after_a_newer_one_or_after_latest_is_not_shown) {
    saved.set_filter("old timer");
    saved.search_click();
    saved.set_filter("joe");
    // Two searches are now waiting when deliver is called. The three Joe rows must show; letting
    // the older answer through would show Old Timer instead.
    saved.search_click();
    store.deliver();
    ASSERT_TRUE(saved.found());
    ASSERT_EQ(saved.found()->size(), 3u);
    EXPECT_EQ(saved.found()->front().target, "Joe");

    saved.search_click();
    // Latest ends the waiting state at once, though the store has yet to answer; the answer that
    // comes later must then be thrown away.
    saved.latest_click();
    EXPECT_FALSE(saved.searching());
    store.deliver();
    EXPECT_FALSE(saved.found()) << "given up for the latest rows";
}

// Nothing saved goes unasked: a bound lowered below what the file holds asks
// with what it would delete, and is set only on Yes; a bound raised, or lowered
// past nothing, is set at once.
TEST_F(SavedHistory, a_lower_bound_asks_before_saved_rows_go_and_sets_only_on_yes) {
    // Both helpers turn one setting into a function over a panel, so that the table can hold the
    // change as data. The number is captured by value, because the parameter is gone by the time
    // the function runs.
    const auto keep = [](int days) { return [days](HistoryPanel& p) { p.set_keep_days(days); }; };
    const auto limit = [](int mb) { return [mb](HistoryPanel& p) { p.set_limit_mb(mb); }; };
    const struct {
        const char* label;
        std::function<void(HistoryPanel&)> change;
        // First the rows that would go, then the age in days that the box names. The fake reports
        // this number whatever it holds, so 1,234,567 can be tried against a store of five rows.
        HistoryCut cut;  // what the store counts, when it is asked
        Answer answer;
        const char* box;      // "" when none is asked
        HistoryBounds asked;  // shown while the box is open
        HistoryBounds after;
        std::size_t rows_left;
    } cases[] = {
        {"keep lowered, No",
         keep(30),
         {2, 30},
         Answer::No,
         "Delete the 2 rows older than 30 days?",
         {30, 64},
         {365, 64},
         5},
        {"keep lowered, Yes",
         keep(30),
         {2, 30},
         Answer::Yes,
         "Delete the 2 rows older than 30 days?",
         {30, 64},
         {30, 64},
         3},
        {"keep lowered past nothing", keep(300), {0, 0}, Answer::Yes, "", {}, {300, 64}, 5},
        {"keep raised", keep(400), {2, 30}, Answer::Yes, "", {}, {400, 64}, 5},
        {"size lowered, Yes",
         limit(8),
         {1'234'567, 40},
         Answer::Yes,
         "Delete the 1,234,567 rows older than 40 days?",
         {365, 8},
         {365, 8},
         0},
        {"size lowered, No",
         limit(8),
         {4, 40},
         Answer::No,
         "Delete the 4 rows older than 40 days?",
         {365, 8},
         {365, 64},
         5},
        {"size raised", limit(100), {4, 40}, Answer::Yes, "", {}, {365, 100}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own store, dialogs, history and panel, since an accepted change would
        // otherwise be the starting bound of the next. The local history and panel hide the
        // fixture's members of the same names.
        test::FakeHistoryStore file;
        file.rows = store.rows;
        file.next_cut = c.cut;
        ModerationHistory history(clock, 3);
        history.set_store(&file);
        file.deliver();
        test::FakeDialogs boxes;
        Questions asking{boxes};
        test::Pumps pumping{boxes, [&asking] { asking.pump(); }};
        HistoryPanel panel({history, asking, files});
        boxes.hold = true;
        c.change(panel);
        file.deliver();
        const std::string asked = boxes.is_open() ? boxes.open_question().text : "";
        EXPECT_EQ(asked, c.box);
        if (boxes.is_open()) {
            // The value asked about is shown until the answer, and nothing has gone.
            EXPECT_EQ(panel.keep_days(), c.asked.keep_days);
            EXPECT_EQ(panel.limit_mb(), c.asked.limit_mb);
            EXPECT_EQ(file.rows.size(), 5u);
            // The store keeps its starting bounds until the answer while the panel already shows
            // the new number, so after No the panel has to show the store's value again.
            EXPECT_EQ(file.state().bounds, HistoryBounds{});
            boxes.answer(c.answer);
        }
        EXPECT_EQ(file.state().bounds, c.after);
        EXPECT_EQ(file.rows.size(), c.rows_left);
        EXPECT_EQ(panel.keep_days(), c.after.keep_days);
        EXPECT_EQ(panel.limit_mb(), c.after.limit_mb);
        EXPECT_EQ(file.deliver(), 0);
    }
}

TEST_F(SavedHistory, the_bounds_wait_for_the_file_and_are_none_without_one) {
    EXPECT_EQ(saved.keep_days(), 365);
    EXPECT_EQ(saved.limit_mb(), 64);
    EXPECT_FALSE(panel.keep_days());  // nothing saved: nothing to keep
    EXPECT_FALSE(panel.limit_mb());
    // Not ready is treated like having no store: the bound reads as empty, and the setters must
    // return without asking for a count or changing anything.
    store.state().ready = false;  // the file still being opened
    EXPECT_FALSE(saved.keep_days());
    saved.set_keep_days(30);
    saved.set_limit_mb(1);
    EXPECT_EQ(store.cuts, 0);
    EXPECT_EQ(store.state().bounds, HistoryBounds{});
    store.state().ready = true;
    // Values no bound may take are refused.
    for (int days : {0, -1, 36'501}) saved.set_keep_days(days);
    for (int mb : {0, 1'000'001}) saved.set_limit_mb(mb);
    EXPECT_EQ(store.cuts, 0);
    EXPECT_EQ(store.state().bounds, HistoryBounds{});
}

// What the file is doing, and what its bound made go, is one line on the page.
TEST_F(SavedHistory, the_saving_line_says_what_the_file_deletes_and_what_its_bound_dropped) {
    const struct {
        std::size_t deleting, dropped, unsaved;
        int limit_mb;
        const char* line;
    } cases[] = {
        {0, 0, 0, 64, ""},
        {0, 12'000, 0, 64, "12,000 older rows dropped to stay under 64 MB"},
        {4'589'042, 0, 0, 64, "Deleting 4,589,042 saved rows..."},
        {5, 1, 0, 1'000, "Deleting 5 saved rows...; 1 older rows dropped to stay under 1,000 MB"},
        {0, 0, 300, 64, "300 rows kept in memory only: the disk did not keep up"},
    };
    for (const auto& c : cases) {
        store.state().deleting = c.deleting;
        store.state().dropped = c.dropped;
        store.state().unsaved = c.unsaved;
        store.state().bounds.limit_mb = c.limit_mb;
        EXPECT_EQ(saved.saving_status(), c.line);
        // Rows held in memory because the disk fell behind are reported but do not count as a
        // failure; that takes the store itself failing, as below.
        EXPECT_FALSE(saved.saving_failed());
    }
    store.fail("the disk is full");
    EXPECT_TRUE(saved.saving_failed());
    EXPECT_TRUE(saved.saving_status().starts_with("The history is not being saved"));
}

TEST_F(HistoryExport, the_count_says_how_many_rows_left_for_the_bound) {
    EXPECT_EQ(panel.rows_caption(2), "Rows: 2");
    ModerationHistory small(clock, 1);
    HistoryPanel over({small, questions, files});
    over.set_folder(folder);
    small.moderated({.who = "a", .what = "b", .target = "c", .outcome = "d"});
    small.moderated({.who = "a", .what = "b", .target = "c", .outcome = "d"});
    EXPECT_EQ(over.rows_caption(1), "Rows: 1 (1 older dropped)");
    dialogs.answers = {Answer::Yes};
    over.clear_click();
    dialogs.settle();
    // Clearing also forgets the dropped count, or this would still mention 1 older row.
    EXPECT_EQ(over.rows_caption(0), "Rows: 0");
}

}  // namespace
}  // namespace tovi
