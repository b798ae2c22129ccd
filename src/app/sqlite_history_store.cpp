#include "app/sqlite_history_store.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <variant>

#include "app/platform/private_files.h"
#include "policy/limits.h"
#include "room/moderation_history.h"

namespace tovi {

namespace {

using std::chrono::steady_clock;

constexpr std::int64_t kMegabyte = 1024 * 1024;
// Rows written in one transaction: a flood is written at the disk's pace, and a
// program killed loses no more than these.
constexpr std::size_t kBatchRows = 1000;
// Each step of long work aims at this much of the store's thread, so that the
// rows that come meanwhile wait no longer.
constexpr auto kStepTime = std::chrono::milliseconds(8);
// The size bound is kept with this much room below it, so that rows do not go
// one batch at a time at the bound.
constexpr std::int64_t kRoomSixteenths = 1;

struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// A prepared statement in use: it is reset and its values unbound when this goes,
// so each statement is prepared once and used again.
class Query {
public:
    explicit Query(sqlite3_stmt* s) : s_(s) {}
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    ~Query() {
        if (!s_) return;
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    explicit operator bool() const { return s_ != nullptr; }

    Query& bind(int at, std::int64_t value) {
        if (s_) sqlite3_bind_int64(s_, at, value);
        return *this;
    }
    Query& text(int at, const std::string& value) {
        if (s_) {
            sqlite3_bind_text(s_, at, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
        }
        return *this;
    }
    Query& blob(int at, const std::string& value) {
        if (s_) {
            sqlite3_bind_blob(s_, at, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
        }
        return *this;
    }
    int step() { return s_ ? sqlite3_step(s_) : SQLITE_MISUSE; }

    std::int64_t integer(int at) const { return sqlite3_column_int64(s_, at); }
    int type(int at) const { return sqlite3_column_type(s_, at); }
    std::string bytes(int at) const {
        const void* data = sqlite3_column_blob(s_, at);
        const int n = sqlite3_column_bytes(s_, at);
        if (!data || n <= 0) return {};
        return std::string(static_cast<const char*>(data), static_cast<std::size_t>(n));
    }
    std::string text(int at) const {
        const unsigned char* data = sqlite3_column_text(s_, at);
        const int n = sqlite3_column_bytes(s_, at);
        if (!data || n <= 0) return {};
        return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(n));
    }
    // The cells of a row from column `first` on, in the order kCells selects them.
    HistoryRow row(int first) const {
        return {text(first), bytes(first + 1), bytes(first + 2), bytes(first + 3),
                bytes(first + 4)};
    }

private:
    sqlite3_stmt* s_;
};

// The cells of a row as every read selects them: cut in the query to what a kept
// row holds (policy/limits.h), so a cell another program made huge is never read whole.
#define TOVI_NAME_BOUND "96"
#define TOVI_TEXT_BOUND "264"
#define TOVI_TIME_BOUND "32"
#define TOVI_VALUE_BOUND "32"
static_assert(limits::kMaxSavedName == 96 && limits::kMaxSavedText == 264 &&
                  limits::kMaxSavedTime == 32 && limits::kMaxSavedValue == 32,
              "the cells read are cut to the saved bounds");

// Rows whose time is a time ("YYYY-MM-DD ...") and earlier than ?1: those a
// number of days lets go. A time that is no time (a number, a blob, other text)
// is never among them.
#define TOVI_OLDER_THAN_1                      \
    "time >= '0' AND time < ?1 AND time GLOB " \
    "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'"

// The connection and what went wrong with it, on the store's thread only.
class Db {
public:
    explicit Db(QString file) : file_(std::move(file)) {}
    ~Db() { close(); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    bool open() {
        const QByteArray name =
            QDir::toNativeSeparators(QFileInfo(file_).absoluteFilePath()).toUtf8();
        const int rc = sqlite3_open_v2(name.constData(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        return rc == SQLITE_OK || fail(rc);
    }
    void close() {
        statements_.clear();
        sqlite3_close(db_);  // the last rows are in the file already; this folds the log in
        db_ = nullptr;
    }
    sqlite3* handle() const { return db_; }
    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    std::string name() const { return QDir::toNativeSeparators(file_).toStdString(); }

    // Says why the file is not used, once; false, for a caller's return.
    bool refuse(std::string why) {
        if (problem_.empty()) problem_ = std::move(why);
        return false;
    }
    bool fail(int code) {
        switch (code & 0xFF) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                return refuse("another Tovi is using " + name());
            case SQLITE_READONLY:
            case SQLITE_PERM:
                return refuse(name() + " is read-only");
            case SQLITE_CANTOPEN:
                return refuse(name() + " cannot be opened or created");
            case SQLITE_FULL:
                return refuse("the disk is full");
            case SQLITE_CORRUPT:
            case SQLITE_NOTADB:
                return refuse(name() + " is damaged");
            default:
                return refuse(std::string(sqlite3_errstr(code)) + " in " + name());
        }
    }
    bool exec(const char* sql) {
        if (!ok()) return false;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK || fail(rc);
    }
    // The statement of this text, prepared the first time; an empty query, the
    // problem said, when it cannot be. The texts are constants: one entry each.
    Query query(const char* sql) {
        if (!ok()) return Query(nullptr);
        auto found = statements_.find(sql);
        if (found == statements_.end()) {
            sqlite3_stmt* raw = nullptr;
            const int rc =
                sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
            Statement made(raw);
            if (rc != SQLITE_OK) {
                fail(rc);
                return Query(nullptr);
            }
            found = statements_.emplace(sql, std::move(made)).first;
        }
        return Query(found->second.get());
    }
    // A query's one row, stepped: true when there is one; a fault is said.
    bool row(Query& q) {
        const int rc = q.step();
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail(rc);
        return false;
    }
    // A statement run to its end; whether it ran.
    bool done(Query& q) {
        const int rc = q.step();
        return rc == SQLITE_DONE || (rc != SQLITE_ROW && fail(rc));
    }
    // The one number a query answers; none, the fault said, when it answers none.
    std::optional<std::int64_t> number(const char* sql, std::int64_t a = 0, std::int64_t b = 0) {
        Query q = query(sql);
        q.bind(1, a).bind(2, b);
        if (!row(q)) return std::nullopt;
        return q.integer(0);
    }
    std::int64_t changes() const { return sqlite3_changes64(db_); }

private:
    QString file_;
    sqlite3* db_ = nullptr;
    std::string problem_;
    std::map<const char*, Statement> statements_;
};

std::string day_text(const QDate& day) { return day.toString(Qt::ISODate).toStdString(); }

// How much of the file a step of long work takes: more while steps are quick,
// less once they are slow, so each step stays near kStepTime whatever the rows.
class Pace {
public:
    explicit Pace(std::int64_t first) : span_(first) {}
    std::int64_t span() const { return span_; }
    void took(steady_clock::duration time) {
        if (time < kStepTime / 2) span_ = std::min<std::int64_t>(span_ * 2, 1 << 20);
        if (time > kStepTime * 2) span_ = std::max<std::int64_t>(span_ / 2, 64);
    }

private:
    std::int64_t span_;
};

enum class FileKind { empty, version1, ours, newer, foreign };

}  // namespace

// What the store's thread last said of itself.
struct SqliteHistoryStore::Report {
    bool ready = false;
    HistoryBounds bounds;
    std::uint64_t bounds_applied = 0;
    std::size_t rows = 0;
    std::uint64_t bytes = 0;
    std::size_t dropped = 0;
    std::size_t deleting = 0;
    std::string problem;
    std::uint64_t rows_taken = 0;   // rows taken off the queue, written or not
    std::uint64_t items_taken = 0;  // rows and asks
    std::uint64_t written = 0;
    bool idle = false;
    friend bool operator==(const Report&, const Report&) = default;
};

struct SqliteHistoryStore::Inbox {
    SqliteHistoryStore* owner = nullptr;  // on the core's thread only; none once it is gone
    std::mutex mutex;
    Report latest;        // under mutex
    bool posted = false;  // a report on its way: the next one only replaces it
};

namespace {

// What an ask gets back: rows, a count, a cut, kept values; nothing for a search
// replaced.
using Result = std::variant<std::monostate, std::vector<HistoryRow>, std::size_t, HistoryCut,
                            std::vector<KeptValue>>;

}  // namespace

struct SqliteHistoryStore::Job {
    enum class Kind { newest, search, count, clear, cut, bounds, page_limit, keep, forget, kept };
    Kind kind = Kind::count;
    std::size_t limit = 0;  // rows or values asked for, or rows kept by a Clear
    HistorySearch search;
    KeptValue value;               // kept, forgotten (its kind and name) or asked for (its kind)
    std::uint64_t generation = 0;  // of a search
    HistoryBounds bounds;
    int pages = 0;
    // Runs on the core's thread with the result.
    std::function<void(SqliteHistoryStore&, Result&)> done;
};

class SqliteHistoryStore::Worker {
public:
    Worker(const QString& file, Post post, Today today, std::shared_ptr<Inbox> inbox)
        : db_(file),
          file_(file),
          post_(std::move(post)),
          today_(std::move(today)),
          inbox_(std::move(inbox)),
          thread_([this] { run(); }) {}

    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            held_ = false;
        }
        stopping_ = true;
        wake_.notify_all();
        thread_.join();
    }

    // On the core's thread. False when the queue is full.
    bool put(HistoryRow row) {
        const std::size_t size = row_bytes(row);
        {
            std::lock_guard lock(mutex_);
            if (queued_bytes_ + size > limits::kMaxUnwrittenHistoryBytes) return false;
            queued_bytes_ += size;
            queue_.emplace_back(std::move(row));
        }
        wake_.notify_one();
        return true;
    }
    void put(Job job) {
        {
            std::lock_guard lock(mutex_);
            queue_.emplace_back(std::move(job));
        }
        wake_.notify_one();
    }
    void hold() {
        std::unique_lock lock(mutex_);
        held_ = true;
        wake_.notify_one();
        parked_.wait(lock, [this] { return parked_now_; });
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        wake_.notify_one();
    }

    // A search asked for: its number; an older one still under way is given up.
    std::uint64_t new_search() { return ++newest_search_; }

private:
    using Item = std::variant<HistoryRow, Job>;

    static std::size_t row_bytes(const HistoryRow& r) {
        return sizeof(HistoryRow) + r.time.size() + r.who.size() + r.what.size() + r.target.size() +
               r.outcome.size();
    }

    // --- the thread's loop ---------------------------------------------------------------------

    void run() {
        open();
        // A file refused or at fault is let go of at once, as it was.
        if (!db_.ok()) db_.close();
        report();
        for (;;) {
            std::vector<HistoryRow> batch;
            std::optional<Job> job;
            {
                std::unique_lock lock(mutex_);
                for (;;) {
                    if (stop_) break;
                    if (held_) {
                        parked_now_ = true;
                        parked_.notify_all();
                        wake_.wait(lock);
                        parked_now_ = false;
                        continue;
                    }
                    if (!queue_.empty() || has_work()) break;
                    wake_.wait(lock);
                }
                if (stop_) break;
                take(batch, job);
            }
            if (!batch.empty()) write(batch);
            if (job) begin(std::move(*job));
            if (active_) step_active();
            maintain();
            report();
        }
        finish_at_stop();
    }

    // A read of the file whose answer may hold rows that came after it was asked
    // (a search, a count of what new bounds would cut): the rows behind it need
    // not wait for it. The newest rows, read at the start, are those before.
    static bool reads(const Job& job) {
        return job.kind == Job::Kind::search || job.kind == Job::Kind::cut;
    }

    // Under the lock: the rows at the queue's front and those behind reads that
    // wait to start, and the ask at the front once it may start. A read waits for
    // the one under way, and for the rows that the bounds let go (it sees the file
    // as the bounds leave it); every other ask is done at once, in its order.
    void take(std::vector<HistoryRow>& batch, std::optional<Job>& job) {
        for (auto at = queue_.begin(); at != queue_.end() && batch.size() < kBatchRows;) {
            if (auto* row = std::get_if<HistoryRow>(&*at)) {
                queued_bytes_ -= row_bytes(*row);
                batch.push_back(std::move(*row));
                at = queue_.erase(at);
                ++items_taken_;
                continue;
            }
            if (!reads(std::get<Job>(*at))) break;
            ++at;
        }
        if (queue_.empty() || !std::holds_alternative<Job>(queue_.front())) return;
        const Job& front = std::get<Job>(queue_.front());
        const bool scans = reads(front) || front.kind == Job::Kind::newest;
        if (scans && (active_ || deleting_first())) return;
        job = std::move(std::get<Job>(queue_.front()));
        queue_.pop_front();
        ++items_taken_;
    }

    bool deleting_first() const { return (asked_ || settling_) && (prune_due_ || fit_due_); }

    bool has_work() const {
        return active_ ||
               (db_.ok() && ready_ && (floor_ > 0 || prune_due_ || fit_due_ || vacuum_due_));
    }

    // The program is closing: every row handed over is written, a Clear asked for
    // is recorded to be finished at the next start, and new bounds are kept;
    // what else was asked has no one left to answer.
    void finish_at_stop() {
        std::deque<Item> rest;
        {
            std::lock_guard lock(mutex_);
            rest.swap(queue_);
        }
        scan_.reset();
        active_ = false;
        std::vector<HistoryRow> batch;
        for (Item& item : rest) {
            if (auto* row = std::get_if<HistoryRow>(&item)) {
                batch.push_back(std::move(*row));
                if (batch.size() == kBatchRows) write(std::exchange(batch, {}));
                continue;
            }
            if (!batch.empty()) write(std::exchange(batch, {}));
            Job& job = std::get<Job>(item);
            if (job.kind == Job::Kind::clear) start_clear(job.limit);
            if (job.kind == Job::Kind::bounds) apply_bounds(job.bounds);
            if (job.kind == Job::Kind::keep || job.kind == Job::Kind::forget) begin(std::move(job));
        }
        if (!batch.empty()) write(batch);
        db_.close();
    }

    // The progress handler's question: a read that may stop does, once the
    // program closes.
    static int interrupted(void* self) {
        auto* worker = static_cast<Worker*>(self);
        return worker->interruptible_ && worker->stopping_.load() ? 1 : 0;
    }

    // --- opening -------------------------------------------------------------------------------

    void open() {
        const QFileInfo info(file_);
        // The folder and the file are made for the user alone before SQLite opens
        // the file: its log then takes the file's mode.
        if (!native::make_private_folder(info.absolutePath()) ||
            !native::make_private_file(info.absoluteFilePath())) {
            db_.fail(SQLITE_CANTOPEN);
            return;
        }
        if (!db_.open()) return;
        sqlite3* db = db_.handle();
        sqlite3_extended_result_codes(db, 1);
        // A file someone else made cannot run code of its own through ours.
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_progress_handler(db, 1000, &Worker::interrupted, this);
        if (sqlite3_db_readonly(db, "main") == 1) {
            db_.fail(SQLITE_READONLY);
            return;
        }
        // Never wait for a lock: a file in use is reported at once.
        sqlite3_busy_timeout(db, 0);
        // The file is ours alone while we run: taken by the first read below, held
        // until the program ends (the system lets go of it when a process dies).
        if (!db_.exec("PRAGMA locking_mode=EXCLUSIVE")) return;
        // What the file is, read before anything in it may change.
        const std::optional<FileKind> kind = classify();
        if (!kind) return;
        if (*kind == FileKind::newer) {
            db_.refuse(db_.name() + " was made by a newer Tovi");
            return;
        }
        if (*kind == FileKind::foreign) {
            db_.refuse(db_.name() + " is not a Tovi history");
            return;
        }
        // A new file gives back the room of deleted rows when asked to.
        if (*kind == FileKind::empty && !db_.exec("PRAGMA auto_vacuum=INCREMENTAL")) return;
        {
            Query journal = db_.query("PRAGMA journal_mode=WAL");
            if (!db_.row(journal)) return;
            if (journal.text(0) != "wal") {
                db_.fail(SQLITE_CANTOPEN);
                return;
            }
        }
        // A committed row survives the program's end at once; the disk's own flush
        // comes at the log's checkpoints, not for every batch of a flood. The log
        // is cut back after each checkpoint, so it never holds more than a few MB.
        if (!db_.exec("PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=4194304")) return;
        if (*kind != FileKind::empty) {
            interruptible_ = true;
            Query check = db_.query("PRAGMA quick_check");
            const bool checked = db_.row(check);
            interruptible_ = false;
            if (!checked) return;
            if (check.text(0) != "ok") {
                db_.fail(SQLITE_CORRUPT);
                return;
            }
        }
        const int version = *kind == FileKind::empty      ? 0
                            : *kind == FileKind::version1 ? 1
                                                          : kSchemaVersion;
        if (!upgrade(version)) return;
        native::keep_private(info.absoluteFilePath());
        native::keep_private(info.absoluteFilePath() + "-wal");
        if (!read_settings()) return;
        interruptible_ = true;
        const std::optional<std::int64_t> live =
            db_.number("SELECT count(*) FROM history WHERE id > ?1", floor_);
        const std::optional<std::int64_t> cleared =
            floor_ > 0 ? db_.number("SELECT count(*) FROM history WHERE id <= ?1", floor_)
                       : std::optional<std::int64_t>(0);
        interruptible_ = false;
        if (!live || !cleared) return;
        rows_ = *live;
        clear_left_ = static_cast<std::size_t>(*cleared);
        const std::optional<std::int64_t> vacuum = db_.number("PRAGMA auto_vacuum");
        if (!vacuum) return;
        incremental_ = *vacuum == 2;
        const int rc =
            sqlite3_create_function_v2(db, "name_holds", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, this,
                                       &Worker::name_holds, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            db_.fail(rc);
            return;
        }
        pruned_on_ = day_text(today_());
        ready_ = true;
        // What the bounds let go since the last run goes now, as the days do.
        prune_due_ = true;
        fit_due_ = true;
        settling_ = true;
    }

    // What the file is: empty, a history of this program (of the first version,
    // which said nothing of itself, or of the current one), a newer Tovi's, or
    // something else; none when it cannot be read (the fault said).
    std::optional<FileKind> classify() {
        const std::optional<std::int64_t> version = db_.number("PRAGMA user_version");
        if (!version) return std::nullopt;
        const std::optional<std::int64_t> application = db_.number("PRAGMA application_id");
        if (!application) return std::nullopt;
        std::set<std::string> objects;
        {
            Query q = db_.query("SELECT type || ' ' || name FROM sqlite_schema");
            while (db_.row(q)) objects.insert(q.text(0));
            if (!db_.ok()) return std::nullopt;
        }
        if (*application != 0 && *application != kApplicationId) return FileKind::foreign;
        if (*version > kSchemaVersion) {
            return *application == kApplicationId || objects.contains("table history")
                       ? FileKind::newer
                       : FileKind::foreign;
        }
        if (objects.empty()) {
            return *version == 0 && *application == 0 ? FileKind::empty : FileKind::foreign;
        }
        // The kept values' table came late in the first version: its files may lack it.
        std::set<std::string> ours = {"table history", "index history_by_time", "table settings",
                                      "index sqlite_autoindex_settings_1"};
        const bool kept = objects.contains("table kept");
        if (kept || *version >= 2) {
            ours.insert({"table kept", "index sqlite_autoindex_kept_1"});
        }
        if (objects != ours || !has_our_columns(kept)) return FileKind::foreign;
        if (*version == 0 && *application == 0) return FileKind::version1;
        if (*version == kSchemaVersion && *application == kApplicationId) return FileKind::ours;
        return FileKind::foreign;
    }

    bool has_our_columns(bool kept) {
        struct Column {
            const char* name;
            const char* type;
            int key;
        };
        const auto matches = [this](const char* sql, std::initializer_list<Column> columns) {
            Query q = db_.query(sql);
            auto expected = columns.begin();
            while (db_.row(q)) {
                if (expected == columns.end() || q.text(1) != expected->name ||
                    q.text(2) != expected->type || q.integer(5) != expected->key) {
                    return false;
                }
                ++expected;
            }
            return db_.ok() && expected == columns.end();
        };
        return matches("PRAGMA table_info(history)", {{"id", "INTEGER", 1},
                                                      {"time", "TEXT", 0},
                                                      {"who", "BLOB", 0},
                                                      {"what", "BLOB", 0},
                                                      {"target", "BLOB", 0},
                                                      {"outcome", "BLOB", 0}}) &&
               matches("PRAGMA table_info(settings)", {{"name", "TEXT", 1}, {"value", "", 0}}) &&
               (!kept || matches("PRAGMA table_info(kept)",
                                 {{"kind", "TEXT", 1}, {"name", "BLOB", 2}, {"value", "BLOB", 0}}));
    }

    // The numbered steps that bring a file of each earlier version to the next,
    // each in one transaction with the version it leaves the file at: a step
    // that fails leaves the file at the version before it.
    bool upgrade(int version) {
        struct Step {
            int to;
            bool (Worker::*make)();
        };
        static constexpr Step kSteps[] = {
            {1, &Worker::make_version_1},
            {2, &Worker::make_version_2},
        };
        for (const Step& step : kSteps) {
            if (step.to <= version) continue;
            // The first version said nothing of itself.
            const std::string stamp =
                step.to == 1 ? std::string()
                             : "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version=" + std::to_string(step.to);
            if (!db_.exec("BEGIN IMMEDIATE")) return false;
            if (!(this->*step.make)() || !db_.exec(stamp.c_str()) || !db_.exec("COMMIT")) {
                sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
                return false;
            }
        }
        return true;
    }

    bool make_version_1() {
        return db_.exec(
            "CREATE TABLE history(id INTEGER PRIMARY KEY, time TEXT NOT NULL,"
            " who BLOB NOT NULL, what BLOB NOT NULL, target BLOB NOT NULL,"
            " outcome BLOB NOT NULL);"
            "CREATE INDEX history_by_time ON history(time);"
            "CREATE TABLE settings(name TEXT PRIMARY KEY, value)");
    }

    // A bound on the file's size, and the values kept between runs. A file already
    // past the default size keeps all it holds: its bound starts at its size, for
    // the operator to lower.
    bool make_version_2() {
        if (!db_.exec("CREATE TABLE IF NOT EXISTS kept(kind TEXT NOT NULL, name BLOB NOT NULL,"
                      " value BLOB NOT NULL, PRIMARY KEY(kind, name))")) {
            return false;
        }
        const std::int64_t used = used_bytes();
        if (!db_.ok()) return false;
        const std::int64_t mb = std::max<std::int64_t>(HistoryBounds::kDefaultLimitMb,
                                                       (used + kMegabyte - 1) / kMegabyte);
        Query q = db_.query("INSERT OR IGNORE INTO settings(name, value) VALUES ('limit_mb', ?1)");
        q.bind(1, std::min<std::int64_t>(mb, HistoryBounds::kMaxLimitMb));
        return db_.done(q);
    }

    // The settings the file holds, each checked: one out of its range, or of
    // another type, is read as the default.
    bool read_settings() {
        Query q = db_.query(
            "SELECT name, value FROM settings WHERE typeof(value) = 'integer'"
            " AND name IN ('keep_days', 'limit_mb', 'clear_through')");
        while (db_.row(q)) {
            const std::string name = q.text(0);
            const std::int64_t value = q.integer(1);
            if (name == "keep_days" && valid_keep_days(value))
                bounds_.keep_days = static_cast<int>(value);
            if (name == "limit_mb" && valid_limit_mb(value))
                bounds_.limit_mb = static_cast<int>(value);
            if (name == "clear_through" && value > 0) floor_ = value;
        }
        return db_.ok();
    }

    // --- the rows ------------------------------------------------------------------------------

    void write(const std::vector<HistoryRow>& batch) {
        rows_taken_ += batch.size();
        if (!db_.ok() || !ready_) return;
        std::int64_t size = 0;
        for (const HistoryRow& row : batch) {
            size += static_cast<std::int64_t>(row_bytes(row));
            // The first row of a new day lets the rows of the oldest day go.
            if (row.time.compare(0, 10, pruned_on_) != 0) {
                pruned_on_ = day_text(today_());
                prune_due_ = true;
            }
        }
        if (!db_.exec("BEGIN IMMEDIATE")) return;
        bool written = make_room(size);
        for (const HistoryRow& row : batch) {
            if (!written) break;
            Query insert = db_.query(
                "INSERT INTO history(time, who, what, target, outcome) VALUES (?, ?, ?, ?, ?)");
            insert.text(1, row.time).blob(2, row.who).blob(3, row.what);
            insert.blob(4, row.target).blob(5, row.outcome);
            written = db_.done(insert);
        }
        if (!written || !db_.exec("COMMIT")) {
            sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            return;
        }
        rows_ += static_cast<std::int64_t>(batch.size());
        written_ += batch.size();
    }

    std::int64_t used_bytes() {
        const std::optional<std::int64_t> pages = db_.number("PRAGMA page_count");
        const std::optional<std::int64_t> free = db_.number("PRAGMA freelist_count");
        const std::optional<std::int64_t> size = db_.number("PRAGMA page_size");
        if (!pages || !free || !size) return 0;
        return (*pages - *free) * *size;
    }

    std::int64_t limit_bytes() const {
        return static_cast<std::int64_t>(bounds_.limit_mb) * kMegabyte;
    }

    // How many of the oldest rows leave for the file to hold `more` bytes under
    // its bound, with some room to spare; none while it holds them already.
    std::int64_t rows_over(std::int64_t more, std::int64_t limit) {
        const std::int64_t used = used_bytes();
        if (used + more <= limit || rows_ <= 0) return 0;
        const std::int64_t target =
            std::max<std::int64_t>(0, limit - limit * kRoomSixteenths / 16 - more);
        const std::int64_t per_row = std::max<std::int64_t>(1, used / rows_);
        return std::min(rows_, (used - target + per_row - 1) / per_row);
    }

    // Before a batch: the oldest rows go until it fits under the size bound
    // (a Clear under way is freeing the oldest rows already).
    bool make_room(std::int64_t size) {
        if (floor_ > 0) return true;
        for (int round = 0; round < 8 && db_.ok(); ++round) {
            const std::int64_t over = rows_over(size * 2, limit_bytes());
            if (over == 0) break;
            const std::int64_t gone = delete_oldest(over);
            dropped_ += static_cast<std::size_t>(gone);
            if (gone == 0) break;
        }
        return db_.ok();
    }

    std::int64_t delete_oldest(std::int64_t n) {
        Query q = db_.query(
            "DELETE FROM history WHERE id IN (SELECT id FROM history ORDER BY id LIMIT ?1)");
        q.bind(1, n);
        if (!db_.done(q)) return 0;
        const std::int64_t gone = db_.changes();
        rows_ -= gone;
        return gone;
    }

    // --- asks ----------------------------------------------------------------------------------

    void answer(Job& job, Result result) {
        post_([inbox = inbox_, done = std::move(job.done), result = std::move(result)]() mutable {
            if (inbox->owner && done) done(*inbox->owner, result);
        });
    }

    void begin(Job job) {
        switch (job.kind) {
            case Job::Kind::newest:
            case Job::Kind::search:
                start_scan(std::move(job));
                return;
            case Job::Kind::count: {
                // As the file will be once the bounds just set have let their rows go.
                const std::int64_t kept = rows_ - static_cast<std::int64_t>(bounds_left_);
                return answer(
                    job, static_cast<std::size_t>(db_.ok() ? std::max<std::int64_t>(0, kept) : 0));
            }
            case Job::Kind::clear:
                start_clear(job.limit);
                return;
            case Job::Kind::cut:
                return answer(job, cut(job.bounds));
            case Job::Kind::bounds:
                apply_bounds(job.bounds);
                return;
            case Job::Kind::page_limit: {
                const std::string sql = "PRAGMA max_page_count=" + std::to_string(job.pages);
                db_.exec(sql.c_str());
                return;
            }
            case Job::Kind::keep:
            case Job::Kind::forget:
                return keep(job);
            case Job::Kind::kept:
                return answer(job, kept_values(job.value.kind, job.limit));
        }
    }

    // A value kept, or forgotten: its own transaction, in its order with the rows.
    void keep(const Job& job) {
        if (!db_.ok() || !ready_) return;
        if (job.kind == Job::Kind::forget) {
            Query q = db_.query("DELETE FROM kept WHERE kind = ?1 AND name = ?2");
            q.text(1, job.value.kind).blob(2, job.value.name);
            db_.done(q);
            return;
        }
        Query q = db_.query("INSERT OR REPLACE INTO kept(kind, name, value) VALUES (?1, ?2, ?3)");
        q.text(1, job.value.kind).blob(2, job.value.name).blob(3, job.value.value);
        db_.done(q);
    }

    std::vector<KeptValue> kept_values(const std::string& kind, std::size_t limit) {
        std::vector<KeptValue> values;
        if (!db_.ok() || !ready_) return values;
        Query q = db_.query("SELECT substr(name, 1, " TOVI_NAME_BOUND
                            "), substr(value, 1, " TOVI_VALUE_BOUND
                            ") FROM kept WHERE kind = ?1 LIMIT ?2");
        q.text(1, kind).bind(2, static_cast<std::int64_t>(limit));
        while (db_.row(q)) values.push_back({kind, q.bytes(0), q.bytes(1)});
        return values;
    }

    // A search, or the newest rows: the file read newest first, a span of row
    // numbers a step, until enough rows are found or none is left.
    void start_scan(Job job) {
        const bool newest = job.kind == Job::Kind::newest;
        std::optional<std::int64_t> top, bottom;
        if (db_.ok() && ready_) {
            top = db_.number("SELECT coalesce(max(id), 0) FROM history");
            bottom = db_.number("SELECT coalesce(min(id), 0) FROM history WHERE id > ?1", floor_);
        }
        // A bound that is no day would compare as text with the times: it finds nothing.
        bool days_ok = true;
        for (const std::string* day : {&job.search.from, &job.search.to}) {
            if (!day->empty() && !is_day(*day)) days_ok = false;
        }
        if (!top || !bottom || !days_ok || *top == 0) {
            return answer(job, std::vector<HistoryRow>());
        }
        HistoryFilter filter(newest ? std::string() : job.search.text);
        scan_.emplace(
            Scan{std::move(job), *top, std::max(*bottom, floor_ + 1), {}, std::move(filter)});
        active_ = true;
    }

    void step_active() {
        Scan& scan = *scan_;
        Job& job = scan.job;
        const auto end = [&](Result result) {
            answer(job, std::move(result));
            scan_.reset();
            active_ = false;
        };
        if (job.kind == Job::Kind::search && job.generation < newest_search_.load()) {
            return end(std::monostate());
        }
        const auto started = steady_clock::now();
        const std::int64_t low = std::max(scan.bottom, scan.top - pace_.span() + 1);
        const bool every_day = job.search.from.empty() && job.search.to.empty();
        Query q = db_.query(
            "SELECT id, substr(time, 1, " TOVI_TIME_BOUND "), substr(who, 1, " TOVI_NAME_BOUND
            "), substr(what, 1, " TOVI_TEXT_BOUND "), substr(target, 1, " TOVI_NAME_BOUND
            "), substr(outcome, 1, " TOVI_TEXT_BOUND
            ") FROM history WHERE id BETWEEN ?1 AND ?2"
            " AND (?3 OR (time >= ?4 AND time < ?5))"
            " AND (?6 OR name_holds(substr(who, 1, " TOVI_NAME_BOUND
            "), substr(target, 1, " TOVI_NAME_BOUND "))) ORDER BY id DESC LIMIT ?7");
        // A time "YYYY-MM-DD HH:MM:SS" is below the day's text with "~" after it.
        q.bind(1, low).bind(2, scan.top).bind(3, every_day ? 1 : 0);
        q.text(4, job.search.from).text(5, job.search.to.empty() ? "~" : job.search.to + "~");
        q.bind(6, scan.filter.keeps_all() ? 1 : 0);
        q.bind(7, static_cast<std::int64_t>(job.limit - scan.rows.size()));
        filter_ = &scan.filter;
        interruptible_ = true;
        int rc;
        while ((rc = q.step()) == SQLITE_ROW) scan.rows.push_back(q.row(1));
        interruptible_ = false;
        filter_ = nullptr;
        pace_.took(steady_clock::now() - started);
        if (rc != SQLITE_DONE) {
            db_.fail(rc);
            return end(std::vector<HistoryRow>());
        }
        scan.top = low - 1;
        if (scan.rows.size() < job.limit && scan.top >= scan.bottom) return;
        if (job.kind == Job::Kind::newest) std::reverse(scan.rows.begin(), scan.rows.end());
        end(std::move(scan.rows));
    }

    static void name_holds(sqlite3_context* context, int, sqlite3_value** argv) {
        auto* self = static_cast<Worker*>(sqlite3_user_data(context));
        const auto bytes = [](sqlite3_value* v) {
            const void* data = sqlite3_value_blob(v);
            const int n = sqlite3_value_bytes(v);
            return data && n > 0 ? std::string_view(static_cast<const char*>(data),
                                                    static_cast<std::size_t>(n))
                                 : std::string_view();
        };
        const bool holds = self->filter_ && self->filter_->keeps(bytes(argv[0]), bytes(argv[1]));
        sqlite3_result_int(context, holds ? 1 : 0);
    }

    // Every row but the newest `keep` goes: at once for every read (they are at
    // or below the floor), from the file in steps; the floor is kept in the file,
    // so a program closed meanwhile finishes the deleting at its next start.
    void start_clear(std::size_t keep) {
        if (!db_.ok() || !ready_) return;
        Query last =
            db_.query("SELECT id FROM history WHERE id > ?1 ORDER BY id DESC LIMIT 1 OFFSET ?2");
        last.bind(1, floor_).bind(2, static_cast<std::int64_t>(keep));
        if (!db_.row(last)) return;
        const std::int64_t through = last.integer(0);
        if (!put_setting("clear_through", through)) return;
        const std::int64_t going = rows_ - static_cast<std::int64_t>(keep);
        floor_ = through;
        rows_ -= going;
        clear_left_ += static_cast<std::size_t>(going);
    }

    bool put_setting(const std::string& name, std::int64_t value) {
        Query q = db_.query("INSERT OR REPLACE INTO settings(name, value) VALUES (?1, ?2)");
        q.text(1, name).bind(2, value);
        return db_.done(q);
    }

    HistoryCut cut(const HistoryBounds& to) {
        HistoryCut cut;
        if (!db_.ok() || !ready_) return cut;
        const QDate today = today_();
        if (to.keep_days < bounds_.keep_days) {
            const std::string first_kept = day_text(today.addDays(1 - to.keep_days));
            Query q =
                db_.query("SELECT count(*) FROM history WHERE " TOVI_OLDER_THAN_1 " AND id > ?2");
            q.text(1, first_kept).bind(2, floor_);
            if (db_.row(q)) cut = {static_cast<std::size_t>(q.integer(0)), to.keep_days};
        }
        if (to.limit_mb < bounds_.limit_mb) {
            const std::int64_t over =
                rows_over(0, static_cast<std::int64_t>(to.limit_mb) * kMegabyte);
            if (over > 0 && static_cast<std::size_t>(over) > cut.rows) {
                Query q = db_.query(
                    "SELECT time FROM history WHERE id > ?1 ORDER BY id LIMIT 1 OFFSET ?2");
                q.bind(1, floor_).bind(2, over - 1);
                int days = 0;
                if (db_.row(q)) {
                    const QDate day = QDate::fromString(
                        QString::fromStdString(q.text(0).substr(0, 10)), Qt::ISODate);
                    if (day.isValid())
                        days = static_cast<int>(std::max<qint64>(0, day.daysTo(today)));
                }
                cut = {static_cast<std::size_t>(over), days};
            }
        }
        return cut;
    }

    // New bounds, kept in the file; rows beyond them go in steps, those the
    // operator was asked about shown as being deleted.
    void apply_bounds(const HistoryBounds& to) {
        ++bounds_applied_;
        if (!db_.ok() || !ready_) return;
        const HistoryCut going = cut(to);
        if (!db_.exec("BEGIN IMMEDIATE")) return;
        const bool kept = put_setting("keep_days", to.keep_days) &&
                          put_setting("limit_mb", to.limit_mb) && db_.exec("COMMIT");
        if (!kept) {
            sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            return;
        }
        const bool lower = to.keep_days < bounds_.keep_days || to.limit_mb < bounds_.limit_mb;
        bounds_ = to;
        if (!lower) return;
        prune_due_ = fit_due_ = true;
        asked_ = true;
        bounds_left_ += going.rows;
    }

    // --- work of its own, a step at a time -----------------------------------------------------

    void maintain() {
        if (!db_.ok() || !ready_) {
            prune_due_ = fit_due_ = vacuum_due_ = false;
            return;
        }
        if (floor_ > 0) return step_clear();
        if (prune_due_) return step_prune();
        if (fit_due_) return step_fit();
        if (vacuum_due_) return step_vacuum();
        asked_ = settling_ = false;
        bounds_left_ = 0;
    }

    // What a deleting step took, counted off what is left of the deletion it is
    // part of (none: one nobody was asked about).
    std::int64_t deleted(Query& q, steady_clock::time_point started, std::size_t* left) {
        if (!db_.done(q)) return 0;
        delete_pace_.took(steady_clock::now() - started);
        const std::int64_t gone = db_.changes();
        if (left) *left -= std::min<std::size_t>(*left, static_cast<std::size_t>(gone));
        return gone;
    }

    void step_clear() {
        const auto started = steady_clock::now();
        const std::int64_t span = delete_pace_.span();
        Query q = db_.query(
            "DELETE FROM history WHERE id IN (SELECT id FROM history WHERE id <= ?1 ORDER BY id"
            " LIMIT ?2)");
        q.bind(1, floor_).bind(2, span);
        if (deleted(q, started, &clear_left_) >= span || !db_.ok()) return;
        db_.exec("DELETE FROM settings WHERE name = 'clear_through'");
        floor_ = 0;
        clear_left_ = 0;
        vacuum_due_ = true;
    }

    void step_prune() {
        const auto started = steady_clock::now();
        const std::int64_t span = delete_pace_.span();
        const std::string first_kept = day_text(today_().addDays(1 - bounds_.keep_days));
        Query q = db_.query(
            "DELETE FROM history WHERE id IN (SELECT id FROM history WHERE " TOVI_OLDER_THAN_1
            " LIMIT ?2)");
        q.text(1, first_kept).bind(2, span);
        const std::int64_t gone = deleted(q, started, asked_ ? &bounds_left_ : nullptr);
        rows_ -= gone;
        if (gone >= span || !db_.ok()) return;
        prune_due_ = false;
        vacuum_due_ = vacuum_due_ || asked_;
    }

    void step_fit() {
        const std::int64_t over = rows_over(0, limit_bytes());
        if (over == 0) {
            fit_due_ = false;
            vacuum_due_ = vacuum_due_ || asked_;
            return;
        }
        const auto started = steady_clock::now();
        Query q = db_.query(
            "DELETE FROM history WHERE id IN (SELECT id FROM history ORDER BY id LIMIT ?1)");
        q.bind(1, std::min(over, delete_pace_.span()));
        const std::int64_t gone = deleted(q, started, asked_ ? &bounds_left_ : nullptr);
        rows_ -= gone;
        if (!asked_) dropped_ += static_cast<std::size_t>(gone);
        if (gone == 0) fit_due_ = false;
    }

    // The room of deleted rows given back to the disk, a few hundred pages a step
    // (a file of the first version keeps it for the rows to come).
    void step_vacuum() {
        const std::optional<std::int64_t> free = db_.number("PRAGMA freelist_count");
        if (!incremental_ || !free || *free <= 16) {
            vacuum_due_ = false;
            return;
        }
        db_.exec("PRAGMA incremental_vacuum(256)");
    }

    // --- what the core hears -------------------------------------------------------------------

    void report() {
        Report r;
        r.ready = ready_;
        r.bounds = bounds_;
        r.bounds_applied = bounds_applied_;
        r.rows = static_cast<std::size_t>(std::max<std::int64_t>(0, rows_));
        r.bytes = db_.ok() && ready_ ? static_cast<std::uint64_t>(used_bytes()) : 0;
        r.dropped = dropped_;
        r.deleting = clear_left_ + bounds_left_;
        r.problem = db_.problem();
        r.rows_taken = rows_taken_;
        r.written = written_;
        {
            std::lock_guard lock(mutex_);
            r.items_taken = items_taken_;
            r.idle = queue_.empty() && !has_work();
        }
        std::lock_guard lock(inbox_->mutex);
        if (r == inbox_->latest && !first_report_) return;
        first_report_ = false;
        inbox_->latest = std::move(r);
        if (inbox_->posted) return;
        inbox_->posted = true;
        post_([inbox = inbox_] {
            Report latest;
            {
                std::lock_guard lock(inbox->mutex);
                latest = inbox->latest;
                inbox->posted = false;
            }
            if (inbox->owner) inbox->owner->take(latest);
        });
    }

    struct Scan {
        Job job;
        std::int64_t top;     // the next span ends here
        std::int64_t bottom;  // and none goes below this
        std::vector<HistoryRow> rows;
        HistoryFilter filter;
    };

    // The store's thread's own; touched by no other.
    Db db_;
    QString file_;
    Post post_;
    Today today_;
    std::shared_ptr<Inbox> inbox_;
    bool ready_ = false;
    bool first_report_ = true;
    HistoryBounds bounds_;
    std::uint64_t bounds_applied_ = 0;
    std::int64_t rows_ = 0;  // in the file, above the floor
    std::uint64_t rows_taken_ = 0;
    std::uint64_t written_ = 0;
    std::size_t dropped_ = 0;
    std::size_t clear_left_ = 0;   // cleared rows still in the file
    std::size_t bounds_left_ = 0;  // rows new bounds let go, not yet gone
    bool asked_ = false;           // the deleting under way was asked for
    bool settling_ = false;        // what the bounds let go while the program was closed
    std::int64_t floor_ = 0;       // rows at or below it are cleared, and being deleted
    std::string pruned_on_;        // the day old rows last left
    bool prune_due_ = false;
    bool fit_due_ = false;
    bool vacuum_due_ = false;
    bool incremental_ = false;  // the file can give deleted rows' room back
    bool interruptible_ = false;
    bool active_ = false;
    std::optional<Scan> scan_;
    Pace pace_{20'000};
    Pace delete_pace_{2'000};
    const HistoryFilter* filter_ = nullptr;  // the search's, while a step of it runs

    // Shared with the core's thread, under the lock.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable parked_;
    std::deque<Item> queue_;
    std::size_t queued_bytes_ = 0;
    std::uint64_t items_taken_ = 0;
    bool stop_ = false;
    bool held_ = false;
    bool parked_now_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> newest_search_{0};

    std::thread thread_;  // last: it starts once the rest is made
};

QString SqliteHistoryStore::default_file() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/history.sqlite";
}

SqliteHistoryStore::SqliteHistoryStore(const QString& file, Post post, Today today)
    : inbox_(std::make_shared<Inbox>()) {
    inbox_->owner = this;
    worker_ = std::make_unique<Worker>(file, std::move(post), std::move(today), inbox_);
}

SqliteHistoryStore::~SqliteHistoryStore() {
    inbox_->owner = nullptr;
    worker_.reset();
}

void SqliteHistoryStore::take(const Report& r) {
    state_.ready = r.ready;
    state_.problem = r.problem;
    // Bounds set since are the newest word until the store has them too.
    if (r.bounds_applied == bounds_set_) state_.bounds = r.bounds;
    state_.rows = r.rows + static_cast<std::size_t>(handed_ - r.rows_taken);
    state_.bytes = r.bytes;
    state_.dropped = r.dropped;
    state_.deleting = r.deleting;
    written_ = r.written;
    idle_ = r.idle && r.items_taken == asked_;
}

void SqliteHistoryStore::append(const HistoryRow& row) {
    if (!state_.problem.empty()) return;
    if (!worker_->put(row)) {
        ++state_.unsaved;
        return;
    }
    ++handed_;
    ++asked_;
    ++state_.rows;
    idle_ = false;
}

void SqliteHistoryStore::ask(Job job) {
    ++asked_;
    idle_ = false;
    worker_->put(std::move(job));
}

namespace {

// The rows a scan found; none come back for a search that was replaced.
void give_rows(const std::function<void(std::vector<HistoryRow>)>& then, Result& result) {
    if (auto* rows = std::get_if<std::vector<HistoryRow>>(&result)) then(std::move(*rows));
}

}  // namespace

void SqliteHistoryStore::newest(std::size_t limit, Then<std::vector<HistoryRow>> then) {
    Job job;
    job.kind = Job::Kind::newest;
    job.limit = limit;
    job.done = [then = std::move(then)](SqliteHistoryStore&, Result& result) {
        give_rows(then, result);
    };
    ask(std::move(job));
}

void SqliteHistoryStore::search(const HistorySearch& search, std::size_t limit,
                                Then<std::vector<HistoryRow>> then) {
    ++searches_;
    state_.searching = true;
    Job job;
    job.kind = Job::Kind::search;
    job.limit = limit;
    job.search = search;
    job.generation = worker_->new_search();
    job.done = [then = std::move(then)](SqliteHistoryStore& store, Result& result) {
        store.searches_ -= store.searches_ != 0 ? 1 : 0;
        store.state_.searching = store.searches_ != 0;
        give_rows(then, result);
    };
    ask(std::move(job));
}

void SqliteHistoryStore::count(Then<std::size_t> then) {
    Job job;
    job.kind = Job::Kind::count;
    job.done = [then = std::move(then)](SqliteHistoryStore&, Result& result) {
        then(std::get<std::size_t>(result));
    };
    ask(std::move(job));
}

void SqliteHistoryStore::clear(std::size_t keep_newest) {
    Job job;
    job.kind = Job::Kind::clear;
    job.limit = keep_newest;
    state_.rows = std::min(state_.rows, keep_newest);
    ask(std::move(job));
}

void SqliteHistoryStore::cut(const HistoryBounds& bounds, Then<HistoryCut> then) {
    Job job;
    job.kind = Job::Kind::cut;
    job.bounds = bounds;
    job.done = [then = std::move(then)](SqliteHistoryStore&, Result& result) {
        then(std::get<HistoryCut>(result));
    };
    ask(std::move(job));
}

void SqliteHistoryStore::set_bounds(const HistoryBounds& bounds) {
    ++bounds_set_;
    state_.bounds = bounds;
    Job job;
    job.kind = Job::Kind::bounds;
    job.bounds = bounds;
    ask(std::move(job));
}

void SqliteHistoryStore::keep_value(const KeptValue& value) {
    Job job;
    job.kind = Job::Kind::keep;
    job.value = value;
    ask(std::move(job));
}

void SqliteHistoryStore::forget_value(std::string_view kind, std::string_view name) {
    Job job;
    job.kind = Job::Kind::forget;
    job.value = {std::string(kind), std::string(name), {}};
    ask(std::move(job));
}

void SqliteHistoryStore::kept_values(std::string_view kind, std::size_t limit,
                                     Then<std::vector<KeptValue>> then) {
    Job job;
    job.kind = Job::Kind::kept;
    job.value.kind = std::string(kind);
    job.limit = limit;
    job.done = [then = std::move(then)](SqliteHistoryStore&, Result& result) {
        then(std::get<std::vector<KeptValue>>(result));
    };
    ask(std::move(job));
}

void SqliteHistoryStore::set_page_limit(int pages) {
    Job job;
    job.kind = Job::Kind::page_limit;
    job.pages = pages;
    ask(std::move(job));
}

void SqliteHistoryStore::hold() { worker_->hold(); }
void SqliteHistoryStore::release() { worker_->release(); }

}  // namespace tovi
