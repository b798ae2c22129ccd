// The History, Chat and Help views in windows of their own: opened from their
// pages, laid out at any size, a second view of the same rows, and placed again
// as the operator left them.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <ostream>
#include <set>

#include "console/history_page.h"
#include "console/layout_checks.h"
#include "console/list_model.h"
#include "console/page_driving.h"
#include "console/view_windows.h"
#include "qt_support/console_fixture.h"
#include "qt_support/loopback.h"
#include "support/engine_probe.h"
#include "support/fake_history_store.h"

namespace tovi {
namespace {

using Lines = std::vector<std::string>;

struct ViewCase {
    const char* label;
    ViewKind kind;
    const char* option;  // the page's menu entry
    const char* button;  // the page's "Open in a window"
    const char* title;
    friend void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.label; }
};

const ViewCase kViews[] = {
    {"history", ViewKind::history, "opt_history", "cmd_history_window", "Tovi \u2014 History"},
    {"chat", ViewKind::chat, "Opt_chat", "cmd_chat_window", "Tovi \u2014 Chat"},
    {"help", ViewKind::help, "opt_helpabout", "cmd_help_window", "Tovi \u2014 Help"},
};

class ViewWindowTest : public test::ConsoleTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        ConsoleTest::SetUp();
    }
    void prepare(Frm_Main& m) override { m.keep_window_places_in(places_file()); }
    QString places_file() const { return config.filePath("Tovi/windows.ini"); }

    // Opened as the operator opens it: the button beside the view on its page.
    ViewWindow* open(const ViewCase& c) {
        choose(c.option);
        click(c.button);
        ViewWindow* w = main->view_window(c.kind);
        EXPECT_TRUE(w) << c.label;
        if (w) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w, test::kSafetyNetMs));
        }
        return w;
    }
    template <class W>
    static W* in(QWidget* window, const char* name) {
        W* w = window->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << "no control named " << name;
        return w;
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Until the window stands there at that size (a window system moves and
    // resizes a window in its own time).
    static ::testing::AssertionResult placed(QWidget* w, const QRect& where) {
        return test::wait_until("the window at its place", [&] { return w->geometry() == where; });
    }

    // More rows than any screen shows, for each view.
    void fill() {
        run([&] {
            for (int i = 0; i < 300; ++i) {
                std::string n = "Person ";
                n += std::to_string(1000 + i);
                probe(engine()).state().add_user(n);
                probe(engine()).history().moderated(
                    {.who = "Boss", .what = "ban", .target = n, .outcome = "eject sent"});
            }
            probe(engine()).room().append("Ann: hi\r\nBob: hello\r\n");
        });
    }

    QTemporaryDir config;
};

// Rows of a list or table wholly in view.
int rows_in_view(QAbstractItemView* view) {
    int rows = 0;
    const QRect port = view->viewport()->rect();
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QRect row = view->visualRect(view->model()->index(r, 0));
        if (row.top() >= port.top() && row.bottom() <= port.bottom() && row.height() > 0) ++rows;
    }
    return rows;
}

// What the window shows of its rows: the table's, the people's, the help's lines.
int rows_shown(ViewWindow* w) {
    switch (w->kind()) {
        case ViewKind::history:
            return rows_in_view(w->findChild<QTableView*>("lst_history"));
        case ViewKind::chat:
            return rows_in_view(w->findChild<QListView*>("lst_users"));
        case ViewKind::help: {
            auto* help = w->findChild<QTextBrowser*>("txt_help");
            return help->viewport()->height() / help->fontMetrics().lineSpacing();
        }
    }
    return 0;
}

class EachView : public ViewWindowTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(EachView, the_button_opens_the_view_in_a_window_of_its_own_titled_by_it) {
    const ViewCase& c = GetParam();
    const QSize main_size = main->size();
    choose(c.option);
    auto* button = find<QToolButton>(c.button);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Open in a window");
    EXPECT_FALSE(button->toolTip().isEmpty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
              "Open in a window");
    EXPECT_FALSE(button->icon().isNull());

