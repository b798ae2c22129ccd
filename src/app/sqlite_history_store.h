#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <string>

#include "ports/history_store.h"
#include "room/moderation_history.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_context;
struct sqlite3_value;

namespace tovi {

// The moderation history in a SQLite file, and beside it the values the program
// keeps between runs (the running time bans), a table of its own. Each row is its own transaction,
// in WAL mode, so a program killed in the middle of a flood loses at most the row it was writing,
// and the file opens cleanly afterwards. Names and texts are stored as the bytes they are (BLOBs);
// the time as text. The file is held for this program alone while it runs: a second Tovi finds it
// in use and saves nothing.
//
// A file that cannot be opened, is damaged, in use, read-only or on a full disk
// is never a reason to stop: the store says why in problem() and does nothing
// more; the rows stay in the program's memory.
class SqliteHistoryStore : public HistoryStore {
public:
    using Today = std::function<QDate()>;
    // Creates the folder and the file when missing.
    explicit SqliteHistoryStore(const QString& file, Today today = &QDate::currentDate);
    ~SqliteHistoryStore() override;
    SqliteHistoryStore(const SqliteHistoryStore&) = delete;
    SqliteHistoryStore& operator=(const SqliteHistoryStore&) = delete;

    void append(const HistoryRow& row) override;
    std::vector<HistoryRow> newest(std::size_t limit) override;
    std::vector<HistoryRow> search(const HistorySearch& search, std::size_t limit) override;
    std::size_t count() override;
    void clear(std::size_t keep_newest) override;
    int keep_days() const override { return keep_days_; }
    void set_keep_days(int days) override;
    std::string problem() const override { return problem_; }
    void keep_value(const KeptValue& value) override;
    void forget_value(std::string_view kind, std::string_view name) override;
    std::vector<KeptValue> kept_values(std::string_view kind, std::size_t limit) override;

    // Bounds the file's size in pages of 4 KiB: past it every write fails as on
    // a full disk.
    void set_page_limit(int pages);

    // The program's file: history.sqlite in the user's data folder.
    static QString default_file();

private:
    bool open();
    bool run(const char* sql);
    bool fail(int code);
    void remove_old_rows();
    static void name_holds(::sqlite3_context* context, int argc, ::sqlite3_value** argv);

    QString file_;
    Today today_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* keep_ = nullptr;    // a kept value, new or replaced
    sqlite3_stmt* forget_ = nullptr;  // a kept value removed
    std::string problem_;
    int keep_days_ = kDefaultKeepDays;
    std::string pruned_on_;                  // the day old rows last left
    const HistoryFilter* filter_ = nullptr;  // the search's, while it runs
};

}  // namespace tovi
