// The moderation history's file, against real SQLite files in a temporary folder.

#include "app/sqlite_history_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "app/system/system_clock.h"
#include "qt_support/waiting.h"
#include "room/moderation_history.h"

namespace tovi {
namespace {

HistoryRow row(std::string time, std::string who, std::string target, std::string what = "ban") {
    return {std::move(time), std::move(who), std::move(what), std::move(target), "eject sent"};
}

std::vector<std::string> targets(const std::vector<HistoryRow>& rows) {
    std::vector<std::string> out;
    for (const HistoryRow& r : rows) out.push_back(r.target);
    return out;
}

QByteArray file_bytes(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs SQL on a file as another program would; what it says went wrong, if anything.
std::string run_sql(const QString& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string said;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK) said = "cannot open";
    char* error = nullptr;
    if (said.empty() && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        said = error ? error : "failed";
    }
    sqlite3_free(error);
    sqlite3_close(db);
    return said;
}

// A number another program reads from the file.
long long sql_number(const QString& file, const std::string& sql) {
    sqlite3* db = nullptr;
    long long value = -1;
    if (sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            value = sqlite3_column_int64(s, 0);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return value;
}

// The tables of the first version, as it made them (it said nothing of itself).
constexpr const char* kFirstVersion =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE history(id INTEGER PRIMARY KEY, time TEXT NOT NULL, who BLOB NOT NULL,"
    " what BLOB NOT NULL, target BLOB NOT NULL, outcome BLOB NOT NULL);"
    "CREATE INDEX history_by_time ON history(time);"
    "CREATE TABLE settings(name TEXT PRIMARY KEY, value);";

// Answers the store posts, run on the test's thread when the test waits for them.
class Answers {
public:
    SqliteHistoryStore::Post post() {
        return [this](std::function<void()> answer) {
            {
                std::lock_guard lock(mutex_);
                waiting_.push_back(std::move(answer));
            }
            // Wakes a test waiting in the event loop.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        };
    }
    void run() {
        std::deque<std::function<void()>> now;
        {
            std::lock_guard lock(mutex_);
            now.swap(waiting_);
        }
        for (auto& answer : now) answer();
    }

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> waiting_;
};

// A store on a file, as the program opens it, with waits for its answers.
class Opened {
public:
    explicit Opened(const QString& file, QDate today = QDate(2026, 12, 30))
        : day(today.toJulianDay()),
          store(file, answers.post(), [this] { return QDate::fromJulianDay(day.load()); }) {}

    // Everything asked done, and its answers run.
    ::testing::AssertionResult settle() {
        return test::wait_until("the store done with what it was asked", [this] {
            answers.run();
            return store.idle();
        });
    }
    template <class T, class Ask>
    T answer(Ask ask) {
        std::optional<T> got;
        ask([&got](T value) { got = std::move(value); });
        EXPECT_TRUE(test::wait_until("the store's answer", [&] {
            answers.run();
            return got.has_value();
        }));
        return got.value_or(T());
    }
    std::vector<HistoryRow> newest(std::size_t n) {
        return answer<std::vector<HistoryRow>>([&](auto then) { store.newest(n, then); });
    }
    std::vector<HistoryRow> search(const HistorySearch& s, std::size_t n) {
        return answer<std::vector<HistoryRow>>([&](auto then) { store.search(s, n, then); });
    }
    std::size_t count() {
        return answer<std::size_t>([&](auto then) { store.count(then); });
    }
    HistoryCut cut(const HistoryBounds& b) {
        return answer<HistoryCut>([&](auto then) { store.cut(b, then); });
    }
    std::vector<KeptValue> kept(std::string_view kind, std::size_t limit) {
        return answer<std::vector<KeptValue>>(
            [&](auto then) { store.kept_values(kind, limit, then); });
    }
    std::string problem() {
        settle();
        return store.state().problem;
    }

    std::atomic<qint64> day;  // today, as the store's thread reads it
    Answers answers;          // before the store: its thread posts here until it ends
    SqliteHistoryStore store;
};

class HistoryFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString file() const { return dir.filePath("data/Tovi/history.sqlite"); }
    std::unique_ptr<Opened> open(QDate today = QDate(2026, 12, 30)) const {
        return std::make_unique<Opened>(file(), today);
    }
    QTemporaryDir dir;
};

TEST_F(HistoryFile, keeps_every_byte_of_a_name_and_the_rows_in_order_across_starts) {
    std::string every_byte;
    for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
    const std::vector<HistoryRow> rows = {
        row("2026-12-30 10:00:00", "Boss", every_byte.substr(0, 90)),
        row("2026-12-30 10:00:01", "Zo\xEB", "'); DROP TABLE history; --"),
        row("2026-12-30 10:00:02", "", "", ""),
        {"2026-12-30 10:00:03", "auto-ban", "eject confirmed, ban no 1", "Dave",
         "Dave has been auto banned. Ban no 1"},
        row("2026-12-30 10:00:04", "Boss", every_byte.substr(90, 90)),
        row("2026-12-30 10:00:05", "Boss", every_byte.substr(180)),
    };
    {
        auto opened = open();
        for (const HistoryRow& r : rows) opened->store.append(r);
        EXPECT_EQ(opened->count(), rows.size());
        ASSERT_EQ(opened->problem(), "");
        EXPECT_EQ(opened->store.written(), rows.size());
        // WAL: the rows wait in the log beside the file until it is folded in.
        EXPECT_TRUE(QFile::exists(file() + "-wal"));
    }
    auto again = open();
    EXPECT_EQ(again->newest(10), rows);
    EXPECT_EQ(again->newest(2), std::vector<HistoryRow>(rows.end() - 2, rows.end()));
    EXPECT_EQ(again->count(), rows.size());
    EXPECT_EQ(again->problem(), "");
    // The file says it is in WAL mode (bytes 18 and 19 of its header).
    const QByteArray header = file_bytes(file()).left(20);
    ASSERT_EQ(header.size(), 20);
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
}

TEST_F(HistoryFile, a_search_finds_by_who_or_target_as_names_compare_and_by_days) {
    auto opened = open();
    opened->store.append(row("2026-01-05 09:00:00", "Boss", "Old Timer"));
    opened->store.append(row("2026-03-01 23:59:59", "Ann", "Zo\xEB Smith"));
    opened->store.append(row("2026-03-02 00:00:00", "Zo\xEB", "Joe"));
    opened->store.append(row("2026-12-30 08:00:00", "Boss", "Joe"));
    const struct {
        HistorySearch search;
        std::vector<std::string> targets;  // newest first
    } cases[] = {
        {{"", "", ""}, {"Joe", "Joe", "Zo\xEB Smith", "Old Timer"}},
        {{"oldtimer", "", ""}, {"Old Timer"}},
        {{"OLD TI", "", ""}, {"Old Timer"}},
        {{"zo\xEB", "", ""}, {"Joe", "Zo\xEB Smith"}},  // who or target
        {{"", "2026-03-01", "2026-03-01"}, {"Zo\xEB Smith"}},
        {{"", "2026-03-02", ""}, {"Joe", "Joe"}},
        {{"", "", "2026-01-05"}, {"Old Timer"}},
        {{"boss", "2026-02-01", "2026-11-30"}, {}},
        {{"%", "", ""}, {}},  // no pattern of SQL's
        {{"' OR 1=1 --", "", ""}, {}},
        {{"", "' OR '1'='1", ""}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search.text + " " + c.search.from + " " + c.search.to);
        EXPECT_EQ(targets(opened->search(c.search, 100)), c.targets);
    }
    EXPECT_EQ(targets(opened->search({}, 1)), std::vector<std::string>{"Joe"});
    EXPECT_EQ(opened->problem(), "");
}

// Only the newest search is answered: one asked while another is under way
// replaces it.
TEST_F(HistoryFile, a_newer_search_replaces_one_not_yet_answered) {
    auto opened = open();
    opened->store.append(row("2026-12-30 08:00:00", "Boss", "Joe"));
    opened->store.append(row("2026-12-30 08:00:01", "Boss", "Ann"));
    ASSERT_TRUE(opened->settle());
    opened->store.hold();
    std::vector<std::string> answered;
    opened->store.search({"joe", "", ""}, 10, [&](std::vector<HistoryRow> rows) {
        answered.push_back("joe: " + std::to_string(rows.size()));
    });
    opened->store.search({"ann", "", ""}, 10, [&](std::vector<HistoryRow> rows) {
        answered.push_back("ann: " + std::to_string(rows.size()));
    });
    EXPECT_TRUE(opened->store.state().searching);
    opened->store.release();
    ASSERT_TRUE(opened->settle());
    EXPECT_EQ(answered, std::vector<std::string>{"ann: 1"});
    EXPECT_FALSE(opened->store.state().searching);
}

// The newest rows read at the start are those saved before: a row recorded while
// the file is still being opened comes after them, not among them.
TEST_F(HistoryFile, the_newest_rows_are_those_handed_over_before_they_were_asked_for) {
    open()->store.append(row("2026-12-30 08:00:00", "Boss", "saved"));
    auto opened = open();
    opened->store.hold();
    std::optional<std::vector<HistoryRow>> saved;
    opened->store.newest(10, [&](std::vector<HistoryRow> rows) { saved = std::move(rows); });
    opened->store.append(row("2026-12-30 08:00:01", "Boss", "recorded meanwhile"));
    opened->store.release();
    ASSERT_TRUE(opened->settle());
    ASSERT_TRUE(saved);
    EXPECT_EQ(targets(*saved), std::vector<std::string>{"saved"});
    EXPECT_EQ(targets(opened->newest(10)),
              (std::vector<std::string>{"saved", "recorded meanwhile"}));
}

TEST_F(HistoryFile, clear_deletes_all_but_the_newest_asked_for_and_old_rows_leave_with_the_days) {
    {
        auto opened = open(QDate(2026, 12, 30));
        for (const char* time : {"2025-12-01 10:00:00", "2025-12-31 10:00:00",
                                 "2026-06-01 10:00:00", "2026-12-30 10:00:00"}) {
            opened->store.append(row(time, "Boss", time));
        }
        ASSERT_TRUE(opened->settle());
        EXPECT_EQ(opened->store.state().bounds, HistoryBounds{});
    }
    // A day later at start: 365 days back from 2027-01-01 is 2026-01-02.
    {
        auto opened = open(QDate(2027, 1, 1));
        EXPECT_EQ(targets(opened->newest(10)),
                  (std::vector<std::string>{"2026-06-01 10:00:00", "2026-12-30 10:00:00"}));
        opened->store.set_bounds({30, 64});  // kept in the file, and applied at once
        EXPECT_EQ(targets(opened->newest(10)), std::vector<std::string>{"2026-12-30 10:00:00"});
        opened->store.append(row("2027-01-01 10:00:00", "Boss", "new"));
        opened->store.clear(1);
        EXPECT_EQ(targets(opened->newest(10)), std::vector<std::string>{"new"});
        opened->store.clear(0);
        EXPECT_EQ(opened->count(), 0u);
        ASSERT_TRUE(opened->settle());
        EXPECT_EQ(opened->store.state().deleting, 0u);
    }
    auto later = open(QDate(2027, 1, 1));
    ASSERT_TRUE(later->settle());
    EXPECT_EQ(later->store.state().bounds, (HistoryBounds{30, 64}));
}

// The kept values, by kind and name, one per pair: replaced, forgotten, and
// unlike the rows never cleared and never aged.
TEST_F(HistoryFile, keeps_one_value_per_kind_and_name_across_starts) {
    std::string every_byte;
    for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
    const std::string first = every_byte.substr(0, 90), second = every_byte.substr(90, 90),
                      third = every_byte.substr(180);
    {
        auto opened = open(QDate(2026, 12, 30));
        opened->store.append(row("2026-12-30 10:00:00", "Boss", "Joe"));
        opened->store.keep_value({"time ban", "Joe", "5"});
        for (const std::string& name : {first, second, third})
            opened->store.keep_value({"time ban", name, "7"});
        opened->store.keep_value({"time ban", "'); DROP TABLE kept; --", "9"});
        opened->store.keep_value({"time-ban walks", "", "2"});
        opened->store.keep_value({"time ban", "Joe", "6"});  // replaces the 5
        opened->store.keep_value({"time ban", "Gone", "1"});
        opened->store.forget_value("time ban", "Gone");
        opened->store.forget_value("time ban", "Never kept");
        opened->store.clear(0);
        EXPECT_EQ(opened->problem(), "");
    }
    auto opened = open(QDate(2030, 1, 1));  // years later: the rows are gone, not these
    EXPECT_EQ(opened->count(), 0u);
    auto bans = opened->kept("time ban", 100);
    std::sort(bans.begin(), bans.end(),
              [](const KeptValue& a, const KeptValue& b) { return a.name < b.name; });
    std::vector<KeptValue> expected = {{"time ban", first, "7"},
                                       {"time ban", second, "7"},
                                       {"time ban", third, "7"},
                                       {"time ban", "'); DROP TABLE kept; --", "9"},
                                       {"time ban", "Joe", "6"}};
    std::sort(expected.begin(), expected.end(),
              [](const KeptValue& a, const KeptValue& b) { return a.name < b.name; });
    EXPECT_EQ(bans, expected);
    EXPECT_EQ(opened->kept("time-ban walks", 100),
              (std::vector<KeptValue>{{"time-ban walks", "", "2"}}));
    EXPECT_EQ(opened->kept("time ban", 2).size(), 2u);
    EXPECT_TRUE(opened->kept("nothing of the kind", 100).empty());
    EXPECT_EQ(opened->problem(), "");
}

// What a read of the kept values answers is what was kept before it was asked,
// whatever is kept after it.
TEST_F(HistoryFile, kept_values_read_are_those_kept_before_the_read) {
    auto opened = open();
    opened->store.keep_value({"time ban", "Joe", "5"});
    ASSERT_TRUE(opened->settle());
    opened->store.hold();
    std::optional<std::vector<KeptValue>> read;
    opened->store.kept_values("time ban", 10, [&](std::vector<KeptValue> v) { read = v; });
    opened->store.forget_value("time ban", "Joe");
    opened->store.keep_value({"time ban", "Ann", "3"});
    opened->store.release();
    ASSERT_TRUE(opened->settle());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (std::vector<KeptValue>{{"time ban", "Joe", "5"}}));
    EXPECT_EQ(opened->kept("time ban", 10), (std::vector<KeptValue>{{"time ban", "Ann", "3"}}));
}

TEST_F(HistoryFile, a_new_day_lets_the_oldest_days_go_while_the_program_runs) {
    auto opened = open(QDate(2026, 12, 30));
    opened->store.set_bounds({2, 64});
    opened->store.append(row("2026-12-29 10:00:00", "Boss", "first"));
    opened->store.append(row("2026-12-30 10:00:00", "Boss", "second"));
    ASSERT_TRUE(opened->settle());
    opened->day = QDate(2026, 12, 31).toJulianDay();
    opened->store.append(row("2026-12-31 00:00:01", "Boss", "third"));
    ASSERT_TRUE(opened->settle());
    EXPECT_EQ(targets(opened->newest(10)), (std::vector<std::string>{"second", "third"}));
}

// Only rows whose time is a time leave with the days: a row another program
// wrote with a number, a blob or a word for its time stays for the operator.
TEST_F(HistoryFile, rows_whose_time_is_no_time_are_never_pruned) {
    open()->settle();
    ASSERT_EQ(run_sql(file(),
                      "INSERT INTO history(time, who, what, target, outcome) VALUES"
                      " ('2020-01-01 10:00:00', '', '', 'old', ''),"
                      " (12345, '', '', 'a number', ''),"
                      " (x'00ff', '', '', 'a blob', ''),"
                      " ('', '', '', 'empty', ''),"
                      " ('yesterday', '', '', 'a word', ''),"
                      " ('0000', '', '', 'digits', ''),"
                      " ('2026-12-30 09:00:00', '', '', 'today', '')"),
              "");
    auto opened = open();
    EXPECT_EQ(targets(opened->newest(10)), (std::vector<std::string>{"a number", "a blob", "empty",
                                                                     "a word", "digits", "today"}));
    opened->store.set_bounds({1, 64});
    EXPECT_EQ(opened->count(), 6u);
    EXPECT_EQ(opened->cut({1, 64}).rows, 0u);
}

// A setting in the file that is no number of its range is read as the default.
TEST_F(HistoryFile, settings_read_from_the_file_are_checked) {
    const struct {
        const char* keep_days;
        const char* limit_mb;
        HistoryBounds read;
    } cases[] = {
        {"30", "8", {30, 8}},
        {"1e400", "1e400", {}},  // an infinity, not one day
        {"30.5", "8.0", {}},
        {"0", "0", {}},
        {"-5", "-5", {}},
        {"36501", "1000001", {}},
        {"36500", "1000000", {36'500, 1'000'000}},
        {"1", "1", {1, 1}},
        {"'30'", "'8'", {}},
        {"x'1e'", "NULL", {}},
        {"9223372036854775807", "9223372036854775807", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keep_days) + " / " + c.limit_mb);
        QTemporaryDir here;
        const QString f = here.filePath("history.sqlite");
        Opened(f).settle();
        ASSERT_EQ(run_sql(f, std::string("INSERT OR REPLACE INTO settings VALUES ('keep_days', ") +
                                 c.keep_days + "), ('limit_mb', " + c.limit_mb + ")"),
                  "");
        Opened again(f);
        ASSERT_TRUE(again.settle());
        EXPECT_EQ(again.store.state().bounds, c.read);
    }
}

// A cell another program made huge is read cut to what a kept row holds, never whole.
TEST_F(HistoryFile, cells_are_read_cut_to_the_bounds_of_a_kept_row) {
    open()->settle();
    ASSERT_EQ(run_sql(file(),
                      "INSERT INTO history(time, who, what, target, outcome) VALUES"
                      " (printf('2026-12-30 10:00:00%.*c', 20000, 'x'),"
                      " zeroblob(20000), randomblob(20000),"
                      " zeroblob(20000), randomblob(20000))"),
              "");
    auto opened = open();
    for (const std::vector<HistoryRow>& rows : {opened->newest(1), opened->search({}, 1)}) {
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].time.size(), limits::kMaxSavedTime);
        EXPECT_EQ(rows[0].who.size(), limits::kMaxSavedName);
        EXPECT_EQ(rows[0].what.size(), limits::kMaxSavedText);
        EXPECT_EQ(rows[0].target.size(), limits::kMaxSavedName);
        EXPECT_EQ(rows[0].outcome.size(), limits::kMaxSavedText);
    }
}

// Faults never stop the program: the store says why and does nothing more.
TEST_F(HistoryFile, a_file_it_cannot_use_is_reported_and_left_as_it_was) {
    const struct {
        const char* label;
        std::function<void(const QString& file)> make;  // the fault
        const char* says;                               // in the problem
    } cases[] = {
        {"damaged",
         [](const QString& f) {
             QFile out(f);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             out.write(QByteArray(8192, 'x'));
         },
         "is damaged"},
        {"a header then nonsense",
         [](const QString& f) {
             QFile out(f);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             out.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\xFF'));
         },
         "is damaged"},
        {"a folder in its place", [](const QString& f) { ASSERT_TRUE(QDir().mkpath(f)); },
         "cannot be opened or created"},
        // Files that are not ours, or not yet: refused before anything in them changes.
        {"a newer Tovi's",
         [](const QString& f) {
             ASSERT_EQ(run_sql(f, std::string(kFirstVersion) + "PRAGMA application_id=" +
                                      std::to_string(SqliteHistoryStore::kApplicationId) +
                                      "; PRAGMA user_version=99;"
                                      "INSERT INTO history VALUES (1, '2026-12-30 10:00:00', '',"
                                      " 'ban', 'Joe', '')"),
                       "");
         },
         "was made by a newer Tovi"},
        {"a newer Tovi's that does not say it is Tovi's",
         [](const QString& f) {
             ASSERT_EQ(run_sql(f, std::string(kFirstVersion) + "PRAGMA user_version=99"), "");
         },
         "was made by a newer Tovi"},
        {"another program's history table",
         [](const QString& f) {
             ASSERT_EQ(run_sql(f,
                               "CREATE TABLE history(id INTEGER PRIMARY KEY, time REAL,"
                               " who TEXT); INSERT INTO history VALUES (1, 1.5, 'x');"
                               "CREATE TABLE settings(name TEXT PRIMARY KEY, value)"),
                       "");
         },
         "is not a Tovi history"},
        {"our tables and one more",
         [](const QString& f) {
             ASSERT_EQ(run_sql(f, std::string(kFirstVersion) + "CREATE TABLE notes(x)"), "");
         },
         "is not a Tovi history"},
        {"another program's file",
         [](const QString& f) {
             ASSERT_EQ(run_sql(f,
                               "PRAGMA application_id=1; PRAGMA user_version=2;"
                               "CREATE TABLE t(x); INSERT INTO t VALUES (1)"),
                       "");
         },
         "is not a Tovi history"},
        {"another program's empty file",
         [](const QString& f) { ASSERT_EQ(run_sql(f, "PRAGMA user_version=2; VACUUM"), ""); },
         "is not a Tovi history"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir here;
        const QString f = here.filePath("history.sqlite");
        c.make(f);
        const QByteArray before = file_bytes(f);
        {
            Opened opened(f);
            EXPECT_NE(opened.problem().find(c.says), std::string::npos)
                << opened.store.state().problem;
            EXPECT_FALSE(opened.store.state().ready);
            opened.store.append(row("2026-12-30 10:00:00", "Boss", "Joe"));
            opened.store.clear(0);
            opened.store.set_bounds({1, 1});
            opened.store.keep_value({"time ban", "Joe", "3"});
            opened.store.forget_value("time ban", "Joe");
            EXPECT_TRUE(opened.kept("time ban", 10).empty());
            EXPECT_TRUE(opened.newest(10).empty());
            EXPECT_TRUE(opened.search({}, 10).empty());
            EXPECT_EQ(opened.count(), 0u);
            EXPECT_EQ(opened.cut({1, 1}).rows, 0u);
            ASSERT_TRUE(opened.settle());
        }
        EXPECT_EQ(file_bytes(f), before) << "the file is the user's: it stays as it was";
        EXPECT_FALSE(QFile::exists(f + "-wal"));
    }
}

// The first version said nothing of itself: its file is brought up to date, with
// every row and setting it holds, and says what it is from then on.
TEST_F(HistoryFile, a_file_of_the_first_version_is_upgraded_with_all_it_holds) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file()).path()));
    ASSERT_EQ(run_sql(file(), std::string(kFirstVersion) +
                                  "INSERT INTO history(time, who, what, target, outcome) VALUES"
                                  " ('2026-12-01 10:00:00', 'Boss', 'ban', 'Joe', 'eject sent'),"
                                  " ('2026-12-29 10:00:00', 'Ann', 'kick', 'Bob', 'eject sent');"
                                  "INSERT INTO settings VALUES ('keep_days', 60)"),
              "");
    EXPECT_EQ(sql_number(file(), "PRAGMA user_version"), 0);
    {
        auto opened = open();
        EXPECT_EQ(targets(opened->newest(10)), (std::vector<std::string>{"Joe", "Bob"}));
        ASSERT_EQ(opened->problem(), "");
        EXPECT_EQ(opened->store.state().bounds, (HistoryBounds{60, 64}));
        opened->store.append(row("2026-12-30 10:00:00", "Boss", "Carl"));
        ASSERT_TRUE(opened->settle());
    }
    EXPECT_EQ(sql_number(file(), "PRAGMA user_version"), SqliteHistoryStore::kSchemaVersion);
    EXPECT_EQ(sql_number(file(), "PRAGMA application_id"), SqliteHistoryStore::kApplicationId);
    EXPECT_EQ(sql_number(file(), "SELECT value FROM settings WHERE name = 'limit_mb'"), 64);
    EXPECT_EQ(sql_number(file(), "SELECT count(*) FROM history"), 3);
    // And opened again as it now is, unchanged, with a place for the kept values.
    auto again = open();
    EXPECT_EQ(targets(again->newest(10)), (std::vector<std::string>{"Joe", "Bob", "Carl"}));
    EXPECT_TRUE(again->kept("time ban", 10).empty());
    again->store.keep_value({"time ban", "Joe", "4"});
    EXPECT_EQ(again->kept("time ban", 10), (std::vector<KeptValue>{{"time ban", "Joe", "4"}}));
    EXPECT_EQ(again->problem(), "");
}

