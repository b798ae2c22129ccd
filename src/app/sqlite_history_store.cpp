#include "app/sqlite_history_store.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>
#include <optional>

namespace tovi {

namespace {

struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

void bind_bytes(sqlite3_stmt* s, int at, const std::string& bytes) {
    sqlite3_bind_blob(s, at, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void bind_text(sqlite3_stmt* s, int at, const std::string& text) {
    sqlite3_bind_text(s, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string column_bytes(sqlite3_stmt* s, int at) {
    const void* data = sqlite3_column_blob(s, at);
    const int n = sqlite3_column_bytes(s, at);
    if (!data || n <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(n));
}

std::string column_text(sqlite3_stmt* s, int at) {
    const unsigned char* data = sqlite3_column_text(s, at);
    const int n = sqlite3_column_bytes(s, at);
    if (!data || n <= 0) return {};
    return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(n));
}

// The columns of a row, in the order every query selects them.
constexpr const char* kColumns = "time, who, what, target, outcome";

HistoryRow read_row(sqlite3_stmt* s) {
    return {column_text(s, 0), column_bytes(s, 1), column_bytes(s, 2), column_bytes(s, 3),
            column_bytes(s, 4)};
}

}  // namespace

QString SqliteHistoryStore::default_file() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/history.sqlite";
}

SqliteHistoryStore::SqliteHistoryStore(const QString& file, Today today)
    : file_(file), today_(std::move(today)) {
    if (!open()) return;
    remove_old_rows();
}

SqliteHistoryStore::~SqliteHistoryStore() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(keep_);
    sqlite3_finalize(forget_);
    sqlite3_close(db_);  // the last row is in the file already; this folds the log into it
}

bool SqliteHistoryStore::fail(int code) {
    if (!problem_.empty()) return false;
    const std::string name = QDir::toNativeSeparators(file_).toStdString();
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            problem_ = "another Tovi is using " + name;
            break;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            problem_ = name + " is read-only";
            break;
        case SQLITE_CANTOPEN:
            problem_ = name + " cannot be opened or created";
            break;
        case SQLITE_FULL:
            problem_ = "the disk is full";
            break;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            problem_ = name + " is damaged";
            break;
        default:
            problem_ = std::string(sqlite3_errstr(code)) + " in " + name;
            break;
    }
    return false;
}

bool SqliteHistoryStore::run(const char* sql) {
    if (!problem_.empty()) return false;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK || fail(rc);
}

bool SqliteHistoryStore::open() {
    const QFileInfo info(file_);
    if (!QDir().mkpath(info.absolutePath())) return fail(SQLITE_CANTOPEN);
    const QByteArray name = QDir::toNativeSeparators(info.absoluteFilePath()).toUtf8();
    int rc =
        sqlite3_open_v2(name.constData(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    // A file someone else made cannot run code of its own through ours.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY);
    // Never wait for a lock: a file in use is reported at once.
    sqlite3_busy_timeout(db_, 0);
    // The file is ours alone while we run: taken by the first read below, held
    // until the program ends (the system lets go of it when a process dies).
    if (!run("PRAGMA locking_mode=EXCLUSIVE")) return false;
    // A pragma's one-row answer; none, with `rc` saying why, when it gives none.
    const auto pragma = [&](const char* sql) -> std::optional<std::string> {
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr);
        Statement s(raw);
        if (rc != SQLITE_OK) return std::nullopt;
        rc = sqlite3_step(s.get());
        if (rc != SQLITE_ROW) return std::nullopt;
        return column_text(s.get(), 0);
    };
    const std::optional<std::string> journal = pragma("PRAGMA journal_mode=WAL");
    if (!journal) return fail(rc);
    if (*journal != "wal") return fail(SQLITE_CANTOPEN);
    // A committed row survives the program's end at once; the disk's own flush
    // comes at the log's checkpoints, not for every row of a flood.
    if (!run("PRAGMA synchronous=NORMAL")) return false;
    const std::optional<std::string> check = pragma("PRAGMA quick_check");
    if (!check) return fail(rc);
    if (*check != "ok") return fail(SQLITE_CORRUPT);
    if (!run("BEGIN IMMEDIATE;"
             "CREATE TABLE IF NOT EXISTS history(id INTEGER PRIMARY KEY, time TEXT NOT NULL,"
             " who BLOB NOT NULL, what BLOB NOT NULL, target BLOB NOT NULL,"
             " outcome BLOB NOT NULL);"
             "CREATE INDEX IF NOT EXISTS history_by_time ON history(time);"
             "CREATE TABLE IF NOT EXISTS settings(name TEXT PRIMARY KEY, value);"
             "CREATE TABLE IF NOT EXISTS kept(kind TEXT NOT NULL, name BLOB NOT NULL,"
             " value BLOB NOT NULL, PRIMARY KEY(kind, name));"
             "COMMIT")) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    {
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT value FROM settings WHERE name = 'keep_days'", -1,
                                &raw, nullptr);
        Statement s(raw);
        if (rc != SQLITE_OK) return fail(rc);
        if (sqlite3_step(s.get()) == SQLITE_ROW) {
            const sqlite3_int64 days = sqlite3_column_int64(s.get(), 0);
            if (days > 0 && days <= 100 * 366) keep_days_ = static_cast<int>(days);
        }
    }
    rc = sqlite3_prepare_v3(db_,
                            "INSERT INTO history(time, who, what, target, outcome)"
                            " VALUES (?, ?, ?, ?, ?)",
                            -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO kept(kind, name, value) VALUES (?, ?, ?)",
                            -1, SQLITE_PREPARE_PERSISTENT, &keep_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_prepare_v3(db_, "DELETE FROM kept WHERE kind = ? AND name = ?", -1,
                            SQLITE_PREPARE_PERSISTENT, &forget_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_create_function_v2(db_, "name_holds", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, this,
                                    &SqliteHistoryStore::name_holds, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return true;
}

void SqliteHistoryStore::name_holds(sqlite3_context* context, int, sqlite3_value** argv) {
    auto* self = static_cast<SqliteHistoryStore*>(sqlite3_user_data(context));
    const auto bytes = [](sqlite3_value* v) {
        const void* data = sqlite3_value_blob(v);
        const int n = sqlite3_value_bytes(v);
        return data && n > 0
                   ? std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(n))
                   : std::string_view();
    };
    const bool holds = self->filter_ && self->filter_->keeps(bytes(argv[0]), bytes(argv[1]));
    sqlite3_result_int(context, holds ? 1 : 0);
}

void SqliteHistoryStore::remove_old_rows() {
    if (!problem_.empty()) return;
    const QDate today = today_();
    pruned_on_ = today.toString(Qt::ISODate).toStdString();
    const std::string first_kept =
        today.addDays(-static_cast<qint64>(keep_days_) + 1).toString(Qt::ISODate).toStdString();
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, "DELETE FROM history WHERE time < ?", -1, &raw, nullptr);
    Statement s(raw);
    if (rc != SQLITE_OK) {
        fail(rc);
        return;
    }
    bind_text(s.get(), 1, first_kept);
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_DONE) fail(rc);
}

void SqliteHistoryStore::append(const HistoryRow& row) {
    if (!problem_.empty()) return;
    // The first row of a new day lets the rows of the oldest day go.
    if (row.time.compare(0, 10, pruned_on_) != 0) remove_old_rows();
    if (!problem_.empty()) return;
    sqlite3_reset(insert_);
    bind_text(insert_, 1, row.time);
    bind_bytes(insert_, 2, row.who);
    bind_bytes(insert_, 3, row.what);
    bind_bytes(insert_, 4, row.target);
    bind_bytes(insert_, 5, row.outcome);
    const int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    if (rc != SQLITE_DONE) fail(rc);
}

std::vector<HistoryRow> SqliteHistoryStore::newest(std::size_t limit) {
    std::vector<HistoryRow> rows;
    if (!problem_.empty()) return rows;
    const std::string sql = std::string("SELECT ") + kColumns + " FROM (SELECT id, " + kColumns +
                            " FROM history ORDER BY id DESC LIMIT ?) ORDER BY id";
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr);
    Statement s(raw);
    if (rc != SQLITE_OK) {
        fail(rc);
        return rows;
    }
    sqlite3_bind_int64(s.get(), 1, static_cast<sqlite3_int64>(limit));
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) rows.push_back(read_row(s.get()));
    if (rc != SQLITE_DONE) fail(rc);
    return rows;
}

