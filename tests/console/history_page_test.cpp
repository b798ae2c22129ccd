// The "History" page over the real window: the rows the core records, the filter
// box, "Clear" and "Export…".

#include "console/history_page.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>

#include "console/text.h"
#include "app/system/utf8_path.h"
#include "qt_support/console_fixture.h"
#include "room/kept_text.h"
#include "support/engine_probe.h"
#include "support/fake_history_store.h"
#include "support/room_frames.h"

using tovi::test::probe;

namespace tovi {
namespace {

using Lines = std::vector<std::string>;

class HistoryPageTest : public test::ConsoleTest {
protected:
    void prepare(Frm_Main& window) override {
        window.set_clock(std::make_unique<test::FakeClock>());  // 2026-12-30 11:20:05
    }
    void SetUp() override {
        ConsoleTest::SetUp();
        run([&] {
            probe(engine()).state().append_op("Boss");
            probe(engine()).state().add_user("Joe");
            probe(engine()).state().add_user("Ann");
        });
        choose("opt_history");
        table = find<QTableView>("lst_history");
    }
    void op_says(const std::string& line) {
        run([&] { probe(engine()).commands().handle_chat_line("Boss", line); });
    }
    // A column of the table, top row first.
    Lines column(int c) {
        Lines out;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            out.push_back(table->model()->index(r, c).data().toString().toStdString());
        return out;
    }
    QTimer* find_timer(const char* name) {
        return find<QWidget>("frm_history")->findChild<QTimer*>(name);
    }
    QTableView* table = nullptr;
};

TEST_F(HistoryPageTest, shows_each_event_newest_first_with_its_columns) {
    EXPECT_TRUE(find<QWidget>("frm_history")->isVisible());
    op_says("ban joe/");
    op_says("ban ann/");  // within the pause: refused
    ASSERT_EQ(table->model()->columnCount(), 5);
    Lines headers;
    for (int c = 0; c < 5; ++c)
        headers.push_back(table->model()->headerData(c, Qt::Horizontal).toString().toStdString());
    EXPECT_EQ(headers, (Lines{"Time", "Who", "What", "Target", "Outcome"}));
    EXPECT_EQ(column(0), (Lines{"2026-12-30 11:20:05", "2026-12-30 11:20:05"}));
    EXPECT_EQ(column(1), (Lines{"Boss", "Boss"}));
    EXPECT_EQ(column(3), (Lines{"ann", "Joe"}));  // the paused ban looks nobody up
    EXPECT_EQ(column(4)[1], "eject sent");
    EXPECT_TRUE(column(4)[0].starts_with("ban is currently paused, ")) << column(4)[0];
    EXPECT_EQ(find<QLabel>("lbl_history_count")->text(), "Rows: 2");
}

TEST_F(HistoryPageTest, the_filter_narrows_and_clear_empties) {
    op_says("op joe/");
    op_says("imm ann/");
    auto* filter = find<QLineEdit>("txt_history_filter");
    filter->setFocus();
    QTest::keyClicks(filter, "JO");
    EXPECT_EQ(engine().history_panel().filter(), "JO");
    EXPECT_EQ(column(3), Lines{"Joe"});
    filter->clear();
    EXPECT_EQ(column(3), (Lines{"Ann", "Joe"}));

    dialogs->answers = {Answer::No, Answer::Yes};
    click("cmd_history_clear");
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(dialogs->boxes()[0].text, "Delete all 2 rows of the moderation history?");
    EXPECT_EQ(table->model()->rowCount(), 2) << "No keeps them";
    click("cmd_history_clear");
    EXPECT_TRUE(engine().history().rows().empty());
    EXPECT_EQ(table->model()->rowCount(), 0);
    EXPECT_EQ(find<QLabel>("lbl_history_count")->text(), "Rows: 0");
}

// Typed capitals find a name spelled with their small letters, accented ones too.
TEST_F(HistoryPageTest, the_filter_typed_in_capitals_finds_a_latin1_name) {
    run([&] {
        for (const char* target : {"Zo\xEB", "zo\xEB 2", "Zoe"})
            probe(engine()).history().moderated(
                {.who = "Boss", .what = "kick", .target = target, .outcome = ""});
    });
    auto* filter = find<QLineEdit>("txt_history_filter");
    filter->setFocus();
    QTest::keyClicks(filter, QString::fromUtf8("ZO\u00CB"));
    EXPECT_EQ(column(3), (Lines{"zo\u00EB 2", "Zo\u00EB"}));
}

TEST_F(HistoryPageTest, the_count_says_how_many_were_dropped) {
    run([&] {
        for (std::size_t i = 0; i < ModerationHistory::kDefaultLimit + 3; ++i)
            probe(engine()).history().moderated(
                {.who = "Boss", .what = "ban", .target = "x", .outcome = "y"});
    });
    EXPECT_EQ(table->model()->rowCount(), static_cast<int>(ModerationHistory::kDefaultLimit));
    EXPECT_EQ(find<QLabel>("lbl_history_count")->text(), "Rows: 10000 (3 older dropped)");
}

// A full history costs the page what an empty one does for each new event: the
// new row goes in at the top and the oldest leaves at the bottom, nothing shown
// again.
TEST_F(HistoryPageTest, a_new_event_at_the_bound_moves_one_row_in_and_one_out) {
    const auto event = [&](const std::string& target) {
        probe(engine()).history().moderated(
            {.who = "Boss", .what = "ban", .target = target, .outcome = ""});
    };
    run([&] {
        for (std::size_t i = 0; i < ModerationHistory::kDefaultLimit; ++i) {
            std::string name = "n";
            name += std::to_string(i);
            event(name);
        }
    });
    QAbstractItemModel* model = table->model();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    run([&] { event("newest"); });
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    const int rows = model->rowCount();
    EXPECT_EQ(rows, static_cast<int>(ModerationHistory::kDefaultLimit));
    EXPECT_EQ(column(3).front(), "newest");
    EXPECT_EQ(model->index(rows - 1, 3).data().toString(), "n1");

    // With a filter, only matching arrivals go in; rows that left go out all the same.
    auto* filter = find<QLineEdit>("txt_history_filter");
    filter->setText("n5");
    const int matching = model->rowCount();
    run([&] {
        event("n5 again");
        event("other");
    });
    EXPECT_EQ(model->rowCount(), matching + 1);
    EXPECT_EQ(column(3).front(), "n5 again");
    EXPECT_EQ(column(3), [&] {
        Lines expected;
        for (const HistoryRow& r : engine().history().shown("n5")) expected.push_back(r.target);
        return expected;
    }());
    filter->setText("");
    EXPECT_EQ(model->rowCount(), static_cast<int>(ModerationHistory::kDefaultLimit));
    EXPECT_EQ(column(3).front(), "other");
}

// A peer decides how long a name is: the page shows it cut, with its mark, and
// reads the core's own rows rather than a copy of them.
TEST_F(HistoryPageTest, a_long_name_shows_cut_with_its_mark_from_the_cores_own_row) {
    const std::string name(65000, 'N');
    run([&] {
        probe(engine()).history().moderated({.who = "",
                                             .what = "eject failed: user is no longer in the room",
                                             .target = name,
                                             .outcome = "said"});
    });
    EXPECT_EQ(column(3), Lines{kept_name(name)});
    EXPECT_TRUE(column(3)[0].ends_with("N... (65000 bytes)")) << column(3)[0];
    auto* rows = qobject_cast<HistoryTableModel*>(table->model());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->row_at(0), &engine().history().rows().back());
    EXPECT_EQ(rows->row_at(1), nullptr);
}

// A flood is painted once a pause, not once a read: the rows and the count follow
// every event at once, the painting waits for the pause's end; the operator's
// own change of the filter is painted at once.
TEST_F(HistoryPageTest, rows_pouring_in_are_painted_once_a_pause) {
    auto* pause = find_timer("history_paint_pause");
    ASSERT_NE(pause, nullptr);
    pause->setInterval(3600 * 1000);  // a pause that lasts the test
    auto* page = find<QWidget>("frm_history");
    const auto event = [&](const std::string& target) {
        run([&] {
            probe(engine()).history().moderated(
                {.who = "Boss", .what = "ban", .target = target, .outcome = ""});
        });
    };
    event("first");
    EXPECT_TRUE(page->updatesEnabled());  // after a quiet spell: painted as usual
    event("second");
    event("third");
    EXPECT_FALSE(page->updatesEnabled());
    EXPECT_EQ(column(3), (Lines{"third", "second", "first"}));
    EXPECT_EQ(find<QLabel>("lbl_history_count")->text(), "Rows: 3");

    find<QLineEdit>("txt_history_filter")->setText("thi");
    EXPECT_TRUE(page->updatesEnabled());
    EXPECT_EQ(column(3), Lines{"third"});

    event("third again");
    EXPECT_FALSE(page->updatesEnabled());
    pause->setInterval(0);
    pause->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->updatesEnabled(); }, 30000));
}