// The first version gained the kept values' table late: its files with it are
// upgraded as those without, their values kept.
TEST_F(HistoryFile, a_file_of_the_first_version_with_kept_values_keeps_them_upgraded) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file()).path()));
    ASSERT_EQ(run_sql(file(), std::string(kFirstVersion) +
                                  "CREATE TABLE kept(kind TEXT NOT NULL, name BLOB NOT NULL,"
                                  " value BLOB NOT NULL, PRIMARY KEY(kind, name));"
                                  "INSERT INTO kept VALUES ('time ban', 'Joe', '12')"),
              "");
    auto opened = open();
    EXPECT_EQ(opened->kept("time ban", 10), (std::vector<KeptValue>{{"time ban", "Joe", "12"}}));
    EXPECT_EQ(opened->problem(), "");
    opened.reset();
    EXPECT_EQ(sql_number(file(), "PRAGMA user_version"), SqliteHistoryStore::kSchemaVersion);
}

// Past its size bound the file lets its oldest rows go first, says how many, and
// stays at the bound however many rows come.
TEST_F(HistoryFile, past_its_size_bound_the_oldest_rows_go_and_are_counted) {
    auto opened = open();
    ASSERT_TRUE(opened->settle());
    opened->store.set_bounds({365, 1});
    const std::string name(40, 'n');
    constexpr int kRows = 20'000;  // some 5 MB of rows
    for (int i = 0; i < kRows; ++i) {
        opened->store.append({"2026-12-30 10:00:00", "Boss", "eject confirmed, ban no 1",
                              name + std::to_string(i), "banned " + name});
    }
    ASSERT_TRUE(opened->settle());
    const HistoryStoreState& state = opened->store.state();
    EXPECT_EQ(state.problem, "");
    ASSERT_GT(state.dropped, 0u);
    EXPECT_EQ(state.dropped + opened->count(), static_cast<std::size_t>(kRows));
    EXPECT_LE(state.bytes, 1024u * 1024u);
    // The newest stayed; the oldest went.
    const std::vector<HistoryRow> newest = opened->newest(1);
    ASSERT_EQ(newest.size(), 1u);
    EXPECT_EQ(newest[0].target, name + std::to_string(kRows - 1));
    EXPECT_TRUE(opened->search({name + "0", "", ""}, 10).empty()) << "the first rows went";
    opened.reset();
    EXPECT_LE(QFileInfo(file()).size(), 1024 * 1024) << "the file on disk at its bound";
}