    ViewWindow* w = open(c);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->size(), ViewWindow::first_size(c.kind));
    // A normal window: resizable, with its maximise button.
    EXPECT_NE(w->minimumSize(), w->maximumSize());
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMaximizeButtonHint ||
                !(w->windowFlags() & Qt::CustomizeWindowHint));
    EXPECT_FALSE(w->isAncestorOf(main.get()) || main->isAncestorOf(w));

    // Once more: the same window, not a second one.
    click(c.button);
    EXPECT_EQ(main->view_window(c.kind), w);
    EXPECT_EQ(QApplication::topLevelWidgets().count(w), 1);

    // The main window and its page stay as they were.
    EXPECT_EQ(main->size(), main_size);
    EXPECT_EQ(main->minimumSize(), main->maximumSize());
    EXPECT_TRUE(main->findChild<QStackedWidget*>("pages")->currentWidget()->isVisible());

    // Enter on the button, as on every button, opens it too.
    w->close();
    EXPECT_FALSE(w->isVisible());
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_TRUE(w->isVisible());
}

// At its first size, at 1024 × 768 and maximised on a 1920 × 1080 screen: no
// control over another, every caption whole, each control where an assistive
// tool is told it is, every control named and reached by Tab; and the rows
// shown grow with the window.
TEST_P(EachView, is_laid_out_whole_at_each_size_and_shows_more_rows_as_it_grows) {
    const ViewCase& c = GetParam();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GE(screen.width(), 1900) << "the window tests run on a 1920 x 1080 screen";
    ASSERT_GE(screen.height(), 1000) << "the window tests run on a 1920 x 1080 screen";
    fill();
    ViewWindow* w = open(c);
    ASSERT_TRUE(w);
    w->move(screen.topLeft() + QPoint(40, 40));
    int first_rows = 0;
    for (const char* size : {"first", "1024 x 768", "maximised"}) {
        SCOPED_TRACE(size);
        if (std::string(size) == "1024 x 768") {
            w->resize(1024, 768);
            ASSERT_TRUE(
                test::wait_until("1024 x 768", [&] { return w->size() == QSize(1024, 768); }));
        } else if (std::string(size) == "maximised") {
            if (QGuiApplication::platformName() == "offscreen") {
                w->showMaximized();
            } else {
                // A test's display has no window manager to maximise it (Xvfb, and
                // Wine on it): the window takes the screen's area, as one would give it.
                w->setGeometry(screen);
            }
            ASSERT_TRUE(test::wait_until("the window maximised",
                                         [&] {
                                             return w->width() >= screen.width() - 8 &&
                                                    w->height() >= screen.height() - 8;
                                         }))
                << w->width() << " x " << w->height() << " on " << screen.width() << " x "
                << screen.height();
        }
        settle();
        EXPECT_EQ(test::overlapping(w), Lines{});
        EXPECT_EQ(test::cut_captions(w), Lines{});
        EXPECT_EQ(test::misplaced_for_assistive(w), Lines{});
        const int rows = rows_shown(w);
        if (first_rows == 0) first_rows = rows;
        EXPECT_GT(rows, 0);
        if (std::string(size) == "maximised") {
            EXPECT_GE(rows, 3 * first_rows)
                << rows << " rows maximised, " << first_rows << " at the first size";
        }
    }
    // Named, and reached by Tab from the window's first control round to it again.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kSafetyNetMs));
    const std::vector<QWidget*> controls = test::shown_controls(w);
    std::set<QWidget*> reached;
    QWidget* first = nullptr;
    for (QWidget* control : controls) {
        if (control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
            first = control;
            break;
        }
    }
    ASSERT_TRUE(first);
    first->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 40; ++step) {
        QWidget* now = QApplication::focusWidget();
        ASSERT_TRUE(now);
        ASSERT_EQ(now->window(), w) << "Tab left the window for " << test::name_of(now);
        reached.insert(now);
        if (now->focusProxy()) reached.insert(now->focusProxy());
        if (auto* parent = now->parentWidget(); parent && parent->focusProxy() == now)
            reached.insert(parent);
        QTest::keyClick(now, Qt::Key_Tab);
        settle();
        if (QApplication::focusWidget() == first) break;
    }
    for (QWidget* control : controls) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        const bool label = qobject_cast<QLabel*>(control);
        if (!label) {
            EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty())
                << test::name_of(control);
        }
        if (control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
            EXPECT_TRUE(reached.count(control)) << "Tab never reaches " << test::name_of(control);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Views, EachView, ::testing::ValuesIn(kViews),
                         [](const auto& info) { return std::string(info.param.label); });

