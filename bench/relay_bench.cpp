// The real relay on loopback: Frm_Main in this process (offscreen, its window
// shown), its listener on a free port and its upstream pointed at a fake service.
// A load generator on its own thread plays the AOL client and the service with
// plain blocking sockets and measures, over the same streams and in the same run,
// the relay, socat as the baseline, and a direct connection (the ceiling):
//   - throughput of a 2A stream of typical frames, each direction on its own;
//   - per-frame round-trip latency (a timestamp in the payload, echoed by the
//     service), one frame in flight;
// then floods from the service: how long the relay takes to read them and how
// long a frame from the client waits meanwhile; the time from start-up to a shown
// window that listens; then the idle cost: CPU time and resident memory of a relay
// process (this program in --serve mode) with a connected idle client.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "app/frm_main.h"
#include "posix_peer.h"
#include "relay_rig.h"
#include "support/frames.h"
#include "support/room_frames.h"
#include "table.h"
#include "support/engine_probe.h"

using tovi::test::probe;

extern char** environ;

namespace tovi::bench {
namespace {

using namespace std::chrono_literals;

struct Options {
    int idle_seconds = 30;
    std::size_t megabytes = 64;
    int round_trips = 5000;
    int repeats = 3;
    bool relay = true;
    bool idle = true;
    bool flood = true;
    // --serve <listen port> <service port> [<page>]: the relay process of the idle
    // and flood figures, with that page of the window on screen (its menu option).
    std::optional<std::pair<std::uint16_t, std::uint16_t>> serve;
    std::string page = "opt_ops";
};

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> std::optional<long> {
            if (i + 1 >= argc) return std::nullopt;
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || v <= 0 || v > 1000000) return std::nullopt;
            return v;
        };
        std::optional<long> v;
        if (a == "--idle-seconds" && (v = value())) {
            o.idle_seconds = static_cast<int>(*v);
        } else if (a == "--mb" && (v = value())) {
            o.megabytes = static_cast<std::size_t>(*v);
        } else if (a == "--round-trips" && (v = value())) {
            o.round_trips = static_cast<int>(*v);
        } else if (a == "--repeats" && (v = value())) {
            o.repeats = static_cast<int>(*v);
        } else if (a == "--no-idle") {
            o.idle = false;
        } else if (a == "--no-flood") {
            o.flood = false;
        } else if (a == "--idle-only") {
            o.relay = false;
            o.flood = false;
        } else if (a == "--flood-only") {
            o.relay = false;
            o.idle = false;
        } else if (a == "--serve" && i + 2 < argc) {
            const auto listen = parse_port(argv[++i]);
            const auto service = parse_port(argv[++i]);
            if (!listen || !service) return std::nullopt;
            o.serve = std::make_pair(*listen, *service);
            if (i + 1 < argc && std::string(argv[i + 1]).starts_with("opt_")) o.page = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    return o;
}

// The relay process of the idle and flood figures; it runs until it is sent SIGTERM.
int serve(std::uint16_t listen_port, std::uint16_t service_port, const std::string& page, int argc,
          char** argv) {
    QApplication app(argc, argv);
    const auto main = start_relay(listen_port, service_port);
    if (!main) return 2;
    // "opt_history+window": the History page on screen, and the History window open too.
    const std::string with_window = "+window";
    const bool window = page.ends_with(with_window);
    main->choose_page(
        QString::fromStdString(window ? page.substr(0, page.size() - with_window.size()) : page));
    if (window) main->open_window(ViewKind::history);
    return QApplication::exec();
}

pid_t spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

bool alive(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

bool wait_listening(std::uint16_t port, pid_t pid, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (is_listening(port)) return true;
        if (pid > 0 && !alive(pid)) return false;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// One frame in flight: the client sends a frame stamped with the time, the service
// echoes it, and the client reads the stamp back when the echo arrives.
bool round_trips(const Connection& c, int count, std::vector<double>& micros) {
    std::string frame = test::bytes(test::frame_2a("4174" + std::string(80, '0')));
    constexpr std::size_t kStampAt = 8;  // payload byte 2, after the token
    std::string at_service, back;
    const int warm_up = std::max(50, count / 20);
    for (int i = 0; i < warm_up + count; ++i) {
        const std::uint64_t sent = now_ns();
        std::memcpy(frame.data() + kStampAt, &sent, sizeof sent);
        if (!write_all(c.client, frame) || !read_frame_2a(c.service, at_service) ||
            !write_all(c.service, at_service) || !read_frame_2a(c.client, back)) {
            return false;
        }
        const std::uint64_t arrived = now_ns();
        std::uint64_t stamp = 0;
        if (back.size() < kStampAt + sizeof stamp) return false;
        std::memcpy(&stamp, back.data() + kStampAt, sizeof stamp);
        if (stamp != sent) return false;
        if (i >= warm_up) micros.push_back(static_cast<double>(arrived - stamp) / 1000.0);
    }
    return true;
}

// The stream written on `from` as fast as it goes, read whole on `to`; MB/s
// (10^6 bytes) from the first write to the last byte read, or nothing when the
// stream did not arrive intact.
std::optional<double> transfer(const Fd& from, const Fd& to, const std::string& stream,
                               std::string& received) {
    received.assign(stream.size(), '\0');
    std::atomic<bool> sent_ok{true};
    const std::uint64_t start = now_ns();
    std::thread sender([&] {
        constexpr std::size_t kWrite = 64 * 1024;
        for (std::size_t at = 0; at < stream.size(); at += kWrite) {
            if (!write_all(from, stream.data() + at, std::min(kWrite, stream.size() - at))) {
                sent_ok = false;
                return;
            }
        }
    });
    std::size_t got = 0;
    while (got < stream.size()) {
        const ssize_t n = ::recv(to.get(), received.data() + got, stream.size() - got, 0);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    const std::uint64_t end = now_ns();
    sender.join();
    if (!sent_ok || got != stream.size() || !same_but_sequence(stream, received))
        return std::nullopt;
    return static_cast<double>(stream.size()) / (static_cast<double>(end - start) / 1e9) / 1e6;
}

struct PathResult {
    std::vector<double> latency_us;
    std::vector<double> up_mbs;    // client to server
    std::vector<double> down_mbs;  // server to client
    std::string failure;
};

struct Path {
    std::string name;
    std::uint16_t port;
};

std::map<std::string, PathResult> run_load(const std::vector<Path>& paths,
                                           const Fd& service_listener, const Options& o) {
    std::map<std::string, PathResult> results;
    const std::string up = client_stream(o.megabytes * 1000 * 1000);
    const std::string down = service_stream(o.megabytes * 1000 * 1000);
    std::string received;
    for (int rep = 0; rep < o.repeats; ++rep) {
        for (const Path& p : paths) {
            PathResult& r = results[p.name];
            if (!r.failure.empty()) continue;
            auto c = connect_through(p.port, service_listener);
            if (!c) {
                r.failure = "no connection";
                continue;
            }
            if (!round_trips(*c, o.round_trips, r.latency_us)) {
                r.failure = "round trip failed";
                continue;
            }
            const auto mbs_up = transfer(c->client, c->service, up, received);
            const auto mbs_down =
                mbs_up ? transfer(c->service, c->client, down, received) : std::nullopt;
            if (!mbs_up || !mbs_down) {
                r.failure = "stream not relayed intact";
                continue;
            }
            r.up_mbs.push_back(*mbs_up);
            r.down_mbs.push_back(*mbs_down);
        }
    }
    return results;
}

struct FloodFigures {
    double through_s = 0;                 // from the flood's first byte to the client's word
    std::vector<double> client_waits_ms;  // of the client's frames sent meanwhile
};

// The service floods the relay and then sends one frame more; meanwhile the client
// sends a frame stamped with the time every millisecond, until that last frame
// reaches it. The relay reads each side a socket buffer at a time, so the client's
// frames get through while the flood is read.
std::optional<FloodFigures> flood_through(std::uint16_t relay_port, const Fd& service_listener,
                                          const std::string& flood) {
    auto c = connect_through(relay_port, service_listener);
    if (!c) return std::nullopt;
    const std::string last = test::bytes(test::frame_2a("4174" + test::room::hex("flood over")));
    // "At", then 'P' and the stamp: forwarded as it is.
    std::string probe =
        test::bytes(test::frame_2a("4174"
                                   "50" +
                                   std::string(16, '0')));
    constexpr std::size_t kStampAt = 9;

    FloodFigures figures;
    std::atomic<bool> reader_ok{true};
    std::thread reader([&] {
        std::string frame;
        while (read_frame_2a(c->service, frame)) {
            if (frame.size() != probe.size() || frame[6] != 'A' || frame[8] != 'P') continue;
            std::uint64_t stamp = 0;
            std::memcpy(&stamp, frame.data() + kStampAt, sizeof stamp);
            if (stamp == 0) return;  // the client's last word
            figures.client_waits_ms.push_back(static_cast<double>(now_ns() - stamp) / 1e6);
        }
        reader_ok = false;
    });
    const std::uint64_t start = now_ns();
    std::atomic<bool> writer_ok{true};
    std::thread writer(
        [&] { writer_ok = write_all(c->service, flood) && write_all(c->service, last); });

    bool over = false;
    std::string frame;
    while (!over) {
        const std::uint64_t sent = now_ns();
        std::memcpy(probe.data() + kStampAt, &sent, sizeof sent);
        if (!write_all(c->client, probe)) break;
        pollfd p{c->client.get(), POLLIN, 0};
        int timeout_ms = 1;
        while (!over && ::poll(&p, 1, timeout_ms) == 1) {
            if (!read_frame_2a(c->client, frame)) break;
            over = frame.size() == last.size() && frame.compare(4, std::string::npos, last, 4) == 0;
            timeout_ms = 0;
        }
        if (!writer_ok) break;
    }
    figures.through_s = static_cast<double>(now_ns() - start) / 1e9;
    std::memset(probe.data() + kStampAt, 0, 8);
    write_all(c->client, probe);
    writer.join();
    if (!over) ::shutdown(c->service.get(), SHUT_RDWR);
    reader.join();
    if (!over || !reader_ok || !writer_ok) return std::nullopt;
    return figures;
}

struct Flood {
    std::string name;  // as the table says it
    std::string bytes;
    double through_goal_s;  // 0: none
};

std::vector<Flood> floods() {
    namespace room = test::room;
    std::vector<Flood> out(2);
    out[0].name = "100k eject failures";
    for (int i = 0; i < 100'000; ++i)
        out[0].bytes += test::bytes(room::eject_failure("User" + std::to_string(i % 1000)));
    out[1].name = "60k confirmations";
    for (int i = 0; i < 60'000; ++i)
        out[1].bytes += test::bytes(room::confirmation("Banned " + std::to_string(i)));
    out[1].through_goal_s = 10;
    return out;
}

void print_flood_rows(const Flood& flood, const std::optional<FloodFigures>& figures) {
    if (!figures) return print_row("flood, " + flood.name + ": failed", "not relayed", "", false);
    const std::string through = fixed(figures->through_s, 2, "s");
    if (flood.through_goal_s > 0) {
        print_row("flood, " + flood.name + ": read through", through,
                  "< " + fixed(flood.through_goal_s, 0, "s"),
                  figures->through_s < flood.through_goal_s);
    } else {
        print_row("flood, " + flood.name + ": read through", through);
    }
    std::vector<double> waits = figures->client_waits_ms;
    const double worst = waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end());
    print_row("flood, " + flood.name + ": a client frame, p50 / max",
              fixed(quantile(waits, 0.5), 2) + " / " + fixed(worst, 1, "ms"), "max < 1000 ms",
              !waits.empty() && worst < 1000);
}

double median(std::vector<double> v) { return quantile(v, 0.5); }

void print_relay_rows(std::map<std::string, PathResult>& results, bool have_socat) {
    PathResult& relay = results["relay"];
    PathResult& socat = results["socat"];
    PathResult& direct = results["direct"];
    for (auto* r : {&relay, &socat, &direct}) {
        if (!r->failure.empty()) {
            const char* name = r == &relay ? "relay" : r == &socat ? "socat" : "direct";
            print_row(std::string(name) + ": failed", r->failure, "", false);
        }
    }
    const bool socat_ok = have_socat && socat.failure.empty() && !socat.up_mbs.empty();
    const bool relay_ok = relay.failure.empty() && !relay.up_mbs.empty();
    if (!have_socat) print_row("socat: not started (is it installed?)", "-", "", false);

    const bool direct_ok = direct.failure.empty() && !direct.up_mbs.empty();

    for (const bool client_to_server : {true, false}) {
        const std::string dir = client_to_server ? "client->server" : "server->client";
        const auto pick = [&](PathResult& r) {
            return median(client_to_server ? r.up_mbs : r.down_mbs);
        };
        if (relay_ok) print_row("relay: throughput " + dir, fixed(pick(relay), 1, "MB/s"));
        if (socat_ok) print_row("socat: throughput " + dir, fixed(pick(socat), 1, "MB/s"));
        if (direct_ok) print_row("direct: throughput " + dir, fixed(pick(direct), 1, "MB/s"));
        if (relay_ok && socat_ok) {
            const double ratio = pick(relay) / pick(socat);
            print_row("relay/socat throughput " + dir, fixed(ratio, 2), ">= 2.00", ratio >= 2.0);
        }
        if (relay_ok && direct_ok) {
            // A relay reads and writes every byte once more than a direct connection.
            const double ratio = pick(relay) / pick(direct);
            print_row("relay/direct throughput " + dir, fixed(ratio, 2), ">= 0.40", ratio >= 0.4);
        }
    }

    const auto latency = [](PathResult& r) {
        return std::make_pair(quantile(r.latency_us, 0.5), quantile(r.latency_us, 0.99));
    };
    std::optional<std::pair<double, double>> direct_q, socat_q, relay_q;
    if (direct.failure.empty() && !direct.latency_us.empty()) direct_q = latency(direct);
    if (socat_ok && !socat.latency_us.empty()) socat_q = latency(socat);
    if (relay.failure.empty() && !relay.latency_us.empty()) relay_q = latency(relay);
    const auto show = [](const std::pair<double, double>& q) {
        return fixed(q.first / 1000, 3) + " / " + fixed(q.second / 1000, 3) + " ms";
    };
    if (direct_q) print_row("direct: round trip p50 / p99", show(*direct_q));
    if (socat_q) print_row("socat: round trip p50 / p99", show(*socat_q));
    if (relay_q) print_row("relay: round trip p50 / p99", show(*relay_q));
    if (relay_q && socat_q) {
        const double p99 = relay_q->second / socat_q->second;
        print_row("relay/socat round trip p50 / p99",
                  fixed(relay_q->first / socat_q->first, 2) + " / " + fixed(p99, 2), "p99 <= 1.00",
                  p99 <= 1.0);
    }
    if (relay_q && direct_q) {
        // The relay stands in the path twice in a round trip: this bounds the
        // latency it adds to one frame from above.
        const double added_ms = (relay_q->second - direct_q->second) / 1000;
        print_row("relay: added latency p99 (round trip - direct)", fixed(added_ms, 3, "ms"),
                  "< 1 ms", added_ms < 1.0);
    }
}

// utime + stime of a process in clock ticks (/proc/<pid>/stat fields 14 and 15).
std::optional<double> cpu_seconds_stat(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The same to the nanosecond: the run time of each of the process's threads.
std::optional<double> cpu_seconds_sched(pid_t pid) {
    std::error_code error;
    double total = 0;
    bool any = false;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        unsigned long long ns = 0;
        if (in >> ns) {
            total += static_cast<double>(ns) / 1e9;
            any = true;
        }
    }
    if (!any) return std::nullopt;
    return total;
}

// A line of /proc/<pid>/status in kB ("VmRSS", "VmHWM").
std::optional<long> status_kb(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    }
    return std::nullopt;
}

struct Held {
    double sent_mb;    // what the service got rid of before it was held back
    double growth_kb;  // what the relay's resident memory grew by meanwhile
};

// The service sends as fast as it can to a client that reads nothing: the relay
// may hold a bounded backlog, and the service must be held back.
std::optional<Held> memory_for_a_client_that_stops_reading(pid_t pid, const Connection& c) {
    const auto before = status_kb(pid, "VmRSS");
    const std::string stream = service_stream(4 * 1000 * 1000);
    std::size_t sent = 0;
    constexpr std::size_t kLimit = 512u * 1000 * 1000;
    while (sent < kLimit) {
        pollfd p{c.service.get(), POLLOUT, 0};
        if (::poll(&p, 1, 1000) != 1) break;  // held back for a second: the relay is full
        const std::size_t at = sent % stream.size();
        const ssize_t n = ::send(c.service.get(), stream.data() + at, stream.size() - at,
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) return std::nullopt;
        if (n > 0) sent += static_cast<std::size_t>(n);
    }
    const auto after = status_kb(pid, "VmRSS");
    if (!before || !after) return std::nullopt;
    return Held{static_cast<double>(sent) / 1e6, static_cast<double>(*after - *before)};
}

void measure_idle(const std::string& self, int seconds) {
    const Fd service = listen_loopback(0);
    const std::uint16_t port = free_port();
    const pid_t pid =
        spawn({self, "--serve", std::to_string(port), std::to_string(local_port(service))});
    const auto fail = [&](const std::string& why) {
        print_row("idle: failed", why, "", false);
        stop(pid);
    };
    if (pid <= 0 || !wait_listening(port, pid, 10s))
        return fail("the relay process did not listen");
    auto c = connect_through(port, service);
    if (!c) return fail("no connection through the relay");
    // Let the start-up's work and the first refreshes after the connection pass.
    std::this_thread::sleep_for(2s);
    const auto stat0 = cpu_seconds_stat(pid);
    const auto sched0 = cpu_seconds_sched(pid);
    const std::uint64_t t0 = now_ns();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto stat1 = cpu_seconds_stat(pid);
    const auto sched1 = cpu_seconds_sched(pid);
    const double elapsed = static_cast<double>(now_ns() - t0) / 1e9;
    const auto rss = status_kb(pid, "VmRSS");
    const auto hwm = status_kb(pid, "VmHWM");
    // The relay must still relay after its idle time.
    std::vector<double> ignored;
    const bool relaying = round_trips(*c, 10, ignored);
    const auto held = relaying ? memory_for_a_client_that_stops_reading(pid, *c) : std::nullopt;
    stop(pid);
    if (!stat0 || !stat1 || !relaying) return print_row("idle: failed", "relay gone", "", false);

    const std::string span = std::to_string(seconds) + " s";
    const double percent = (*stat1 - *stat0) / elapsed * 100;
    // utime and stime count whole clock ticks (10 ms each here); the scheduler's
    // own count is to the nanosecond. Both are held to the goal.
    const std::string tick = fixed(1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK)), 0, "ms");
    print_row("idle: relay CPU over " + span + " (stat, " + tick + " ticks)",
              fixed(percent, 3, "% of a core"), "< 0.1 %", percent < 0.1);
    if (sched0 && sched1) {
        const double precise = (*sched1 - *sched0) / elapsed * 100;
        print_row("idle: relay CPU over " + span + " (schedstat)", fixed(precise, 4, "% of a core"),
                  "< 0.05 %", precise < 0.05);
    }
    if (rss)
        print_row("idle: relay resident memory (VmRSS)",
                  fixed(static_cast<double>(*rss) / 1024, 1, "MiB"));
    if (hwm)
        print_row("idle: relay peak resident memory (VmHWM)",
                  fixed(static_cast<double>(*hwm) / 1024, 1, "MiB"));
    if (held) {
        print_row(
            "relay: memory added while the client reads nothing",
            "+" + fixed(held->growth_kb / 1024, 1, "MiB") + " of " + fixed(held->sent_mb, 0, "MB"));
    }
}

// A flood of eject failures from the service ("<name> is no longer in this
// room."), each name of the given length, as a hostile service may send them. The
// relay records each one (the history, the chat queue) and drops the notice; an
// "At" frame after the flood reaches the client once the relay has read it all.
struct FloodCost {
    double cpu_seconds;  // the relay process's, from the first notice to the last read
    double growth_mb;    // its resident memory, from before the flood to after it
    double peak_mb;      // VmHWM at the end
    double seconds;      // the flood's wall time
};

std::optional<FloodCost> flood_cost(const std::string& self, const std::string& page, int failures,
                                    std::size_t name_bytes) {
    const Fd service = listen_loopback(0);
    const std::uint16_t port = free_port();
    const pid_t pid =
        spawn({self, "--serve", std::to_string(port), std::to_string(local_port(service)), page});
    const auto fail = [&]() -> std::optional<FloodCost> {
        stop(pid);
        return std::nullopt;
    };
    if (pid <= 0 || !wait_listening(port, pid, 10s)) return fail();
    auto c = connect_through(port, service);
    if (!c) return fail();
    std::this_thread::sleep_for(1s);  // the start-up's work and first refreshes pass

    // One frame's bytes; the name's first bytes are stamped with a count, so that
    // every failure names somebody else.
    const std::string name(name_bytes, 'N');
    std::string frame = test::bytes(test::room::eject_failure(name));
    const std::size_t name_at = frame.find(name);
    const std::string sentinel = test::bytes(test::frame_2a("4174" + std::string(16, 'E')));

    // What the relay says to the service meanwhile (its paced chat lines) is read
    // and thrown away.
    std::atomic<bool> done{false};
    std::thread drain([&] {
        char buffer[65536];
        while (!done) {
            pollfd p{c->service.get(), POLLIN, 0};
            if (::poll(&p, 1, 100) == 1 && ::recv(c->service.get(), buffer, sizeof buffer, 0) <= 0)
                return;
        }
    });
    const auto rss0 = status_kb(pid, "VmRSS");
    const auto cpu0 = cpu_seconds_sched(pid);
    const std::uint64_t t0 = now_ns();
    std::atomic<bool> sent{true};
    std::thread flood([&] {
        std::string chunk;
        for (int i = 0; i < failures && sent; ++i) {
            const std::string stamp = std::to_string(i);
            std::string one = frame;
            one.replace(name_at, std::min(stamp.size(), name.size()), stamp);
            chunk += one;
            if (chunk.size() >= 256 * 1024 || i + 1 == failures) {
                if (!write_all(c->service, chunk)) sent = false;
                chunk.clear();
            }
        }
        if (sent && !write_all(c->service, sentinel)) sent = false;
    });
    std::string arrived;
    bool ok = false;
    while (read_frame_2a(c->client, arrived)) {
        if (arrived.size() == sentinel.size() && arrived.substr(6) == sentinel.substr(6)) {
            ok = true;
            break;
        }
    }
    const std::uint64_t t1 = now_ns();
    const auto cpu1 = cpu_seconds_sched(pid);
    const auto rss1 = status_kb(pid, "VmRSS");
    const auto hwm = status_kb(pid, "VmHWM");
    flood.join();
    done = true;
    drain.join();
    stop(pid);
    if (!ok || !sent || !rss0 || !rss1 || !cpu0 || !cpu1 || !hwm) return std::nullopt;
    return FloodCost{*cpu1 - *cpu0, static_cast<double>(*rss1 - *rss0) / 1024,
                     static_cast<double>(*hwm) / 1024, static_cast<double>(t1 - t0) / 1e9};
}

void measure_floods(const std::string& self) {
    constexpr int kFailures = 12000;
    // CPU: the History page on screen costs a flood at most half again what
    // another page does, with long names as with short ones (as many short ones
    // as make a flood of some megabytes).
    // The cheapest of three runs each, as the core benchmark takes its fastest.
    const std::pair<int, std::size_t> cpu_floods[] = {{1000000, 16}, {60000, 8000}};
    const auto cheapest = [&](const char* page, int failures, std::size_t name_bytes) {
        std::optional<FloodCost> best;
        for (int run = 0; run < 3; ++run) {
            const auto cost = flood_cost(self, page, failures, name_bytes);
            if (!cost) return cost;
            if (!best || cost->cpu_seconds < best->cpu_seconds) best = cost;
        }
        return best;
    };
    for (const auto& [failures, name_bytes] : cpu_floods) {
        const std::string what = "flood: " + std::to_string(failures) + " failures, " +
                                 std::to_string(name_bytes) + "-byte names";
        const auto other = cheapest("opt_ops", failures, name_bytes);
        const auto history = cheapest("opt_history", failures, name_bytes);
        const auto both = cheapest("opt_history+window", failures, name_bytes);
        if (!other || !history || !both) {
            print_row(what + ": failed", "not relayed", "", false);
            continue;
        }
        print_row(what + ", CPU", fixed(other->cpu_seconds, 2, "s") + " / " +
                                      fixed(history->cpu_seconds, 2, "s") + " History / " +
                                      fixed(both->cpu_seconds, 2, "s") + " and its window");
        const double ratio = history->cpu_seconds / other->cpu_seconds;
        print_row(what + ", History / other page CPU", std::string("x").append(fixed(ratio, 2)),
                  "<= x1.5", ratio <= 1.5);
        // The History window shows the same rows as the page, through the same
        // model: what it adds to the flood is at most half again what the page does.
        const double page_adds = history->cpu_seconds - other->cpu_seconds;
        const double window_adds = both->cpu_seconds - history->cpu_seconds;
        const double share = page_adds > 0 ? window_adds / page_adds : 0;
        print_row(what + ", History window's CPU / the page's",
                  std::string("x").append(fixed(share, 2)), "<= x1.5", share <= 1.5);
    }
    // Memory: names as long as a frame allows are kept cut, so the flood leaves
    // the program hardly bigger, with the History page on screen or not.
    for (const char* page : {"opt_ops", "opt_history"}) {
        const std::string what = std::string("flood: 12,000 x 65,000-byte names, ") +
                                 (std::string(page) == "opt_history" ? "History" : "Ops") + " page";
        const auto cost = flood_cost(self, page, kFailures, 65000);
        if (!cost) {
            print_row(what + ": failed", "not relayed", "", false);
            continue;
        }
        print_row(what + ", time / CPU",
                  fixed(cost->seconds, 1, "s") + " / " + fixed(cost->cpu_seconds, 1, "s"));
        print_row(what + ", RSS growth", fixed(cost->growth_mb, 1, "MiB"), "< 64 MiB",
                  cost->growth_mb < 64);
    }
}

std::string self_path(const char* argv0) {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(argv0) : path.string();
}

}  // namespace
}  // namespace tovi::bench

