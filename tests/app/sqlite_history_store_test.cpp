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
#include <cstdio>
#include <memory>

#include "app/system/system_clock.h"
#include "qt_support/waiting.h"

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

class HistoryFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString file() const { return dir.filePath("data/Tovi/history.sqlite"); }
    std::unique_ptr<SqliteHistoryStore> open(QDate today = QDate(2026, 12, 30)) const {
        return std::make_unique<SqliteHistoryStore>(file(), [today] { return today; });
    }
    QTemporaryDir dir;
};

TEST_F(HistoryFile, keeps_every_byte_of_a_name_and_the_rows_in_order_across_starts) {
    std::string every_byte;
    for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
    const std::vector<HistoryRow> rows = {
        row("2026-12-30 10:00:00", "Boss", every_byte),
        row("2026-12-30 10:00:01", "Zo\xEB", "'); DROP TABLE history; --"),
        row("2026-12-30 10:00:02", "", "", ""),
        {"2026-12-30 10:00:03", "auto-ban", "eject confirmed, ban no 1", "Dave",
         "Dave has been auto banned. Ban no 1"},
    };
    {
        auto store = open();
        ASSERT_EQ(store->problem(), "");
        for (const HistoryRow& r : rows) store->append(r);
        EXPECT_EQ(store->count(), 4u);
        // WAL: the rows wait in the log beside the file until it is folded in.
        EXPECT_TRUE(QFile::exists(file() + "-wal"));
    }
    auto again = open();
    ASSERT_EQ(again->problem(), "");
    EXPECT_EQ(again->newest(10), rows);
    EXPECT_EQ(again->newest(2), std::vector<HistoryRow>(rows.begin() + 2, rows.end()));
    EXPECT_EQ(again->count(), 4u);
    // The file says it is in WAL mode (bytes 18 and 19 of its header).
    const QByteArray header = file_bytes(file()).left(20);
    ASSERT_EQ(header.size(), 20);
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
}

TEST_F(HistoryFile, a_search_finds_by_who_or_target_as_names_compare_and_by_days) {
    auto store = open();
    store->append(row("2026-01-05 09:00:00", "Boss", "Old Timer"));
    store->append(row("2026-03-01 23:59:59", "Ann", "Zo\xEB Smith"));
    store->append(row("2026-03-02 00:00:00", "Zo\xEB", "Joe"));
    store->append(row("2026-12-30 08:00:00", "Boss", "Joe"));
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
        EXPECT_EQ(targets(store->search(c.search, 100)), c.targets);
    }
    EXPECT_EQ(targets(store->search({}, 1)), std::vector<std::string>{"Joe"});
    EXPECT_EQ(store->problem(), "");
}

TEST_F(HistoryFile, clear_deletes_all_but_the_newest_asked_for_and_old_rows_leave_with_the_days) {
    {
        auto store = open(QDate(2026, 12, 30));
        for (const char* time : {"2025-12-01 10:00:00", "2025-12-31 10:00:00",
                                 "2026-06-01 10:00:00", "2026-12-30 10:00:00"}) {
            store->append(row(time, "Boss", time));
        }
        EXPECT_EQ(store->keep_days(), 365);
    }
    // A day later at start: 365 days back from 2027-01-01 is 2026-01-02.
    {
        auto store = open(QDate(2027, 1, 1));
        EXPECT_EQ(targets(store->newest(10)),
                  (std::vector<std::string>{"2026-06-01 10:00:00", "2026-12-30 10:00:00"}));
        store->set_keep_days(30);  // kept in the file, and applied at once
        EXPECT_EQ(targets(store->newest(10)), std::vector<std::string>{"2026-12-30 10:00:00"});
        store->append(row("2027-01-01 10:00:00", "Boss", "new"));
        store->clear(1);
        EXPECT_EQ(targets(store->newest(10)), std::vector<std::string>{"new"});
        store->clear(0);
        EXPECT_EQ(store->count(), 0u);
    }
    EXPECT_EQ(open(QDate(2027, 1, 1))->keep_days(), 30);
}