// The same rows in both views: what arrives shows in the page and in the window
// at once; the window's filter, search and selection are its own.
TEST_F(ViewWindowTest,
       history_rows_arriving_show_in_the_page_and_the_window_each_filtered_its_own) {
    choose("opt_history");
    ViewWindow* w = open(kViews[0]);
    ASSERT_TRUE(w);
    auto* page_table = find<QTableView>("lst_history");
    auto* window_table = in<QTableView>(w, "lst_history");
    ASSERT_NE(page_table, window_table);
    ASSERT_TRUE(main->findChild<QWidget*>("frm_history")->isVisible());
    const auto targets = [](QTableView* t) {
        Lines out;
        for (int r = 0; r < t->model()->rowCount(); ++r)
            out.push_back(t->model()->index(r, 3).data().toString().toStdString());
        return out;
    };
    const auto event = [&](const char* target) {
        run([&] {
            probe(engine()).history().moderated(
                {.who = "Boss", .what = "ban", .target = target, .outcome = "eject sent"});
        });
    };
    event("Joe");
    event("Ann");
    EXPECT_EQ(targets(page_table), (Lines{"Ann", "Joe"}));
    EXPECT_EQ(targets(window_table), (Lines{"Ann", "Joe"}));
    // Each shows the core's own row, not a copy of it.
    EXPECT_EQ(qobject_cast<HistoryTableModel*>(window_table->model())->row_at(0),
              &engine().history().rows().back());

    // A filter typed in the window narrows the window alone.
    auto* window_filter = in<QLineEdit>(w, "txt_history_filter");
    window_filter->setText("jo");
    EXPECT_EQ(targets(window_table), Lines{"Joe"});
    EXPECT_EQ(targets(page_table), (Lines{"Ann", "Joe"}));
    EXPECT_EQ(engine().history_panel().filter(), "");
    event("Joey");
    EXPECT_EQ(targets(window_table), (Lines{"Joey", "Joe"}));
    EXPECT_EQ(targets(page_table), (Lines{"Joey", "Ann", "Joe"}));
    EXPECT_EQ(in<QLabel>(w, "lbl_history_count")->text(), "Rows: 2 of 3");
    EXPECT_EQ(find<QLabel>("lbl_history_count")->text(), "Rows: 3");

    // A search in the window leaves the page's rows as they are.
    in<QPushButton>(w, "cmd_history_search")->click();
    EXPECT_EQ(in<QLabel>(w, "lbl_history_count")->text(), "Found: 2 of 3 rows");
    EXPECT_EQ(find<QLabel>("lbl_history_count")->text(), "Rows: 3");
    EXPECT_FALSE(engine().history_panel().found());

    // A selection in one leaves the other's alone.
    page_table->selectRow(2);
    window_table->selectRow(0);
    EXPECT_EQ(page_table->selectionModel()->selectedRows().front().row(), 2);
    EXPECT_TRUE(find<QPlainTextEdit>("txt_history_row")->toPlainText().contains("Target: Joe   "));
    EXPECT_TRUE(in<QPlainTextEdit>(w, "txt_history_row")->toPlainText().contains("Target: Joey"));

    // With the page hidden, the window still follows the history.
    choose("opt_ops");
    in<QPushButton>(w, "cmd_history_latest")->click();
    event("Jon");
    EXPECT_EQ(targets(window_table), (Lines{"Jon", "Joey", "Joe"}));
}

// The window costs what the page does for each new row: at the bound, the new row
// goes in at the top and the oldest leaves at the bottom, nothing shown again.
TEST_F(ViewWindowTest, a_new_row_at_the_bound_moves_one_row_in_and_one_out_of_the_window) {
    choose("opt_history");
    ViewWindow* w = open(kViews[0]);
    ASSERT_TRUE(w);
    run([&] {
        for (std::size_t i = 0; i < ModerationHistory::kDefaultLimit; ++i) {
            std::string name = "n";  // (not "n" + ...: a false alarm of GCC 12's -Wrestrict)
            name += std::to_string(i);
            probe(engine()).history().moderated(
                {.who = "Boss", .what = "ban", .target = name, .outcome = ""});
        }
    });
    for (QTableView* table : {find<QTableView>("lst_history"), in<QTableView>(w, "lst_history")}) {
        QAbstractItemModel* model = table->model();
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        run([&] {
            probe(engine()).history().moderated(
                {.who = "Boss", .what = "ban", .target = "newest", .outcome = ""});
        });
        EXPECT_EQ(resets.count(), 0);
        EXPECT_EQ(inserted.count(), 1);
        EXPECT_EQ(removed.count(), 1);
        EXPECT_EQ(model->index(0, 3).data().toString(), "newest");
    }
}