int main(int argc, char** argv) {
    using namespace tovi::bench;
    using tovi::Frm_Main;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(
            stderr,
            "usage: %s [--mb N] [--round-trips N] [--repeats N] [--idle-seconds N] [--no-idle] "
            "[--no-flood] [--idle-only | --flood-only]\n",
            argv[0]);
        return 2;
    }
    if (options->serve)
        return serve(options->serve->first, options->serve->second, options->page, argc, argv);
    ::signal(SIGPIPE, SIG_IGN);

    if (options->relay) {
        QApplication app(argc, argv);
        const Fd service = listen_loopback(0);
        const std::uint16_t service_port = local_port(service);
        const std::uint16_t relay_port = free_port();
        QElapsedTimer start_up;
        start_up.start();
        const auto main = start_relay(relay_port, service_port);
        if (!service.valid() || !main) {
            print_row("relay: failed", "no listener", "", false);
            return 1;
        }
        while (!main->windowHandle() || !main->windowHandle()->isExposed()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            if (start_up.elapsed() > 10000) break;
        }
        const double start_up_ms = static_cast<double>(start_up.nsecsElapsed()) / 1e6;
        const std::uint16_t socat_port = free_port();
        const pid_t socat = spawn(
            {"socat", "TCP-LISTEN:" + std::to_string(socat_port) + ",bind=127.0.0.1,reuseaddr,fork",
             "TCP:127.0.0.1:" + std::to_string(service_port)});
        const bool have_socat = socat > 0 && wait_listening(socat_port, socat, 5s);

        std::vector<Path> paths = {{"direct", service_port}, {"relay", relay_port}};
        if (have_socat) paths.insert(paths.begin() + 1, Path{"socat", socat_port});
        std::map<std::string, PathResult> results;
        const std::vector<Flood> flood_list = floods();
        std::vector<std::optional<FloodFigures>> flood_results;
        std::thread load([&] {
            results = run_load(paths, service, *options);
            for (const Flood& f : flood_list)
                flood_results.push_back(flood_through(relay_port, service, f.bytes));
            QMetaObject::invokeMethod(
                &app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        });
        QApplication::exec();
        load.join();
        stop(socat);
        print_relay_rows(results, have_socat);
        for (std::size_t i = 0; i < flood_list.size(); ++i)
            print_flood_rows(flood_list[i], flood_results[i]);
        print_row("start-up: the window shown and listening", fixed(start_up_ms, 0, "ms"),
                  "< 1000 ms", start_up_ms < 1000);
    }
    if (options->flood) measure_floods(self_path(argv[0]));
    if (options->idle) measure_idle(self_path(argv[0]), options->idle_seconds);
    return 0;
}