// The kept values, by kind and name, one per pair: replaced, forgotten, and
// unlike the rows never cleared and never aged.
TEST_F(HistoryFile, keeps_one_value_per_kind_and_name_across_starts) {
    std::string every_byte;
    for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
    {
        auto store = open(QDate(2026, 12, 30));
        store->append(row("2026-12-30 10:00:00", "Boss", "Joe"));
        store->keep_value({"time ban", "Joe", "5"});
        store->keep_value({"time ban", every_byte, "7"});
        store->keep_value({"time ban", "'); DROP TABLE kept; --", "9"});
        store->keep_value({"time-ban walks", "", "2"});
        store->keep_value({"time ban", "Joe", "6"});  // replaces the 5
        store->keep_value({"time ban", "Gone", "1"});
        store->forget_value("time ban", "Gone");
        store->forget_value("time ban", "Never kept");
        store->clear(0);
        EXPECT_EQ(store->problem(), "");
    }
    auto store = open(QDate(2030, 1, 1));  // years later: the rows are gone, not these
    EXPECT_EQ(store->count(), 0u);
    auto bans = store->kept_values("time ban", 100);
    std::sort(bans.begin(), bans.end(),
              [](const KeptValue& a, const KeptValue& b) { return a.name < b.name; });
    EXPECT_EQ(bans, (std::vector<KeptValue>{{"time ban", std::string(every_byte), "7"},
                                            {"time ban", "'); DROP TABLE kept; --", "9"},
                                            {"time ban", "Joe", "6"}}));
    EXPECT_EQ(store->kept_values("time-ban walks", 100),
              (std::vector<KeptValue>{{"time-ban walks", "", "2"}}));
    EXPECT_EQ(store->kept_values("time ban", 2).size(), 2u);
    EXPECT_TRUE(store->kept_values("nothing of the kind", 100).empty());
    EXPECT_EQ(store->problem(), "");
}

// A file an earlier Tovi made has the history and none of the kept values: it
// opens with its rows, and gains a place for them.
TEST_F(HistoryFile, a_file_of_the_earlier_form_opens_with_its_rows_and_keeps_values_too) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file()).absolutePath()));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode=WAL;"
                               "CREATE TABLE history(id INTEGER PRIMARY KEY, time TEXT NOT NULL,"
                               " who BLOB NOT NULL, what BLOB NOT NULL, target BLOB NOT NULL,"
                               " outcome BLOB NOT NULL);"
                               "CREATE INDEX history_by_time ON history(time);"
                               "CREATE TABLE settings(name TEXT PRIMARY KEY, value);"
                               "INSERT INTO settings VALUES ('keep_days', 30);"
                               "INSERT INTO history(time, who, what, target, outcome) VALUES"
                               " ('2026-12-30 09:00:00', X'426F7373', X'62616E', X'4A6F65',"
                               " X'656A6563742073656E74');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    {
        auto store = open();
        EXPECT_EQ(store->problem(), "");
        EXPECT_EQ(store->keep_days(), 30);
        EXPECT_EQ(store->newest(10),
                  (std::vector<HistoryRow>{row("2026-12-30 09:00:00", "Boss", "Joe")}));
        EXPECT_TRUE(store->kept_values("time ban", 10).empty());
        store->keep_value({"time ban", "Joe", "4"});
    }
    EXPECT_EQ(open()->kept_values("time ban", 10),
              (std::vector<KeptValue>{{"time ban", "Joe", "4"}}));
}

TEST_F(HistoryFile, a_new_day_lets_the_oldest_days_go_while_the_program_runs) {
    QDate today(2026, 12, 30);
    SqliteHistoryStore store(file(), [&today] { return today; });
    store.set_keep_days(2);
    store.append(row("2026-12-29 10:00:00", "Boss", "first"));
    store.append(row("2026-12-30 10:00:00", "Boss", "second"));
    today = QDate(2026, 12, 31);
    store.append(row("2026-12-31 00:00:01", "Boss", "third"));
    EXPECT_EQ(targets(store.newest(10)), (std::vector<std::string>{"second", "third"}));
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir here;
        const QString f = here.filePath("history.sqlite");
        c.make(f);
        const QByteArray before = file_bytes(f);
        SqliteHistoryStore store(f);
        EXPECT_NE(store.problem().find(c.says), std::string::npos) << store.problem();
        store.append(row("2026-12-30 10:00:00", "Boss", "Joe"));
        EXPECT_TRUE(store.newest(10).empty());
        EXPECT_TRUE(store.search({}, 10).empty());
        EXPECT_EQ(store.count(), 0u);
        store.clear(0);
        store.keep_value({"time ban", "Joe", "3"});
        store.forget_value("time ban", "Joe");
        EXPECT_TRUE(store.kept_values("time ban", 10).empty());
        EXPECT_EQ(file_bytes(f), before) << "the file is the user's: it stays as it was";
    }
}