// Until the operator opens a view window, nothing is written: the program keeps
// no file it did not keep before.
TEST_F(ViewWindowTest, nothing_is_kept_until_a_view_window_opens) {
    restart();
    EXPECT_FALSE(QFile::exists(places_file()));
    ViewWindow* w = open(kViews[1]);
    ASSERT_TRUE(w);
    w->close();
    restart();
    EXPECT_TRUE(QFile::exists(places_file()));
    EXPECT_EQ(main->view_window(ViewKind::chat), nullptr);
}

TEST_F(ViewWindowTest, people_and_room_lines_arriving_show_in_the_page_and_the_window) {
    choose("Opt_chat");
    ViewWindow* w = open(kViews[1]);
    ASSERT_TRUE(w);
    auto* page_list = find<QListView>("lst_users");
    auto* window_list = in<QListView>(w, "lst_users");
    ASSERT_NE(page_list, window_list);
    // A second view on the page's own model of the people.
    EXPECT_EQ(window_list->model(), page_list->model());
    EXPECT_NE(window_list->selectionModel(), page_list->selectionModel());

    run([&] {
        probe(engine()).state().add_user("Joe");
        probe(engine()).state().add_user("Ann");
        probe(engine()).room().append("Joe: hello all\r\n");
    });
    EXPECT_EQ(rows("lst_users"), (Lines{"Ann", "Joe"}));
    EXPECT_EQ(in<QLabel>(w, "lbl_peoplehere")->text(), "2");
    EXPECT_EQ(in<QTextEdit>(w, "txt_room")->toPlainText(), "Joe: hello all\n");
    EXPECT_EQ(find<QTextEdit>("txt_room")->toPlainText(), "Joe: hello all\n");

    // The window's selection is its own and stays on its name as people come.
    window_list->setCurrentIndex(window_list->model()->index(1, 0));  // Joe
    EXPECT_EQ(engine().chat_panel().user_selected(), std::nullopt);
    EXPECT_EQ(test::shown_selection(page_list), std::nullopt);
    run([&] { probe(engine()).state().add_user("Bob"); });
    EXPECT_EQ(rows("lst_users"), (Lines{"Ann", "Bob", "Joe"}));
    ASSERT_EQ(test::shown_selection(window_list), std::optional<int>(2));
    // The page's own selection is the core's, as always.
    test::click_row(page_list, 0);
    EXPECT_EQ(engine().chat_panel().user_selected(), std::optional<std::size_t>(0));
    EXPECT_EQ(test::shown_selection(window_list), std::optional<int>(2));

    // With the page hidden, the window still follows the room.
    choose("opt_ops");
    run([&] { probe(engine()).state().add_user("Cy"); });
    EXPECT_EQ(window_list->model()->rowCount(), 4);
    EXPECT_EQ(in<QLabel>(w, "lbl_peoplehere")->text(), "4");
}

TEST_F(ViewWindowTest, the_help_window_follows_the_proxy_fields_as_the_page_does) {
    ViewWindow* w = open(kViews[2]);
    ASSERT_TRUE(w);
    run([&] { probe(engine()).relay().set_address(RelayAddress::server, "chat.example.net"); });
    EXPECT_TRUE(in<QTextBrowser>(w, "txt_help")
                    ->toPlainText()
                    .contains("connects on to chat.example.net, port 5190"));
    EXPECT_TRUE(find<QTextBrowser>("txt_help")
                    ->toPlainText()
                    .contains("connects on to chat.example.net, port 5190"));
}

