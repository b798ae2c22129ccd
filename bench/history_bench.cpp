// The history on disk at the size a year of a busy room reaches, against the
// relay: the real program in this process (offscreen, its window shown) with its
// history in a file of 5,000,000 rows, and a client frame sent every millisecond
// through the relay to a fake service and back, its round trip timed, while
//   - the program starts and reads the file (and the time from the start to a
//     listening relay, against the same start with an empty file);
//   - the first row of a new day lets the oldest day go;
//   - a search through the whole file finds nothing;
//   - "Keep" goes from 365 days to 30, and the operator answers Yes;
//   - "Clear" deletes every row, Yes again.
// The file is made once, in one transaction of prepared inserts, and kept beside
// the build for the next run; each run works on a copy of it.
//
// --rows N makes a smaller file for a quick look (its own cache).

#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QDate>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/sqlite_history_store.h"
#include "relay_rig.h"
#include "support/frames.h"
#include "support/room_frames.h"
#include "table.h"

namespace tovi::bench {
namespace {

using namespace std::chrono_literals;

// The rows span the 365 days up to this one, as a year of the room leaves them;
// the program's today starts on it.
const QDate kLastDay(2029, 12, 31);
constexpr double kGoalMs = 20;
constexpr double kStartRatioGoal = 1.2;
constexpr int kStarts = 9;  // of each file, alternately; the medians are compared

std::atomic<qint64> today{kLastDay.toJulianDay()};

// Runs the event loop until the condition holds, looking every few milliseconds;
// false when it never did.
bool wait_for(const std::function<bool()>& condition, std::chrono::seconds limit = 600s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    QEventLoop loop;
    QTimer look;
    bool held = condition();
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        held = condition();
        if (held || std::chrono::steady_clock::now() > deadline) loop.quit();
    });
    if (!held) {
        look.start(5);
        loop.exec();
    }
    return held;
}