// A name full of markup, control bytes and separators shows as the plain text it is.
TEST_F(HistoryPageTest, names_show_as_plain_text) {
    const std::string name = std::string("<b>Bad</b>,\"x\"\r\n\x1B\xE9", 18);
    run([&] {
        probe(engine()).history().moderated(
            {.who = name, .what = "ban", .target = name, .outcome = ""});
    });
    const QString shown = table->model()->index(0, 1).data().toString();
    EXPECT_EQ(shown, QString::fromUtf8("<b>Bad</b>,\"x\"\u240D\u240A\u241B\u00E9"));
    EXPECT_EQ(shown, plain_cell(name));
}

// A row too long for its cells is read whole: in each cell's tooltip, and below the
// table, all five fields wrapped, once the row is selected. Every column, Outcome
// the last, is in view at the page's own widths.
TEST_F(HistoryPageTest, the_selected_row_is_shown_whole_and_each_cell_in_its_tooltip) {
    const std::string name = "Somebody With A Very Long Screen Name";
    const std::string outcome = "ban is currently paused, try again in a moment please";
    run([&] {
        probe(engine()).history().moderated(
            {.who = "Boss Of The Room", .what = "ban", .target = name, .outcome = outcome});
    });
    for (int c = 0; c < 5; ++c) {
        const QModelIndex cell = table->model()->index(0, c);
        EXPECT_EQ(cell.data(Qt::ToolTipRole), cell.data(Qt::DisplayRole)) << c;
    }
    EXPECT_EQ(table->model()->index(0, 3).data(Qt::ToolTipRole).toString().toStdString(), name);

    auto* whole = find<QPlainTextEdit>("txt_history_row");
    EXPECT_TRUE(whole->isVisible());
    EXPECT_TRUE(whole->toPlainText().isEmpty()) << "no row selected yet";
    EXPECT_NE(whole->lineWrapMode(), QPlainTextEdit::NoWrap);
    table->selectRow(0);
    EXPECT_EQ(whole->toPlainText().toStdString(),
              "Time: 2026-12-30 11:20:05   Who: Boss Of The Room   What: ban   Target: " + name +
                  "   Outcome: " + outcome);
    table->clearSelection();
    EXPECT_TRUE(whole->toPlainText().isEmpty());

    // At the window's first size and at a narrower one.
    for (const int narrower_by : {0, 80}) {
        main->resize(main->width() - narrower_by, main->height());
        QCoreApplication::processEvents();
        QHeaderView* header = table->horizontalHeader();
        const int viewport = table->viewport()->width();
        const int outcome_at = header->sectionViewportPosition(4);
        EXPECT_GE(outcome_at, 0);
        EXPECT_LE(outcome_at + table->fontMetrics().horizontalAdvance("Outcome"), viewport)
            << "the Outcome column starts at " << outcome_at << " of " << viewport;
        EXPECT_EQ(header->sectionViewportPosition(4) + header->sectionSize(4), viewport);
        EXPECT_EQ(header->sectionSize(0),
                  table->fontMetrics().horizontalAdvance("0000-00-00 00:00:00") + 8);
    }
}