// A bound lowered below what the file holds says what it would delete first; the
// rows go only when the bound is set, and are not among those the bound dropped.
TEST_F(HistoryFile, what_lower_bounds_would_delete_is_counted_before_they_are_set) {
    auto opened = open(QDate(2026, 12, 30));
    const std::string outcome(300, 'o');
    const std::pair<const char*, int> days[] = {
        {"2026-10-01", 4000}, {"2026-11-15", 4000}, {"2026-12-30", 2000}};
    for (const auto& [day, rows] : days) {
        for (int i = 0; i < rows; ++i) {
            opened->store.append({std::string(day) + " 10:00:00", "Boss", "ban",
                                  "Joe " + std::to_string(i), outcome});
        }
    }
    EXPECT_EQ(opened->cut({365, 64}).rows, 0u);
    EXPECT_EQ(opened->cut({365, 100}).rows, 0u);
    const HistoryCut by_days = opened->cut({30, 64});  // from 2026-12-01 on kept
    EXPECT_EQ(by_days.rows, 8000u);
    EXPECT_EQ(by_days.days, 30);
    // Some 4 MB in 1: the oldest rows, the newest of them from one of the days.
    const HistoryCut by_size = opened->cut({365, 1});
    EXPECT_GT(by_size.rows, 6000u);
    EXPECT_LT(by_size.rows, 9900u);
    EXPECT_EQ(by_size.days, by_size.rows <= 8000 ? 45 : 0);
    EXPECT_EQ(opened->count(), 10'000u) << "counting deletes nothing";

    opened->store.set_bounds({365, 1});
    ASSERT_TRUE(opened->settle());
    const std::size_t left = opened->count();
    EXPECT_EQ(opened->store.state().deleting, 0u);
    EXPECT_EQ(opened->store.state().dropped, 0u) << "asked for, not dropped";
    EXPECT_LE(opened->store.state().bytes, 1024u * 1024u);
    const std::size_t gone = 10'000 - left;
    EXPECT_GT(gone, by_size.rows * 9 / 10);
    EXPECT_LT(gone, by_size.rows * 11 / 10);

    // Counted, and read, as the file will be once the rows have gone.
    opened->store.set_bounds({30, 1});
    EXPECT_EQ(opened->count(), std::min<std::size_t>(left, 2000));
    EXPECT_TRUE(opened->search({"", "", "2026-12-29"}, 10).empty());
    ASSERT_TRUE(opened->settle());
    EXPECT_EQ(opened->count(), std::min<std::size_t>(left, 2000));
}

// A Clear the program closes in the middle of is finished at its next start,
// and the rows it took are never shown again.
TEST_F(HistoryFile, a_clear_cut_short_by_the_end_of_the_program_finishes_at_the_next_start) {
    {
        auto opened = open();
        for (int i = 0; i < 100; ++i) opened->store.append(row("2026-12-30 10:00:00", "B", "x"));
        opened->store.append(row("2026-12-30 10:00:01", "Boss", "kept"));
        ASSERT_TRUE(opened->settle());
        opened->store.hold();
        opened->store.clear(1);
    }  // closed before the store's thread could delete a row
    EXPECT_EQ(sql_number(file(), "SELECT count(*) FROM history"), 101);
    {
        auto opened = open();
        EXPECT_EQ(targets(opened->newest(10)), std::vector<std::string>{"kept"});
        EXPECT_EQ(opened->count(), 1u);
        ASSERT_TRUE(opened->settle());
    }
    EXPECT_EQ(sql_number(file(), "SELECT count(*) FROM history"), 1);
    EXPECT_EQ(sql_number(file(), "SELECT count(*) FROM settings WHERE name = 'clear_through'"), 0);
}

// The rows wait for the file in memory only up to a bound: past it they are kept
// in the program alone, and counted.
TEST_F(HistoryFile, rows_past_the_bound_of_those_waiting_for_the_file_are_counted) {
    auto opened = open();
    ASSERT_TRUE(opened->settle());
    opened->store.hold();
    const std::string long_text(100'000, 'w');
    const std::size_t fit = limits::kMaxUnwrittenHistoryBytes / long_text.size();
    for (std::size_t i = 0; i < fit + 3; ++i) {
        opened->store.append({"2026-12-30 10:00:00", "Boss", "ban", "Joe", long_text});
    }
    EXPECT_GE(opened->store.state().unsaved, 3u);
    EXPECT_LE(opened->store.state().unsaved, 4u);
    opened->store.release();
    EXPECT_EQ(opened->count(), fit + 3 - opened->store.state().unsaved);
}

#if !defined(Q_OS_WIN)
TEST_F(HistoryFile, the_file_its_log_and_its_folder_are_the_users_alone) {
    auto opened = open();
    opened->store.append(row("2026-12-30 10:00:00", "Boss", "Joe"));
    ASSERT_TRUE(opened->settle());
    ASSERT_EQ(opened->store.state().problem, "");
    const auto mode = [](const QString& f) {
        return QFileInfo(f).permissions() &
               (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                QFile::WriteOther | QFile::ExeOther);
    };
    EXPECT_EQ(mode(file()), 0);
    ASSERT_TRUE(QFile::exists(file() + "-wal"));
    EXPECT_EQ(mode(file() + "-wal"), 0);
    EXPECT_EQ(mode(QFileInfo(file()).path()), 0);
    EXPECT_EQ(mode(QFileInfo(QFileInfo(file()).path()).path()), 0);
    // A file of the first version, made for all to read, is made the user's alone.
    QTemporaryDir here;
    const QString old = here.filePath("history.sqlite");
    ASSERT_EQ(run_sql(old, kFirstVersion), "");
    QFile::setPermissions(
        old, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    Opened upgraded(old);
    ASSERT_EQ(upgraded.problem(), "");
    EXPECT_EQ(mode(old), 0);
}
#endif

TEST_F(HistoryFile, a_folder_that_cannot_be_made_is_reported) {
    QFile blocker(dir.filePath("data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder would go
    blocker.close();
    EXPECT_NE(open()->problem().find("cannot be opened or created"), std::string::npos);
}

TEST_F(HistoryFile, a_second_program_finds_the_file_in_use_and_the_first_goes_on_saving) {
    auto first = open();
    first->store.append(row("2026-12-30 10:00:00", "Boss", "Joe"));
    ASSERT_TRUE(first->settle());
    auto second = open();
    EXPECT_NE(second->problem().find("another Tovi is using"), std::string::npos);
    second->store.append(row("2026-12-30 10:00:01", "Boss", "lost"));
    first->store.append(row("2026-12-30 10:00:02", "Boss", "Ann"));
    EXPECT_EQ(first->problem(), "");
    EXPECT_EQ(targets(first->newest(10)), (std::vector<std::string>{"Joe", "Ann"}));
    second.reset();
    first.reset();
    EXPECT_EQ(targets(open()->newest(10)), (std::vector<std::string>{"Joe", "Ann"}));
}

TEST_F(HistoryFile, a_full_disk_is_reported_and_the_rows_saved_before_stay) {
    auto opened = open();
    opened->store.append(row("2026-12-30 10:00:00", "Boss", "Joe"));
    ASSERT_TRUE(opened->settle());
    opened->store.set_page_limit(6);  // what the tables and the first row take, about
    const std::string long_name(1000, 'n');
    for (int i = 0; i < 100; ++i) {
        opened->store.append(row("2026-12-30 10:00:01", "Boss", long_name));
        ASSERT_TRUE(opened->settle());
        if (!opened->store.state().problem.empty()) break;
    }
    EXPECT_EQ(opened->store.state().problem, "the disk is full");
    opened.reset();
    auto again = open();
    const auto rows = again->newest(1000);
    EXPECT_EQ(again->problem(), "");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().target, "Joe");
}

TEST_F(HistoryFile, a_read_only_file_is_reported) {
    {
        auto opened = open();
        opened->store.append(row("2026-12-30 10:00:00", "Boss", "Joe"));
        ASSERT_TRUE(opened->settle());
    }
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile probe(file());
    if (probe.open(QIODevice::ReadWrite)) {
        GTEST_SKIP() << "this user may write a read-only file (an administrator)";
    }
    EXPECT_NE(open()->problem().find("read-only"), std::string::npos);
}

TEST(HistoryFileName, is_in_the_users_data_folder) {
    EXPECT_EQ(
        SqliteHistoryStore::default_file(),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/history.sqlite");
}

// The flood a program killed in its middle was writing: after each row, the
// count of rows the store has written for good, a line on standard output. Run
// by the test below as a program of its own.
TEST(HistoryFileFlood, writes_rows_until_killed) {
    const QString file = qEnvironmentVariable("TOVI_TEST_HISTORY_FLOOD");
    if (file.isEmpty()) GTEST_SKIP() << "run by the kill test only";
    Opened opened(file);
    SystemClock clock;
    ModerationHistory history(clock);
    history.set_store(&opened.store);
    for (int i = 0; i < 1'000'000 && opened.store.state().problem.empty(); ++i) {
        const std::string name = "Flooder " + std::to_string(i);
        const std::string what = "eject confirmed, ban no " + std::to_string(i + 1);
        history.moderated({.who = "", .what = what, .target = name, .outcome = "banned"});
        opened.answers.run();
        std::printf("%llu %d\n", static_cast<unsigned long long>(opened.store.written()), i + 1);
        std::fflush(stdout);
    }
}

// Rows are written as they come, beside the relay: a program killed in the middle
// of a flood loses only the rows not yet written, and the file opens cleanly
// afterwards with every row it had written.
TEST_F(HistoryFile, a_program_killed_in_a_flood_loses_only_the_rows_not_yet_written) {
    QProcess flood;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TOVI_TEST_HISTORY_FLOOD", file());
    flood.setProcessEnvironment(environment);
    flood.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=HistoryFileFlood.writes_rows_until_killed"});
    QByteArray out;
    // The last whole line: rows written for good, and rows handed over.
    const auto last_line = [&out] {
        const QList<QByteArray> lines = out.left(out.lastIndexOf('\n')).split('\n');
        const QList<QByteArray> fields = lines.last().split(' ');
        return std::make_pair(fields.value(0).toLong(), fields.value(1).toLong());
    };
    ASSERT_TRUE(test::wait_until("a few thousand rows written", [&] {
        out += flood.readAllStandardOutput();
        return last_line().first >= 2000 || flood.state() == QProcess::NotRunning;
    }));
    flood.kill();  // SIGKILL: no chance to close the file
    ASSERT_TRUE(flood.waitForFinished(test::kSafetyNetMs));
    out += flood.readAllStandardOutput();
    const auto [written, handed] = last_line();
    ASSERT_GE(written, 2000) << "the flood ended before it was killed";

    auto opened = open();
    const std::size_t kept = opened->count();
    ASSERT_EQ(opened->problem(), "");
    EXPECT_GE(kept, static_cast<std::size_t>(written));
    // At most the rows handed over, and the one it was handing over when killed.
    EXPECT_LE(kept, static_cast<std::size_t>(handed) + 1);
    EXPECT_EQ(opened->newest(1).front().target, "Flooder " + std::to_string(kept - 1));
    const auto first = opened->search({"flooder 0", "", ""}, 10);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].what, "eject confirmed, ban no 1");
    opened.reset();

#if !defined(Q_OS_WIN)
    // Another program reads it as it is: Python's sqlite3.
    const QString python = QStandardPaths::findExecutable("python3");
    ASSERT_FALSE(python.isEmpty()) << "python3 (scripts/setup.sh) reads the file";
    QProcess check;
    check.start(python, {QStringLiteral(TOVI_TESTS_SOURCE_DIR "/app/read_history.py"), file()});
    ASSERT_TRUE(check.waitForFinished(test::kSafetyNetMs));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    const QList<QByteArray> said = check.readAllStandardOutput().trimmed().split('\n');
    ASSERT_GE(said.size(), 2);
    EXPECT_EQ(said[0].toStdString(), "rows " + std::to_string(kept));
    EXPECT_EQ(said[1].toStdString(), "Flooder 0|eject confirmed, ban no 1");
#endif
}

}  // namespace
}  // namespace tovi