// Closing the main window closes every view window; the next start opens again
// those that were open, where they were, as they were. One the operator closed
// stays closed.
TEST_F(ViewWindowTest, the_history_window_opens_again_at_the_next_start_where_it_was_left) {
    ViewWindow* w = open(kViews[0]);
    ASSERT_TRUE(w);
    const QRect where(100, 80, 1000, 700);
    w->setGeometry(where);
    ASSERT_TRUE(placed(w, where));
    auto* header = in<QTableView>(w, "lst_history")->horizontalHeader();
    header->resizeSection(1, 210);  // as the operator drags a column's edge
    header->resizeSection(3, 180);
    ViewWindow* help = open(kViews[2]);
    ASSERT_TRUE(help);
    help->close();  // closed by the operator: not opened again

    restart();
    w = main->view_window(ViewKind::history);
    ASSERT_TRUE(w) << "not open again";
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w, test::kSafetyNetMs));
    EXPECT_TRUE(placed(w, where));
    EXPECT_FALSE(w->isMaximized());
    header = in<QTableView>(w, "lst_history")->horizontalHeader();
    EXPECT_EQ(header->sectionSize(1), 210);
    EXPECT_EQ(header->sectionSize(3), 180);
    EXPECT_EQ(main->view_window(ViewKind::help), nullptr);
    EXPECT_EQ(main->view_window(ViewKind::chat), nullptr);

    // Maximised, it opens maximised, and its size before it is kept for later.
    w->showMaximized();
    ASSERT_TRUE(test::wait_until("maximised", [&] { return w->isMaximized(); }));
    restart();
    w = main->view_window(ViewKind::history);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isMaximized());
    EXPECT_EQ(w->normalGeometry(), where);
}

TEST_F(ViewWindowTest, a_place_off_every_screen_opens_at_the_centre_of_the_primary_screen) {
    main->close();
    main.reset();
    {
        QSettings places(places_file(), QSettings::IniFormat);
        places.setValue("chat/x", 9000);
        places.setValue("chat/y", -7000);
        places.setValue("chat/width", 640);
        places.setValue("chat/height", 420);
        places.setValue("chat/open", "true");
    }
    ConsoleTest::SetUp();
    ViewWindow* w = main->view_window(ViewKind::chat);
    ASSERT_TRUE(w);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect centred(QPoint(), QSize(640, 420));
    centred.moveCenter(screen.center());
    EXPECT_TRUE(placed(w, centred)) << w->geometry().x() << "," << w->geometry().y();
}

// A file of places damaged or written by hand: what is of no use is ignored, and
// the window opens at its first size.
TEST_F(ViewWindowTest, places_of_no_use_are_ignored) {
    main->close();
    main.reset();
    {
        ASSERT_TRUE(QDir().mkpath(config.filePath("Tovi")));
        QFile file(places_file());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "[history]\nx=ten\ny=20\nwidth=0\nheight=-5\nopen=true\ncolumns=abc,-4,99999999\n"
            "[help]\x01\x02\xff garbage\n");
    }
    ConsoleTest::SetUp();
    ViewWindow* w = main->view_window(ViewKind::history);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->size(), ViewWindow::first_size(ViewKind::history));
    auto* header = in<QTableView>(w, "lst_history")->horizontalHeader();
    for (int c = 0; c < 4; ++c) EXPECT_GT(header->sectionSize(c), 24) << c;
}

// The count beside "Keep", however long it is and whatever the display's scale
// or font (CTest runs this at the scales 1, 1.25, 1.5 and 2, and with a 144-dpi
// font): on the page and in the window, never over "Keep" or the buttons, never cut.
TEST_F(ViewWindowTest, the_history_count_never_stands_over_keep_at_any_scale) {
    test::FakeHistoryStore store;
    store.rows.assign(ModerationHistory::kDefaultLimit + 1,
                      {"2026-12-29 08:00:00", "Ann", "ban", "Joe", "eject sent"});
    run([&] {
        probe(engine()).history().set_store(&store);
        probe(engine()).history().moderated(
            {.who = "Boss", .what = "ban", .target = "Joe", .outcome = "eject sent"});
    });
    run([&] { store.deliver(); });
    choose("opt_history");
    ViewWindow* w = open(kViews[0]);
    ASSERT_TRUE(w);
    QWidget* page = find<QWidget>("frm_history");
    const auto check = [&](QWidget* view, const char* count) {
        SCOPED_TRACE(std::string(view == page ? "page: " : "window: ") + count);
        settle();
        auto* shown = in<QLabel>(view, "lbl_history_count");
        EXPECT_EQ(shown->text().toStdString(), count);
        // The window whole; the page's count and what stands about it (with a
        // large font, the page's fixed size holds its other rows only in part).
        Lines over = test::overlapping(view);
        Lines cut = test::cut_captions(view);
        if (view == page) {
            const auto about_the_count = [](const std::string& s) {
                return s.find("lbl_history_count") == std::string::npos &&
                       s.find("Keep") == std::string::npos &&
                       s.find("txt_history_keep_days") == std::string::npos;
            };
            std::erase_if(over, about_the_count);
            std::erase_if(cut, about_the_count);
        }
        EXPECT_EQ(over, Lines{});
        EXPECT_EQ(cut, Lines{});
    };
    for (QWidget* view : {page, static_cast<QWidget*>(w)}) {
        check(view, "Rows: 10000 (1 older dropped)");
        in<QPushButton>(view, "cmd_history_search")->click();
        run([&] { store.deliver(); });
        check(view, "Found: the newest 10,000 of 10,002 rows");
        in<QLineEdit>(view, "txt_history_filter")->setText("nobody");
        in<QPushButton>(view, "cmd_history_search")->click();
        run([&] { store.deliver(); });
        check(view, "Found: 0 of 10,002 rows");
        in<QPushButton>(view, "cmd_history_latest")->click();
        check(view, "Rows: 0 of 10000 (1 older dropped)");
        in<QLineEdit>(view, "txt_history_filter")->setText("");
    }
    run([&] { probe(engine()).history().set_store(nullptr); });
}