std::vector<HistoryRow> SqliteHistoryStore::search(const HistorySearch& search, std::size_t limit) {
    std::vector<HistoryRow> rows;
    if (!problem_.empty()) return rows;
    // A bound that is no day would compare as text with the times: it finds nothing.
    for (const std::string* day : {&search.from, &search.to}) {
        if (!day->empty() && !is_day(*day)) return rows;
    }
    const HistoryFilter filter(search.text);
    const std::string sql = std::string("SELECT ") + kColumns +
                            " FROM history WHERE time >= ?1 AND time < ?2"
                            " AND (?3 OR name_holds(who, target)) ORDER BY id DESC LIMIT ?4";
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr);
    Statement s(raw);
    if (rc != SQLITE_OK) {
        fail(rc);
        return rows;
    }
    // A time "YYYY-MM-DD HH:MM:SS" is below the day's text with "~" after it.
    bind_text(s.get(), 1, search.from);
    bind_text(s.get(), 2, search.to + "~");
    sqlite3_bind_int(s.get(), 3, filter.keeps_all() ? 1 : 0);
    sqlite3_bind_int64(s.get(), 4, static_cast<sqlite3_int64>(limit));
    filter_ = &filter;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) rows.push_back(read_row(s.get()));
    filter_ = nullptr;
    if (rc != SQLITE_DONE) fail(rc);
    return rows;
}

