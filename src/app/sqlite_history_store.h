#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ports/history_store.h"

namespace tovi {

// The moderation history in a SQLite file, and beside it the values the program
// keeps between runs (the running time bans), a table of their own; kept by a
// thread of its own with a connection of its own: no statement runs on the core's thread, so a file
// of any size never holds the relay. The rows handed over are written in the order they came, a few
// at a time, each batch its own transaction in WAL mode: a program killed in the middle of a flood
// loses only the rows of its last moments, and the file opens cleanly afterwards. Long work (a
// search, a Clear, old days leaving) goes in short steps between the writes. Names and texts are
// stored as the bytes they are (BLOBs); the time as text. The file is held for
// this program alone while it runs: a second Tovi finds it in use and saves
// nothing.
//
// The file says what it is (PRAGMA application_id, user_version): a file of an
// earlier version is brought up to date one numbered step at a time, each step
// one transaction; a file of a newer Tovi, or one that is not a Tovi history at
// all, is left exactly as it was. It and its log are the user's alone (0600).
//
// A file that cannot be opened, is damaged, foreign, in use, read-only or on a
// full disk is never a reason to stop: the store says why in its state and does
// nothing more; the rows stay in the program's memory.
class SqliteHistoryStore : public HistoryStore {
public:
    // Today's date, asked on the store's thread.
    using Today = std::function<QDate()>;
    // Runs an answer on the core's thread as an event of its own; called on the
    // store's thread, so it must be safe to call from there.
    using Post = std::function<void(std::function<void()>)>;

    // What the files of this program say they are (PRAGMA user_version). Version 1
    // was written without saying so (user_version 0).
    static constexpr int kSchemaVersion = 2;
    static constexpr std::int32_t kApplicationId = 0x546F7669;  // "Tovi"

    // Creates the folder and the file when missing, on the store's thread.
    SqliteHistoryStore(const QString& file, Post post, Today today = &QDate::currentDate);
    // Writes every row handed over first; work still under way is given up
    // (a Clear asked for is finished at the next start).
    ~SqliteHistoryStore() override;
    SqliteHistoryStore(const SqliteHistoryStore&) = delete;
    SqliteHistoryStore& operator=(const SqliteHistoryStore&) = delete;

    void append(const HistoryRow& row) override;
    void newest(std::size_t limit, Then<std::vector<HistoryRow>> then) override;
    void search(const HistorySearch& search, std::size_t limit,
                Then<std::vector<HistoryRow>> then) override;
    void count(Then<std::size_t> then) override;
    void clear(std::size_t keep_newest) override;
    void cut(const HistoryBounds& bounds, Then<HistoryCut> then) override;
    void set_bounds(const HistoryBounds& bounds) override;
    const HistoryStoreState& state() const override { return state_; }
    void keep_value(const KeptValue& value) override;
    void forget_value(std::string_view kind, std::string_view name) override;
    void kept_values(std::string_view kind, std::size_t limit,
                     Then<std::vector<KeptValue>> then) override;

    // Rows written for good, as the store last said.
    std::uint64_t written() const { return written_; }
    // Whether everything asked so far is done, as the store last said.
    bool idle() const { return idle_; }

    // Bounds the file's size in pages of 4 KiB: past it every write fails as on
    // a full disk.
    void set_page_limit(int pages);
    // Holds the store's thread before its next piece of work, until released:
    // tests show with it that nothing the relay does waits for the file.
    void hold();
    void release();

    // The program's file: history.sqlite in the user's data folder.
    static QString default_file();

private:
    class Worker;
    struct Inbox;
    struct Report;
    struct Job;

    void take(const Report& report);
    void ask(Job job);

    std::shared_ptr<Inbox> inbox_;  // how the store's thread reaches this object
    std::unique_ptr<Worker> worker_;
    HistoryStoreState state_;
    std::uint64_t handed_ = 0;      // rows handed to the store's thread
    std::uint64_t asked_ = 0;       // rows and asks handed over
    std::uint64_t bounds_set_ = 0;  // set_bounds calls
    std::size_t searches_ = 0;      // asked and not yet answered
    std::uint64_t written_ = 0;
    bool idle_ = false;
};

}  // namespace tovi