// The program's own store on a file, answering through the window, its today the
// bench's.
std::unique_ptr<SqliteHistoryStore> store_for(Frm_Main& main, const QString& file) {
    return std::make_unique<SqliteHistoryStore>(
        file, [&main](std::function<void()> answer) { main.post_event(std::move(answer)); },
        [] { return QDate::fromJulianDay(today.load()); });
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A file of `rows` eject confirmations over 365 days, made as the program makes
// its file and then filled in one transaction; its size bound set past its size.
bool make_file(const std::string& path, std::int64_t rows) {
    const std::string part = path + ".part";
    std::filesystem::remove(part);
    std::filesystem::remove(part + "-wal");
    {
        std::mutex mutex;
        std::vector<std::function<void()>> answers;
        SqliteHistoryStore store(
            QString::fromStdString(part),
            [&](std::function<void()> answer) {
                std::lock_guard lock(mutex);
                answers.push_back(std::move(answer));
            },
            [] { return kLastDay; });
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        for (;;) {
            std::vector<std::function<void()>> now;
            {
                std::lock_guard lock(mutex);
                now.swap(answers);
            }
            for (auto& answer : now) answer();
            if (store.idle() && (store.state().ready || !store.state().problem.empty())) break;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(10ms);
        }
        if (!store.state().problem.empty()) {
            std::fprintf(stderr, "history bench: %s\n", store.state().problem.c_str());
            return false;
        }
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(part.c_str(), &db) != SQLITE_OK) return false;
    sqlite3_stmt* insert = nullptr;
    bool ok = exec(db, "PRAGMA synchronous=OFF") && exec(db, "BEGIN") &&
              sqlite3_prepare_v2(db,
                                 "INSERT INTO history(time, who, what, target, outcome)"
                                 " VALUES (?, ?, ?, ?, ?)",
                                 -1, &insert, nullptr) == SQLITE_OK;
    const QDate first = kLastDay.addDays(-364);
    std::int64_t day_shown = -1;
    std::string day;
    for (std::int64_t i = 0; ok && i < rows; ++i) {
        const std::int64_t second = i * 365 * 86400 / rows;
        if (second / 86400 != day_shown) {
            day_shown = second / 86400;
            day = first.addDays(day_shown).toString(Qt::ISODate).toStdString();
        }
        const int in_day = static_cast<int>(second % 86400);
        char time[32], what[48], target[32], outcome[80];
        std::snprintf(time, sizeof time, "%s %02d:%02d:%02d", day.c_str(), in_day / 3600,
                      in_day / 60 % 60, in_day % 60);
        std::snprintf(what, sizeof what, "eject confirmed, ban no %lld",
                      static_cast<long long>(i + 1));
        std::snprintf(target, sizeof target, "Banned %lld", static_cast<long long>(i));
        std::snprintf(outcome, sizeof outcome, "Banned %lld has been ejected. Ban no %lld",
                      static_cast<long long>(i), static_cast<long long>(i + 1));
        sqlite3_bind_text(insert, 1, time, -1, SQLITE_STATIC);
        sqlite3_bind_blob(insert, 2, "", 0, SQLITE_STATIC);
        sqlite3_bind_blob(insert, 3, what, static_cast<int>(std::strlen(what)), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 4, target, static_cast<int>(std::strlen(target)), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 5, outcome, static_cast<int>(std::strlen(outcome)),
                          SQLITE_STATIC);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok &&
         exec(db, "INSERT OR REPLACE INTO settings(name, value) VALUES ('limit_mb', 100000)") &&
         exec(db, "COMMIT");
    sqlite3_close(db);
    if (!ok) return false;
    std::filesystem::rename(part, path);
    return true;
}

// A client frame every millisecond through the relay and back from the fake
// service, each round trip timed, on a thread of its own; frames the relay
// sends of itself (the room's lines, a forwarded notice) are passed over.
class Pinger {
public:
    explicit Pinger(Connection& c) : c_(c) {}
    ~Pinger() {
        if (thread_.joinable()) stop();
    }
    void start() {
        stop_ = false;
        ended_ = false;
        worst_us_ = 0;
        count_ = 0;
        thread_ = std::thread([this] {
            loop();
            ended_ = true;
        });
    }
    // The worst round trip since start(), in ms; none when the relay failed. The
    // event loop runs meanwhile: the frame in flight needs the relay to arrive.
    std::optional<double> stop() {
        stop_ = true;
        wait_for([this] { return ended_.load(); });
        thread_.join();
        if (!ok_ || count_ == 0) return std::nullopt;
        return static_cast<double>(worst_us_) / 1000.0;
    }
    // Bytes the service sends before the next frame.
    void from_service(std::string bytes) {
        std::lock_guard lock(mutex_);
        inject_ += bytes;
    }
    int count() const { return count_; }
    bool failed() const { return !ok_; }

private:
    void loop() {
        std::string frame = test::bytes(test::frame_2a("4174" + std::string(80, '0')));
        constexpr std::size_t kStampAt = 8;
        std::string got;
        const auto read_ours = [&](const Fd& from) {
            while (read_frame_2a(from, got)) {
                if (got.size() == frame.size() && got.compare(6, 2, frame, 6, 2) == 0) return true;
            }
            return false;
        };
        while (!stop_ && ok_) {
            std::string inject;
            {
                std::lock_guard lock(mutex_);
                inject.swap(inject_);
            }
            if (!inject.empty() && !write_all(c_.service, inject)) ok_ = false;
            const std::uint64_t sent = now_ns();
            std::memcpy(frame.data() + kStampAt, &sent, sizeof sent);
            if (!write_all(c_.client, frame) || !read_ours(c_.service) ||
                !write_all(c_.service, got) || !read_ours(c_.client)) {
                std::fprintf(stderr, "history bench: a frame was not relayed: %s\n",
                             std::strerror(errno));
                ok_ = false;
                break;
            }
            std::uint64_t stamp = 0;
            std::memcpy(&stamp, got.data() + kStampAt, sizeof stamp);
            if (stamp != sent) continue;
            worst_us_ = std::max<std::uint64_t>(worst_us_, (now_ns() - sent) / 1000);
            ++count_;
            std::this_thread::sleep_for(1ms);
        }
    }

    Connection& c_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> ok_{true};
    std::atomic<std::uint64_t> worst_us_{0};
    std::atomic<int> count_{0};
    std::mutex mutex_;
    std::string inject_;
};

// "5M", "200k": the file's rows in a figure's name.
std::string short_count(std::int64_t n) {
    if (n >= 1'000'000 && n % 1'000'000 == 0) return std::to_string(n / 1'000'000) + "M";
    if (n >= 1'000 && n % 1'000 == 0) return std::to_string(n / 1'000) + "k";
    return std::to_string(n);
}

std::string figure_prefix;  // "history 5M: "

void delay_row(const std::string& what, const std::optional<double>& worst) {
    if (!worst) return print_row(figure_prefix + what + ": failed", "not relayed", "", false);
    print_row(figure_prefix + "frame delay max, " + what, fixed(*worst, 2, "ms"),
              "<= " + fixed(kGoalMs, 0, "ms"), *worst <= kGoalMs);
}

// A connection through the relay, made beside the event loop that the relay
// needs to take it.
std::optional<Connection> connect_to(Frm_Main& main, const Fd& service) {
    std::optional<Connection> c;
    std::atomic<bool> done{false};
    const std::uint16_t port = main.engine().relay().bound_port().value_or(0);
    std::thread connecting([&] {
        c = connect_through(port, service);
        done = true;
    });
    wait_for([&] { return done.load(); });
    connecting.join();
    if (!c) print_row(figure_prefix + "no connection through the relay", "-", "", false);
    return c;
}

struct Started {
    std::unique_ptr<Frm_Main> main;
    SqliteHistoryStore* store = nullptr;
    double listening_ms = 0;
};

// The program from its first line to a listening relay, its history in `file`.
Started start(const QString& file, std::uint16_t service_port) {
    Started s;
    const std::uint64_t t0 = now_ns();
    s.main = start_relay(
        free_port(), service_port,
        [&](Frm_Main& main) {
            auto store = store_for(main, file);
            s.store = store.get();
            main.set_history_store(std::move(store));
        },
        true);
    s.listening_ms = static_cast<double>(now_ns() - t0) / 1e6;
    return s;
}

bool read_done(const Started& s) {
    return s.store->idle() && s.store->state().ready &&
           std::as_const(s.main->engine()).history().rows().size() ==
               std::min<std::size_t>(s.store->state().rows, ModerationHistory::kDefaultLimit);
}

// Waits for the start-up read; false, said, when the store refuses the file (a
// cache left by an earlier build of the file's format, say) or never finishes.
bool wait_for_read(const Started& s, const std::string& file) {
    const bool read = wait_for([&] { return read_done(s) || !s.store->state().problem.empty(); });
    const std::string problem = s.store->state().problem;
    if (read && problem.empty()) return true;
    std::fprintf(stderr, "history bench: %s: %s (delete it to have it made again)\n", file.c_str(),
                 problem.empty() ? "the start-up read did not finish" : problem.c_str());
    print_row(figure_prefix + "reading the file at the start", "failed", "", false);
    return false;
}

int run(std::int64_t rows, const std::string& cache) {
    const std::string big = cache + "/history-" + std::to_string(rows) + "-v" +
                            std::to_string(SqliteHistoryStore::kSchemaVersion) + ".sqlite";
    const std::string work = cache + "/history-work.sqlite";
    const std::string empty = cache + "/history-empty.sqlite";
    const std::string name = with_thousands(static_cast<std::size_t>(rows)) + " rows";
    figure_prefix = "history " + short_count(rows) + ": ";
    if (!std::filesystem::exists(big)) {
        std::fprintf(stderr, "Making a history file of %s (once; kept as %s)...\n", name.c_str(),
                     big.c_str());
        const std::uint64_t t0 = now_ns();
        if (!make_file(big, rows)) {
            print_row(figure_prefix + "making the file: failed", "-", "", false);
            return 1;
        }
        print_row(figure_prefix + "making the file of " + name + " (once)",
                  fixed(static_cast<double>(now_ns() - t0) / 1e9, 1, "s"));
    }
    for (const std::string& f : {work, empty}) {
        std::filesystem::remove(f);
        std::filesystem::remove(f + "-wal");
    }
    std::filesystem::copy_file(big, work);
    print_row(figure_prefix + "the file of " + name,
              fixed(static_cast<double>(std::filesystem::file_size(work)) / 1e6, 0, "MB"));

    const Fd service = listen_loopback(0);
    const std::uint16_t service_port = local_port(service);

    // The start, with the big file and with an empty one, alternately; the first
    // start with the big file is pinged through while it reads the file.
    std::vector<double> listening_big, listening_empty;
    std::optional<double> worst_start;
    for (int i = 0; i < kStarts; ++i) {
        for (const bool with_rows : {false, true}) {
            Started s = start(QString::fromStdString(with_rows ? work : empty), service_port);
            if (!s.main) {
                print_row(figure_prefix + "start-up failed", "no listener", "", false);
                return 1;
            }
            (with_rows ? listening_big : listening_empty).push_back(s.listening_ms);
            if (with_rows && i == 0) {
                auto c = connect_to(*s.main, service);
                if (!c) return 1;
                Pinger pinger(*c);
                pinger.start();
                const bool read = wait_for_read(s, with_rows ? big : empty);
                worst_start = pinger.stop();
                if (!read) return 1;
            } else if (!wait_for_read(s, with_rows ? big : empty)) {
                return 1;
            }
        }
    }
    // Every start's figure on stderr, to see how they spread.
    if (qEnvironmentVariableIsSet("TOVI_BENCH_SHOW_STARTS")) {
        for (std::size_t i = 0; i < listening_big.size(); ++i)
            std::fprintf(stderr, "start %zu: empty %.2f ms, big %.2f ms\n", i, listening_empty[i],
                         listening_big[i]);
    }
    const double big_ms = quantile(listening_big, 0.5);
    const double empty_ms = quantile(listening_empty, 0.5);
    const std::string big_name = short_count(rows) + " rows";
    print_row(figure_prefix + "start to listening, empty / " + big_name,
              fixed(empty_ms, 1) + " / " + fixed(big_ms, 1, "ms"));
    print_row(figure_prefix + "start to listening, " + big_name + " / empty",
              fixed(big_ms / empty_ms, 2), "<= " + fixed(kStartRatioGoal, 2),
              big_ms / empty_ms <= kStartRatioGoal);
    delay_row("the start reading the file", worst_start);

    // The operations, one program on the big file.
    Started s = start(QString::fromStdString(work), service_port);
    if (!s.main || !wait_for_read(s, big)) return 1;
    auto c = connect_to(*s.main, service);
    if (!c) return 1;
    Pinger pinger(*c);
    SqliteHistoryStore& store = *s.store;
    HistoryPanel& panel = s.main->engine().panels().history;
    const auto during = [&](const std::string& what, const std::function<void()>& act,
                            const std::function<bool()>& done) {
        const std::size_t before = store.state().rows;
        pinger.start();
        wait_for([&] { return pinger.count() >= 20 || pinger.failed(); });
        const std::uint64_t t0 = now_ns();
        s.main->run(act);
        const bool finished = wait_for(done);
        const double seconds = static_cast<double>(now_ns() - t0) / 1e9;
        const std::optional<double> worst = pinger.stop();
        delay_row(what, finished ? worst : std::nullopt);
        print_row(figure_prefix + what + ": rows gone, time",
                  with_thousands(before > store.state().rows ? before - store.state().rows : 0) + " in " +
                      fixed(seconds, 2, "s"));
    };
    const std::uint64_t written = store.written();
    today = kLastDay.addDays(1).toJulianDay();
    during(
        "a row at midnight",
        [&] { pinger.from_service(test::bytes(test::room::confirmation("Midnight Guy"))); },
        [&] { return store.written() > written && store.idle(); });
    during(
        "Search, no match",
        [&] {
            panel.set_filter("nobody of that name");
            panel.search_click();
        },
        [&] { return !panel.searching() && panel.found().has_value(); });
    during(
        "Keep 365 -> 30, Yes", [&] { panel.set_keep_days(30); },
        [&] {
            return store.idle() && store.state().bounds.keep_days == 30 &&
                   store.state().deleting == 0;
        });
    during(
        "Clear, Yes", [&] { panel.clear_click(); },
        [&] { return store.idle() && store.state().rows == 0 && store.state().deleting == 0; });
    s.main.reset();
    std::filesystem::remove(work);
    return 0;
}

}  // namespace
}  // namespace tovi::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::int64_t rows = 5'000'000;
    std::string cache = ".";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--rows") rows = std::max<long long>(1000, std::atoll(argv[i + 1]));
        if (option == "--cache") cache = argv[i + 1];
    }
    ::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    return tovi::bench::run(rows, cache);
}