// A history that can't be saved says so in one line, and the rows stay on the page.
TEST_F(HistoryPageTest, a_history_not_being_saved_says_so_in_one_line) {
    auto* saving = find<QLabel>("lbl_history_saving");
    EXPECT_FALSE(saving->isVisible()) << "nothing to say while nothing is stored";
    test::FakeHistoryStore store;
    run([&] { probe(engine()).history().set_store(&store); });
    op_says("op joe/");
    EXPECT_FALSE(saving->isVisible());
    store.fail("the disk is full");
    op_says("op ann/");
    EXPECT_TRUE(saving->isVisible());
    EXPECT_EQ(saving->text().toStdString(),
              "The history is not being saved (the disk is full); its rows are kept until the "
              "program closes.");
    EXPECT_FALSE(saving->wordWrap());
    EXPECT_EQ(column(3), (Lines{"Ann", "Joe"}));
    EXPECT_EQ(store.rows.size(), 1u);
    run([&] { probe(engine()).history().set_store(nullptr); });
}

TEST_F(HistoryPageTest, export_writes_the_rows_shown_and_a_failure_says_so) {
    const auto dir = std::filesystem::temp_directory_path() / "tovi-history-page-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    op_says("op joe/");
    const std::string file = utf8_from_path(dir / path_from_utf8("history é.csv"));
    dialogs->files = {file};
    click("cmd_history_export");
    const std::string written = [&] {
        std::ifstream in(path_from_utf8(file), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();  // closed again, so that the folder can go on Windows too
    EXPECT_EQ(written,
              "time,who,what,target,outcome\r\n"
              "2026-12-30 11:20:05,Boss,op,Joe,Joe has been op'd\r\n");
    EXPECT_TRUE(dialogs->boxes().empty());

    dialogs->files = {utf8_from_path(dir)};  // a folder cannot be written as a file
    click("cmd_history_export");
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(dialogs->boxes()[0].title, "Error");
    EXPECT_EQ(dialogs->boxes()[0].icon, Icon::Error);
    std::filesystem::remove_all(dir);
}

// A bound whose lowering deletes saved rows is changed by the wheel only once it
// has the focus: a wheel turned over it on the way past changes nothing and asks
// nothing; with the focus, a notch down asks before anything goes.
TEST_F(HistoryPageTest, a_wheel_over_a_bound_changes_it_only_with_the_focus) {
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), test::kSafetyNetMs));
    test::FakeHistoryStore store;
    store.next_cut = {3, 364};
    run([&] {
        probe(engine()).history().set_store(&store);
        store.deliver();
    });
    auto* filter = find<QLineEdit>("txt_history_filter");
    const auto notch_down = [](QWidget* box) {
        const QPointF at(box->width() / 2.0, box->height() / 2.0);
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(box, &wheel);
    };
    const struct {
        const char* box;
        int value;
    } boxes[] = {{"txt_history_keep_days", 365}, {"txt_history_limit", 64}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.box);
        auto* box = find<QSpinBox>(b.box);
        ASSERT_TRUE(box->isEnabled());
        EXPECT_EQ(box->value(), b.value);
        filter->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return filter->hasFocus(); }));
        for (int i = 0; i < 3; ++i) notch_down(box);
        EXPECT_EQ(box->value(), b.value);
        EXPECT_FALSE(box->hasFocus()) << "the wheel gives no focus";
        EXPECT_EQ(store.cuts, 0);
        EXPECT_EQ(store.state().bounds, HistoryBounds{});

        box->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }));
        dialogs->answers = {Answer::No};
        notch_down(box);
        EXPECT_EQ(store.cuts, 1);
        run([&] { store.deliver(); });
        ASSERT_EQ(dialogs->boxes().size(), 1u);
        EXPECT_EQ(dialogs->boxes()[0].text, "Delete the 3 rows older than 364 days?");
        EXPECT_EQ(box->value(), b.value) << "No: the bound as it was";
        EXPECT_EQ(store.state().bounds, HistoryBounds{});
        EXPECT_EQ(store.rows.size(), 0u);
        dialogs->boxes().clear();
        store.cuts = 0;
    }
    run([&] { probe(engine()).history().set_store(nullptr); });
}

// The saved rows are searched beside the relay: the page says so until the
// answer comes, then what was found.
TEST_F(HistoryPageTest, a_search_of_the_saved_rows_shows_it_is_under_way_then_what_it_found) {
    test::FakeHistoryStore store;
    store.rows = {{"2026-01-05 09:00:00", "Boss", "ban", "Old Timer", "eject sent"}};
    run([&] {
        probe(engine()).history().set_store(&store);
        store.deliver();
    });
    auto* count = find<QLabel>("lbl_history_count");
    auto* latest = find<QPushButton>("cmd_history_latest");
    EXPECT_FALSE(latest->isEnabled());
    find<QLineEdit>("txt_history_filter")->setText("old");
    click("cmd_history_search");
    EXPECT_EQ(count->text(), "Searching the saved history...");
    EXPECT_TRUE(latest->isEnabled()) << "Latest gives the search up";
    run([&] { store.deliver(); });
    EXPECT_EQ(count->text(), "Found: 1 of 1 row");
    EXPECT_EQ(column(3), Lines{"Old Timer"});
    run([&] { probe(engine()).history().set_store(nullptr); });
}

}  // namespace
}  // namespace tovi