// A box asked from a view's window (its Export) stands over that window, not
// over the main window somewhere behind it.
TEST(ViewWindowBoxes, a_box_asked_from_the_history_window_stands_over_it) {
    test::Loopback loop(test::Loopback::Boxes::real);
    loop.main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&loop.main(), test::kSafetyNetMs));
    loop.main().open_window(ViewKind::history);
    ViewWindow* w = loop.main().view_window(ViewKind::history);
    ASSERT_TRUE(w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kSafetyNetMs));
    w->findChild<QPushButton*>("cmd_history_export")->click();
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(test::wait_until("the export dialog", [&] {
        dialog = w->findChild<QFileDialog*>();
        return dialog && dialog->isVisible();
    }));
    EXPECT_EQ(dialog->window()->parentWidget(), w);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(loop.main().findChild<QFileDialog*>(), nullptr);
    dialog->reject();

    // From the main window, over the main window.
    loop.main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&loop.main(), test::kSafetyNetMs));
    loop.main().choose_page("opt_history");
    loop.main().findChild<QPushButton*>("cmd_history_export")->click();
    ASSERT_TRUE(test::wait_until("the export dialog", [&] {
        dialog = loop.main().findChild<QFileDialog*>();
        return dialog && dialog->isVisible();
    }));
    dialog->reject();
}

TEST(PlaceOnScreens, keeps_a_place_that_can_be_grabbed_and_centres_one_that_cannot) {
    const QRect primary(0, 0, 1920, 1040);
    const QRect second(1920, 0, 1280, 1024);
    const QList<QRect> both{primary, second};
    QRect centred(0, 0, 800, 600);
    centred.moveCenter(primary.center());
    const struct {
        const char* label;
        QRect saved;
        QList<QRect> screens;
        QRect expected;
    } cases[] = {
        {"on the primary", {100, 80, 1000, 700}, both, {100, 80, 1000, 700}},
        {"on the second", {2000, 100, 800, 600}, both, {2000, 100, 800, 600}},
        {"half off the left edge", {-500, 100, 800, 600}, both, {-500, 100, 800, 600}},
        {"the second screen gone", {2000, 100, 800, 600}, {primary}, centred},
        {"off every screen", {9000, 9000, 800, 600}, both, centred},
        {"its top above every screen", {100, -300, 800, 600}, both, centred},
        {"only a sliver of its top on a screen", {1900, 100, 800, 600}, {primary}, centred},
        {"larger than its screen", {0, 0, 3000, 2000}, {primary}, {0, 0, 1920, 1040}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(place_on_screens(c.saved, c.screens, primary), c.expected) << c.label;
    }
}

TEST(WindowPlacesFile, is_in_the_users_config_folder) {
#ifndef Q_OS_WIN
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray was = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    EXPECT_EQ(window_places_file(), home.path() + "/Tovi/windows.ini");
    qputenv("XDG_CONFIG_HOME", was);
#else
    EXPECT_TRUE(window_places_file().endsWith("/Tovi/windows.ini"));
#endif
}

}  // namespace
}  // namespace tovi