std::size_t SqliteHistoryStore::count() {
    if (!problem_.empty()) return 0;
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM history", -1, &raw, nullptr);
    Statement s(raw);
    if (rc != SQLITE_OK) {
        fail(rc);
        return 0;
    }
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) {
        fail(rc);
        return 0;
    }
    return static_cast<std::size_t>(sqlite3_column_int64(s.get(), 0));
}

void SqliteHistoryStore::clear(std::size_t keep_newest) {
    if (!problem_.empty()) return;
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(
        db_,
        "DELETE FROM history WHERE id <= (SELECT id FROM history ORDER BY id DESC LIMIT 1"
        " OFFSET ?)",
        -1, &raw, nullptr);
    Statement s(raw);
    if (rc != SQLITE_OK) {
        fail(rc);
        return;
    }
    sqlite3_bind_int64(s.get(), 1, static_cast<sqlite3_int64>(keep_newest));
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_DONE) fail(rc);
}

void SqliteHistoryStore::set_keep_days(int days) {
    if (days <= 0) return;
    keep_days_ = days;
    if (!problem_.empty()) return;
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(
        db_, "INSERT OR REPLACE INTO settings(name, value) VALUES ('keep_days', ?)", -1, &raw,
        nullptr);
    Statement s(raw);
    if (rc != SQLITE_OK) {
        fail(rc);
        return;
    }
    sqlite3_bind_int(s.get(), 1, days);
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_DONE) {
        fail(rc);
        return;
    }
    remove_old_rows();
}

void SqliteHistoryStore::keep_value(const KeptValue& value) {
    if (!problem_.empty()) return;
    sqlite3_reset(keep_);
    bind_text(keep_, 1, value.kind);
    bind_bytes(keep_, 2, value.name);
    bind_bytes(keep_, 3, value.value);
    const int rc = sqlite3_step(keep_);
    sqlite3_reset(keep_);
    sqlite3_clear_bindings(keep_);
    if (rc != SQLITE_DONE) fail(rc);
}

void SqliteHistoryStore::forget_value(std::string_view kind, std::string_view name) {
    if (!problem_.empty()) return;
    sqlite3_reset(forget_);
    bind_text(forget_, 1, std::string(kind));
    bind_bytes(forget_, 2, std::string(name));
    const int rc = sqlite3_step(forget_);
    sqlite3_reset(forget_);
    sqlite3_clear_bindings(forget_);
    if (rc != SQLITE_DONE) fail(rc);
}

std::vector<KeptValue> SqliteHistoryStore::kept_values(std::string_view kind, std::size_t limit) {
    std::vector<KeptValue> values;
    if (!problem_.empty()) return values;
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT name, value FROM kept WHERE kind = ? LIMIT ?", -1,
                                &raw, nullptr);
    Statement s(raw);
    if (rc != SQLITE_OK) {
        fail(rc);
        return values;
    }
    bind_text(s.get(), 1, std::string(kind));
    sqlite3_bind_int64(s.get(), 2, static_cast<sqlite3_int64>(limit));
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        values.push_back({std::string(kind), column_bytes(s.get(), 0), column_bytes(s.get(), 1)});
    }
    if (rc != SQLITE_DONE) fail(rc);
    return values;
}

void SqliteHistoryStore::set_page_limit(int pages) {
    if (!problem_.empty()) return;
    const std::string sql = "PRAGMA max_page_count=" + std::to_string(pages);
    run(sql.c_str());
}

}  // namespace tovi