TEST_F(HistoryFile, a_folder_that_cannot_be_made_is_reported) {
    QFile blocker(dir.filePath("data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder would go
    blocker.close();
    auto store = open();
    EXPECT_NE(store->problem().find("cannot be opened or created"), std::string::npos)
        << store->problem();
}

TEST_F(HistoryFile, a_second_program_finds_the_file_in_use_and_the_first_goes_on_saving) {
    auto first = open();
    first->append(row("2026-12-30 10:00:00", "Boss", "Joe"));
    auto second = open();
    EXPECT_NE(second->problem().find("another Tovi is using"), std::string::npos)
        << second->problem();
    second->append(row("2026-12-30 10:00:01", "Boss", "lost"));
    first->append(row("2026-12-30 10:00:02", "Boss", "Ann"));
    EXPECT_EQ(first->problem(), "");
    EXPECT_EQ(targets(first->newest(10)), (std::vector<std::string>{"Joe", "Ann"}));
    second.reset();
    first.reset();
    EXPECT_EQ(targets(open()->newest(10)), (std::vector<std::string>{"Joe", "Ann"}));
}

TEST_F(HistoryFile, a_full_disk_is_reported_and_the_rows_saved_before_stay) {
    auto store = open();
    store->append(row("2026-12-30 10:00:00", "Boss", "Joe"));
    const std::size_t pages = 4;  // what the tables and the first row take, about
    store->set_page_limit(static_cast<int>(pages));
    const std::string long_name(1000, 'n');
    for (int i = 0; i < 100 && store->problem().empty(); ++i) {
        store->append(row("2026-12-30 10:00:01", "Boss", long_name));
    }
    EXPECT_EQ(store->problem(), "the disk is full");
    store.reset();
    auto again = open();
    EXPECT_EQ(again->problem(), "");
    const auto rows = again->newest(1000);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().target, "Joe");
}

TEST_F(HistoryFile, a_read_only_file_is_reported) {
    open()->append(row("2026-12-30 10:00:00", "Boss", "Joe"));
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile probe(file());
    if (probe.open(QIODevice::ReadWrite)) {
        GTEST_SKIP() << "this user may write a read-only file (an administrator)";
    }
    auto store = open();
    EXPECT_NE(store->problem().find("read-only"), std::string::npos) << store->problem();
}

TEST(HistoryFileName, is_in_the_users_data_folder) {
    EXPECT_EQ(
        SqliteHistoryStore::default_file(),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/history.sqlite");
}

// The flood a program killed in its middle was writing: a row a line on standard
// output once it is saved. Run by the test below as a program of its own.
TEST(HistoryFileFlood, writes_rows_until_killed) {
    const QString file = qEnvironmentVariable("TOVI_TEST_HISTORY_FLOOD");
    if (file.isEmpty()) GTEST_SKIP() << "run by the kill test only";
    SqliteHistoryStore store(file);
    SystemClock clock;
    ModerationHistory history(clock);
    history.set_store(&store);
    for (int i = 0; i < 1'000'000 && store.problem().empty(); ++i) {
        const std::string name = "Flooder " + std::to_string(i);
        const std::string what = "eject confirmed, ban no " + std::to_string(i + 1);
        history.moderated({.who = "", .what = what, .target = name, .outcome = "banned"});
        std::printf("%d\n", i + 1);
        std::fflush(stdout);
    }
}

// Each row is saved as it comes: a program killed in the middle of a flood loses
// at most the row it was writing, and the file opens cleanly afterwards.
TEST_F(HistoryFile, a_program_killed_in_a_flood_loses_at_most_the_row_it_was_writing) {
    QProcess flood;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TOVI_TEST_HISTORY_FLOOD", file());
    flood.setProcessEnvironment(environment);
    flood.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=HistoryFileFlood.writes_rows_until_killed"});
    QByteArray out;
    // The last whole number written: rows saved for certain.
    const auto saved_for_certain = [&out] {
        const QList<QByteArray> lines = out.left(out.lastIndexOf('\n')).split('\n');
        return lines.last().toLong();
    };
    ASSERT_TRUE(test::wait_until("a few thousand rows saved", [&] {
        out += flood.readAllStandardOutput();
        return saved_for_certain() >= 2000 || flood.state() == QProcess::NotRunning;
    }));
    flood.kill();  // SIGKILL: no chance to close the file
    ASSERT_TRUE(flood.waitForFinished(test::kSafetyNetMs));
    out += flood.readAllStandardOutput();
    const long saved = saved_for_certain();
    ASSERT_GE(saved, 2000) << "the flood ended before it was killed";

    auto store = open();
    ASSERT_EQ(store->problem(), "");
    const std::size_t kept = store->count();
    EXPECT_GE(kept, static_cast<std::size_t>(saved));
    EXPECT_LE(kept, static_cast<std::size_t>(saved) + 1);
    EXPECT_EQ(store->newest(1).front().target, "Flooder " + std::to_string(kept - 1));
    const auto first = store->search({"flooder 0", "", ""}, 10);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].what, "eject confirmed, ban no 1");
    store.reset();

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
