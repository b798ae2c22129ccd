// The core's cost per frame: a whole Engine over ports that do nothing, with a
// client connected and speaking 2A, fed the service's typical frames as the
// socket layer hands them over (bytes, one chunk per read). What is timed is the
// hex conversion, the 2A framer, the room interpreter and whatever the frame
// sets off above it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/system/system_files.h"
#include "engine/engine.h"
#include "policy/limits.h"
#include "support/engine_probe.h"
#include "support/frames.h"
#include "support/room_frames.h"
#include "table.h"

using tovi::test::probe;

namespace tovi::bench {
namespace {

namespace room = test::room;

// Ports as cheap as they can be, so that only the core is measured.
class NullLink final : public Link {
public:
    bool listen(const std::string&, std::uint16_t) override { return true; }
    void stop_listening() override {}
    void accept_client() override { client_ = true; }
    void connect_upstream(const std::string&, std::uint16_t) override { server_ = true; }
    void write(Side, std::string_view bytes) override { written += bytes.size(); }
    void close(Side side) override { (side == Side::Client ? client_ : server_) = false; }
    bool is_connected(Side side) const override { return side == Side::Client ? client_ : server_; }
    std::string local_host_name() const override { return "bench"; }
    std::string local_address() const override { return "127.0.0.1"; }

    std::uint64_t written = 0;

private:
    bool client_ = false;
    bool server_ = false;
};

class NullTimers final : public Timers {
public:
    void start(TimerId id) override { running_[static_cast<std::size_t>(id)] = true; }
    void stop(TimerId id) override { running_[static_cast<std::size_t>(id)] = false; }
    bool is_running(TimerId id) const override { return running_[static_cast<std::size_t>(id)]; }

private:
    std::array<bool, kTimerCount> running_{};
};

// Every box cancelled as it opens.
class NullDialogs final : public Dialogs {
public:
    void open(const Question&, ReplyFn reply) override { reply({}); }
    void retext(const std::string&) override {}
};

// One time for every row: the clock's own cost is the system's business.
class FixedClock final : public Clock {
public:
    std::string now() override { return "2026-12-30 11:20:05"; }
};

// A moderated room as it usually stands: a few ops, short lists, thirty people in
// the room, a client connected over 2A.
class BenchRoom {
public:
    BenchRoom() {
        engine.start({"Arial", "Tahoma", "Verdana"});
        engine.on_connection_request();
        engine.on_connected();
        engine.on_data(Side::Client, test::bytes(test::frame_2a("0000")));

        ModerationState& s = probe(engine).state();
        for (const char* op : {"Room Owner", "Second Op", "Night Op"}) s.append_op(op);
        s.set_list(RoomList::autoban, {"known spammer", "*flood", "bad actor"});
        s.set_list(RoomList::words, {"badword", "spamlink.example"});
        s.set_list(RoomList::imm, {"Friendly Regular"});
        engine.on_data(Side::Server, test::bytes(room::room_entry()));
        for (int i = 1; i <= 30; ++i) s.add_user("Regular " + std::to_string(i));
        if (!engine.relay().relaying_2a())
            std::fprintf(stderr, "bench: the room is not relaying 2A\n");
    }

    void feed(const std::string& chunk) { engine.on_data(Side::Server, chunk); }

    NullLink link;
    NullTimers timers;
    NullDialogs dialogs;
    SystemFiles files;  // the settings file read from the disk, as the program reads it
    FixedClock clock;
    Engine engine{link, timers, dialogs, files, clock};
};

// The service's typical frames, as bytes.
std::string chat_line_frame() {
    return test::bytes(
        room::chat_line({"Chatty Guest"}, "hello everybody, how is everyone doing tonight?"));
}

std::string join_leave_frames() {
    return test::bytes(room::join("New Visitor", room::JoinForm::counted) +
                       room::leave("New Visitor", room::LeaveForm::counted));
}

std::string at_frame() {
    // A generic "At" frame with a payload of a common size: forwarded untouched.
    std::string payload = room::hex("At");
    for (unsigned i = 0; i < 60; ++i) payload += hex_byte(i * 37 + 11);
    return test::bytes(test::frame_2a(payload));
}

std::string repeated(const std::string& frame, int n) {
    std::string chunk;
    chunk.reserve(frame.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) chunk += frame;
    return chunk;
}

void feed_chunks(benchmark::State& state, const std::string& chunk, int frames) {
    BenchRoom room;
    for (auto _ : state) {
        room.feed(chunk);
        benchmark::DoNotOptimize(room.link.written);
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

// One "At" frame of the given payload, as the socket hands it over from a sender
// that trickles it: in reads of kTrickle bytes.
constexpr std::size_t kTrickle = 64;
constexpr int kTrickledSizes[] = {1024, 8192, 65535};

std::vector<std::string> trickled_frame(int payload_bytes) {
    std::string payload = room::hex("At");
    while (payload.size() < 2 * static_cast<std::size_t>(payload_bytes)) payload += "5A";
    const std::string frame = test::bytes(test::frame_2a(payload));
    std::vector<std::string> reads;
    for (std::size_t at = 0; at < frame.size(); at += kTrickle)
        reads.push_back(frame.substr(at, kTrickle));
    return reads;
}

void feed_trickled(benchmark::State& state, const std::vector<std::string>& reads,
                   std::size_t bytes) {
    BenchRoom room;
    for (auto _ : state) {
        for (const std::string& r : reads) room.feed(r);
        benchmark::DoNotOptimize(room.link.written);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

std::string trickled_name(int payload_bytes) {
    return "trickled_frame/" + std::to_string(payload_bytes);
}

// The same room with a roster and a banned list of n names each, as a long day
// in a busy room (or a service gone wrong) leaves them. An event the service
// sends must cost the same whatever their length.
constexpr int kListSizes[] = {10, 1000, 100000};

// Filled to one below the caps at most, so that the event's own name still enters.
std::size_t filled(int n) {
    return std::min(
        {static_cast<std::size_t>(n), limits::kMaxRosterNames - 1, limits::kMaxBannedNames - 1});
}

// The banned list's names, all of one length: "Banned 000042".
std::string banned_listed(int i) {
    std::string digits = std::to_string(i);
    return "Banned " + std::string(6 - std::min<std::size_t>(6, digits.size()), '0') + digits;
}

void fill_lists(BenchRoom& room, int wanted) {
    const int n = static_cast<int>(filled(wanted));
    ModerationState& s = probe(room.engine).state();
    std::vector<std::string> users;
    for (int i = 0; i < n; ++i) users.push_back("Regular " + std::to_string(i));
    std::sort(users.begin(), users.end(), [](const std::string& a, const std::string& b) {
        return ascii_lower(a) < ascii_lower(b);
    });
    s.set_users(std::move(users));
    std::vector<BannedName> banned;
    for (int i = 0; i < n; ++i) banned.push_back({banned_listed(i), EjectKind::ban});
    s.set_ejected(std::move(banned));
}

struct ListEvent {
    const char* name;    // benchmark name, before "/n"
    const char* figure;  // its rows in the table
    std::string (*frames)();
    int frame_count;
    std::optional<EjectKind> asked;  // asked for before each feed, if anything
};

std::string kick_confirmation_frame() { return test::bytes(room::confirmation("Kicked Visitor")); }

// A kick's confirmation records the name and lifts the ban at once, so the lists
// keep their length however often it runs.
const ListEvent kListEvents[] = {
    {"list_confirmation", "eject confirmation (kick)", kick_confirmation_frame, 1, EjectKind::kick},
    {"list_join_leave", "join, then its leave", join_leave_frames, 2, std::nullopt},
    {"list_chat_line", "chat line", chat_line_frame, 1, std::nullopt},
};

std::string list_name(const ListEvent& event, int n) {
    return std::string(event.name) + "/" + std::to_string(n);
}

void feed_with_lists(benchmark::State& state, const ListEvent& event, int n) {
    BenchRoom room;
    fill_lists(room, n);
    const std::string chunk = event.frames();
    for (auto _ : state) {
        if (event.asked)
            probe(room.engine).requests().send_eject("Kicked Visitor", {.kind = *event.asked});
        room.feed(chunk);
        benchmark::DoNotOptimize(room.link.written);
    }
    state.SetItemsProcessed(state.iterations() * event.frame_count);
    if (room.engine.state().users().size() != filled(n) ||
        room.engine.state().banned().size() != filled(n))
        state.SkipWithError("the lists changed their length");
}

// The service's answers about a name of the banned list, wherever the name
// stands in it: an eject failure takes it out (and its confirmation, fed with it,
// puts it back at the end, so the list keeps its length), or a repeated
// confirmation finds it there. Either must cost the same for the oldest name, one
// in the middle and the newest, in a list of ten names or of a hundred thousand.
enum class Place { oldest, middle, newest };
constexpr Place kPlaces[] = {Place::oldest, Place::middle, Place::newest};
const char* place_name(Place p) {
    return p == Place::oldest ? "oldest" : p == Place::middle ? "middle" : "newest";
}

struct BannedEvent {
    const char* name;    // benchmark name, before "_<place>/n"
    const char* figure;  // its rows in the table
    bool removes;        // the failure that takes the name out, with its confirmation
};

const BannedEvent kBannedEvents[] = {
    {"banned_removal", "ban failed + confirmed", true},
    {"banned_confirmation", "ban confirmed again", false},
};

std::string banned_name(const BannedEvent& event, Place place, int n) {
    return std::string(event.name) + "_" + place_name(place) + "/" + std::to_string(n);
}

// The frames about a name of the banned list, made in one buffer from one
// template, so that the frames themselves cost the same for every name: only the
// list's own memory is cold when the names come in the order they stand.
class BannedFrames {
public:
    explicit BannedFrames(bool removes)
        : frames_(test::bytes((removes ? room::eject_failure(banned_listed(0)) : std::string()) +
                              room::confirmation(banned_listed(0)))) {
        const std::string name = banned_listed(0);
        for (std::size_t at = frames_.find(name); at != std::string::npos;
             at = frames_.find(name, at + 1))
            digits_at_.push_back(at + name.size() - 6);
    }
    const std::string& about(int i) {
        const std::string name = banned_listed(i);
        for (std::size_t at : digits_at_) frames_.replace(at, 6, name, name.size() - 6, 6);
        return frames_;
    }

private:
    std::string frames_;
    std::vector<std::size_t> digits_at_;
};

void feed_banned(benchmark::State& state, const BannedEvent& event, Place place, int wanted) {
    BenchRoom room;
    fill_lists(room, wanted);
    const int n = static_cast<int>(filled(wanted));
    BannedFrames frames(event.removes);
    // The list from the place on, in the order the events leave it.
    std::deque<int> from_place;
    const int first = place == Place::oldest ? 0 : place == Place::middle ? n / 2 : n - 1;
    for (int i = first; i < n; ++i) from_place.push_back(i);
    for (auto _ : state) {
        const int name = from_place.front();
        room.feed(frames.about(name));
        if (event.removes) {
            from_place.pop_front();
            from_place.push_back(name);
        }
        benchmark::DoNotOptimize(room.link.written);
    }
    state.SetItemsProcessed(state.iterations());
    const auto& banned = room.engine.state().banned();
    if (banned.size() != filled(wanted) || banned.back().name != banned_listed(from_place.back()))
        state.SkipWithError("the banned list is not as the events leave it");
}

// A chat line while the word-ban list holds a word of 100 MB (a settings file can
// hold one): the word's key is made once, when it enters, so the line costs what
// it costs with short words.
void feed_beside_a_big_word(benchmark::State& state) {
    BenchRoom room;
    fill_lists(room, 10);
    probe(room.engine)
        .state()
        .append_entry(RoomList::words, std::string(std::size_t{100} << 20, 'Q'));
    const std::string chunk = chat_line_frame();
    for (auto _ : state) {
        room.feed(chunk);
        benchmark::DoNotOptimize(room.link.written);
    }
    state.SetItemsProcessed(state.iterations());
}

// The room guard on, every rule with it: a chat line must cost the same in a room
// of 10 names as in one of 10,000, and after a million lines as at the start,
// and stay under 5 µs through the whole core. The room says a line a second (the
// guard's one-second tick runs with each), each name its own sentences, so that
// every rule judges every line and none hits: what is timed is the judging.
constexpr int kGuardRooms[] = {10, 10'000};
constexpr int kGuardLongRoom = 10'000;
constexpr int kGuardLongLines = 1'000'000;
constexpr std::size_t kGuardPool = 4096;  // frames made beforehand, said in turn

std::string guard_name(int names) { return "guard_line/" + std::to_string(names); }
const char* const kGuardLong = "guard_line_after_1m";

// Sentences no two of which are alike, of the length of the room's usual chat.
std::string sentence(std::size_t i) {
    static const char* const kFirst[] = {"hello",  "anyone",  "tonight", "really", "maybe", "where",
                                         "thanks", "welcome", "funny",   "great",  "sorry", "seen",
                                         "going",  "listen",  "music",   "games"};
    static const char* const kSecond[] = {"everybody", "the weather", "that movie", "my friends",
                                          "this room", "the game",    "your show",  "old times",
                                          "the news",  "a new song",  "the city",   "our team",
                                          "the beach", "a long day",  "the party",  "dinner"};
    static const char* const kThird[] = {"is fine",  "was fun",   "looks odd", "sounds good",
                                         "is late",  "went well", "got cold",  "feels new",
                                         "is here",  "was sad",   "came back", "is over",
                                         "was loud", "is near",   "got away",  "is mine"};
    return std::string(kFirst[i % 16]) + " " + kSecond[(i / 16) % 16] + " " +
           kThird[(i / 256) % 16] + ", what do you think?";
}

class GuardRoom {
public:
    explicit GuardRoom(int names) {
        GuardSettings on;
        on.enabled = true;
        probe(room.engine).guard_panel().set_settings(on);
        std::vector<std::string> users;
        for (int i = 0; i < names; ++i) users.push_back(name(i));
        std::sort(users.begin(), users.end(), [](const std::string& a, const std::string& b) {
            return ascii_lower(a) < ascii_lower(b);
        });
        probe(room.engine).state().set_users(std::move(users));
        // Every name has lines of its own in the pool.
        const std::size_t pool = std::max(kGuardPool, static_cast<std::size_t>(names));
        for (std::size_t i = 0; i < pool; ++i)
            pool_.push_back(
                test::bytes(room::chat_line({name(static_cast<int>(i) % names)}, sentence(i))));
        // Each name has spoken once: the guard knows every one of them.
        for (int i = 0; i < names; ++i) say();
    }
    // One line of the room and its second.
    void say() {
        room.feed(pool_[next_++ % pool_.size()]);
        room.engine.tick(TimerId::ban_check);
    }
    std::size_t known() const { return room.engine.guard().windows().size(); }

    BenchRoom room;

private:
    static std::string name(int i) { return "Guest " + std::to_string(i); }
    std::vector<std::string> pool_;
    std::size_t next_ = 0;
};

void guard_line(benchmark::State& state, int names, int said_before) {
    GuardRoom g(names);
    for (int i = 0; i < said_before; ++i) g.say();
    for (auto _ : state) {
        g.say();
        benchmark::DoNotOptimize(g.room.link.written);
    }
    state.SetItemsProcessed(state.iterations());
    if (g.known() < static_cast<std::size_t>(names))
        state.SkipWithError("the guard does not know every name");
    if (!g.room.engine.guard().ledger().entries().empty())
        state.SkipWithError("a rule hit: the lines are not the room's usual chat");
}

// A 2,000-byte line against a word-ban list of 10 and of 10,000 words, every
// mode among them, folded, beside an allow list: the list's automaton reads the
// line once whatever its size, so 10,000 words cost what 10 do.
constexpr int kWordListSizes[] = {10, 10000};
constexpr std::size_t kLongLine = 2000;

std::string word_list_name(int n) { return "word_list_line/" + std::to_string(n); }

// Pseudo-words of four to eleven letters, the same ones every run.
std::string pseudo_word(std::uint32_t& seed) {
    std::string word;
    seed = seed * 1664525u + 1013904223u;
    const std::size_t length = 4 + (seed >> 28) % 8;
    for (std::size_t i = 0; i < length; ++i) {
        seed = seed * 1664525u + 1013904223u;
        word.push_back(static_cast<char>('a' + (seed >> 24) % 26));
    }
    return word;
}

void word_list_line(benchmark::State& state, int n) {
    ModerationState s;
    std::uint32_t seed = 7;
    std::vector<std::string> words;
    std::vector<MatchMode> modes;
    for (int i = 0; i < n; ++i) {
        words.push_back(pseudo_word(seed));
        modes.push_back(kMatchModes[static_cast<std::size_t>(i) % kMatchModeCount].id);
    }
    s.set_list(RoomList::words, words, modes);
    s.set_list(RoomList::allow, {"classic", "assistance", "scunthorpe"});
    // A chat line of ordinary words and the odd look-alike, cut at 2,000 bytes.
    std::string line;
    std::uint32_t other = 99;
    while (line.size() < kLongLine) line += pseudo_word(other) + (line.size() % 7 ? " " : " 4$ ");
    line.resize(kLongLine);
    benchmark::DoNotOptimize(s.word_ban_hit(line));  // the automaton is made before the clock runs
    for (auto _ : state) benchmark::DoNotOptimize(s.word_ban_hit(line));
}

// The automaton made again, as after each change of the list: its cost grows
// with the list, once per change, never per line.
void word_list_build(benchmark::State& state, int n) {
    ModerationState s;
    std::uint32_t seed = 7;
    std::vector<std::string> words;
    for (int i = 0; i < n; ++i) words.push_back(pseudo_word(seed));
    s.set_list(RoomList::words, words);
    for (auto _ : state) {
        s.set_folding(RoomList::words, false);
        s.set_folding(RoomList::words, true);
        benchmark::DoNotOptimize(s.word_ban_hit("x"));
    }
}

std::string word_build_name(int n) { return "word_list_build/" + std::to_string(n); }

// The chunk series: n frames of one kind back to back in one read.
struct Series {
    const char* name;    // benchmark name, before "/n"
    const char* figure;  // its rows in the table
    const char* kind;    // the same, short
    std::string (*frame)();
};

const Series kSeries[] = {
    {"chunk_at", "generic \"At\" frame (forwarded)", "\"At\"", at_frame},
    {"chunk_chat_line", "chat line (dropped)", "chat line", chat_line_frame},
};

constexpr int kChunkSizes[] = {1, 10, 100, 1000};

std::string chunk_name(const Series& series, int n) {
    return std::string(series.name) + "/" + std::to_string(n);
}

// A settings file of n rounds of short lines of every kind, loaded whole: the load
// must cost in proportion to the file.
constexpr int kSettingsRounds[] = {4500, 45000};  // about 0.4 and 4 MB

std::string settings_name(int rounds) { return "settings_load/" + std::to_string(rounds); }

std::string settings_file(int rounds) {
    static const char* const kLines[] = {
        "\"imm:n\"\r\n", "ab:x\r\n",           "\"zz:1\"\r\n",   "aw:w,op:o\r\n",
        "\r\n",          "\"g_kick:1\"\n",     "\"g_kick:0\"\r", "\"font:Arial\"\r\n",
        "junk\r\n",      "\"d_ban:TRUE\"\r\n",
    };
    std::string text;
    for (int i = 0; i < rounds; ++i) {
        for (const char* line : kLines) text += line;
    }
    const auto name = std::filesystem::temp_directory_path() /
                      ("tovi-bench-settings-" + std::to_string(rounds) + ".aol");
    std::ofstream(name, std::ios::binary) << text;
    return name.string();
}

void load_settings(benchmark::State& state, const std::string& file) {
    BenchRoom room;
    const auto e = probe(room.engine);
    for (auto _ : state) {
        e.settings().load_tovi2(file);
        state.PauseTiming();
        for (RoomList list : {RoomList::imm, RoomList::autoban, RoomList::words})
            e.state().set_list(list, {});
        e.state().clear_ops();
        e.chat().clear();
        room.engine.pump_boxes();  // "Loaded settings file", seen
        state.ResumeTiming();
    }
}

// The history at its bound takes one row out for each in: an event costs the same
// with a bound of 100 rows as with the default 10,000.
constexpr std::size_t kHistoryBounds[] = {100, ModerationHistory::kDefaultLimit};

std::string history_name(std::size_t bound) { return "history_event/" + std::to_string(bound); }

void history_event(benchmark::State& state, std::size_t bound) {
    FixedClock clock;
    ModerationHistory history(clock, bound);
    const auto event = [&] {
        history.moderated({.who = "Room Owner",
                           .what = "ban",
                           .target = "Unwelcome Visitor",
                           .outcome = "eject sent"});
    };
    for (std::size_t i = 0; i < bound; ++i) event();
    for (auto _ : state) event();
    if (history.rows().size() != bound) state.SkipWithError("the history is not at its bound");
}

// An offender inside the ban pause joins the eject queue and leaves the room (his
// line read, his entry made, his leave read and his entry dropped): it costs the
// same with one name waiting as with the queue nearly full.
constexpr std::size_t kQueueSizes[] = {1, limits::kMaxQueuedEjects - 1};

std::string queue_name(std::size_t waiting) {
    return "eject_queue_event/" + std::to_string(waiting);
}

void eject_queue_event(benchmark::State& state, std::size_t waiting) {
    BenchRoom room;
    const Engine& e = room.engine;
    probe(room.engine).pause().start();
    for (std::size_t i = 1; i < waiting; ++i) {
        const std::string name = "Waiting " + std::to_string(i);
        probe(room.engine).state().add_user(name);
        probe(room.engine)
            .eject_queue()
            .request_eject(name, {.kind = EjectKind::word_ban}, EjectPriority::word_ban);
    }
    const std::string offender =
        test::bytes(room::join("Offender", room::JoinForm::counted) +
                    room::chat_line({"Offender"}, "visit spamlink.example today") +
                    room::leave("Offender", room::LeaveForm::counted));
    for (auto _ : state) room.feed(offender);
    if (e.eject_queue().size() + 1 != waiting || !e.pause().paused())
        state.SkipWithError("the queue is not as it should stand");
}

// Collects each benchmark's CPU time per iteration: the fastest of its repetitions
// when it is repeated (what the machine's other work adds is never negative), else
// its only run.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (run.run_type == Run::RT_Aggregate && !fastest) continue;
            const std::string name = run.run_name.function_name;
            if (!fastest && from_min_.count(name)) continue;
            ns_[name] = run.GetAdjustedCPUTime();
            if (fastest) from_min_[name] = true;
        }
    }
    // CPU nanoseconds per iteration, or a negative value when the benchmark did not run.
    double ns(const std::string& name) const {
        const auto it = ns_.find(name);
        return it == ns_.end() ? -1 : it->second;
    }

private:
    std::map<std::string, double> ns_;
    std::map<std::string, bool> from_min_;
};

double fastest(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

void print_table(const CollectingReporter& r) {
    for (const Series& series : kSeries) {
        const double ns = r.ns(chunk_name(series, 1));
        if (ns > 0) print_row(std::string("core: ") + series.figure, rate(1e9 / ns, " frames/s"));
    }
    const double join_leave = r.ns("join_leave");
    if (join_leave > 0)
        print_row("core: join, then its leave", rate(2e9 / join_leave, " frames/s"));

    // A chunk of n frames must cost n times one frame's share: the cost per frame
    // may fall as the chunk's fixed costs spread, but must not rise with n.
    for (const Series& series : kSeries) {
        double worst_growth = 0;
        double previous = -1;
        bool complete = true;
        for (const int n : kChunkSizes) {
            const double ns = r.ns(chunk_name(series, n));
            if (ns <= 0) {
                complete = false;
                continue;
            }
            const double per_frame = ns / n;
            print_row(
                "core: chunk of " + std::to_string(n) + " x " + series.kind + ", cost per frame",
                fixed(per_frame, 0, "ns"));
            if (previous > 0) worst_growth = std::max(worst_growth, per_frame / previous);
            previous = per_frame;
        }
        if (complete) {
            print_row(std::string("core: chunks of ") + series.kind + ": worst growth per frame",
                      std::string("x").append(fixed(worst_growth, 2)), "<= x1.25 for 10x frames",
                      worst_growth <= 1.25);
        }
    }

    // An event's cost may not grow with the lists: from 1,000 names to 100,000,
    // at most by a quarter.
    for (const ListEvent& event : kListEvents) {
        for (const int n : kListSizes) {
            const double ns = r.ns(list_name(event, n));
            if (ns > 0)
                print_row("core: " + std::string(event.figure) + ", lists of " + std::to_string(n),
                          fixed(ns / event.frame_count, 0, "ns"));
        }
        const double small = r.ns(list_name(event, 1000));
        const double large = r.ns(list_name(event, 100000));
        if (small > 0 && large > 0) {
            const double growth = large / small;
            print_row("core: " + std::string(event.figure) + ": growth 1,000 -> 100,000",
                      std::string("x").append(fixed(growth, 2)), "<= x1.25 for 100x names",
                      growth <= 1.25);
        }
    }

    // A name of the banned list costs the same wherever it stands: from 1,000
    // names to 100,000 at most a quarter more, and at 100,000 the dearest place
    // at most a quarter above the cheapest.
    for (const BannedEvent& event : kBannedEvents) {
        double cheapest = -1;
        double dearest = -1;
        for (const Place place : kPlaces) {
            const std::string figure =
                "core: " + std::string(event.figure) + ", " + place_name(place) + ", ";
            for (const int n : kListSizes) {
                const double ns = r.ns(banned_name(event, place, n));
                if (ns > 0) print_row(figure + std::to_string(n), fixed(ns, 0, "ns"));
            }
            const double small = r.ns(banned_name(event, place, 1000));
            const double large = r.ns(banned_name(event, place, 100000));
            if (small > 0 && large > 0) {
                const double growth = large / small;
                print_row(figure + "1,000 -> 100,000", std::string("x").append(fixed(growth, 2)),
                          "<= x1.25 for 100x names", growth <= 1.25);
                cheapest = cheapest < 0 ? large : std::min(cheapest, large);
                dearest = std::max(dearest, large);
            }
        }
        if (cheapest > 0) {
            const double spread = dearest / cheapest;
            print_row("core: " + std::string(event.figure) + ", places at 100,000",
                      std::string("x").append(fixed(spread, 2)), "<= x1.25", spread <= 1.25);
        }
    }

    const double big_word = r.ns("chat_line_beside_a_100mb_word");
    const double plain_line = r.ns("list_chat_line/10");
    if (big_word > 0 && plain_line > 0) {
        print_row("core: chat line, a 100 MB word listed", fixed(big_word, 0, "ns"));
        print_row("core: chat line, a 100 MB word listed / none",
                  std::string("x").append(fixed(big_word / plain_line, 2)), "<= x1.25",
                  big_word / plain_line <= 1.25);
    }

    // A long line costs the same against 10,000 words as against 10.
    {
        const double small = r.ns(word_list_name(kWordListSizes[0]));
        const double large = r.ns(word_list_name(kWordListSizes[1]));
        if (small > 0 && large > 0) {
            for (const int n : kWordListSizes) {
                print_row("core: 2,000-byte line, " + std::to_string(n) + " words listed",
                          fixed(r.ns(word_list_name(n)) / 1e3, 1, "us"));
            }
            const double growth = large / small;
            print_row("core: 2,000-byte line: 10 -> 10,000 words",
                      std::string("x").append(fixed(growth, 2)), "<= x2.00 for 1000x words",
                      growth <= 2.0);
        }
        const double build = r.ns(word_build_name(kWordListSizes[1]));
        if (build > 0)
            print_row("core: word list of 10,000 made again after a change",
                      fixed(build / 1e6, 2, "ms"));
    }

    // A settings file ten times as long takes at most a quarter more per line.
    {
        const double small = r.ns(settings_name(kSettingsRounds[0]));
        const double large = r.ns(settings_name(kSettingsRounds[1]));
        if (small > 0 && large > 0) {
            for (const int rounds : kSettingsRounds) {
                print_row("core: settings file of " + std::to_string(rounds * 10) + " lines, load",
                          fixed(r.ns(settings_name(rounds)) / 1e6, 2, "ms"));
            }
            const double growth = (large / kSettingsRounds[1]) / (small / kSettingsRounds[0]);
            print_row("core: settings load: growth per line",
                      std::string("x").append(fixed(growth, 2)), "<= x1.25 for 10x lines",
                      growth <= 1.25);
        }
    }

    // An event costs a full history of 10,000 rows what it costs one of 100.
    {
        const double small = r.ns(history_name(kHistoryBounds[0]));
        const double large = r.ns(history_name(kHistoryBounds[1]));
        if (small > 0 && large > 0) {
            for (const std::size_t bound : kHistoryBounds) {
                print_row("core: history event, full at " + std::to_string(bound) + " rows",
                          fixed(r.ns(history_name(bound)), 0, "ns"));
            }
            const double growth = large / small;
            print_row("core: history event: growth 100 -> 10,000 rows",
                      std::string("x").append(fixed(growth, 2)), "<= x1.25 for 100x rows",
                      growth <= 1.25);
        }
    }

    // The guard's line: flat from 10 names to 10,000 and over a million lines,
    // within half again, and under 5 µs.
    {
        std::vector<double> costs;
        for (const int n : kGuardRooms) {
            const double ns = r.ns(guard_name(n));
            if (ns <= 0) continue;
            costs.push_back(ns);
            print_row("core: chat line, guard on, " + std::to_string(n) + " names",
                      fixed(ns, 0, "ns"));
        }
        const double after = r.ns(kGuardLong);
        if (after > 0) {
            costs.push_back(after);
            print_row("core: chat line, guard on, 10000 names, 1M lines later",
                      fixed(after, 0, "ns"));
        }
        if (costs.size() == 3) {
            const double low = *std::min_element(costs.begin(), costs.end());
            const double high = *std::max_element(costs.begin(), costs.end());
            print_row("core: chat line, guard on: dearest / cheapest",
                      std::string("x").append(fixed(high / low, 2)), "<= x1.5", high / low <= 1.5);
            print_row("core: chat line, guard on: dearest", fixed(high, 0, "ns"), "< 5000 ns",
                      high < 5000);
        }
    }

    // An eject queue nearly full costs an event what one of one name costs.
    {
        const double small = r.ns(queue_name(kQueueSizes[0]));
        const double large = r.ns(queue_name(kQueueSizes[1]));
        if (small > 0 && large > 0) {
            for (const std::size_t waiting : kQueueSizes) {
                print_row(
                    "core: queued in the pause and left, " + std::to_string(waiting) + " waiting",
                    fixed(r.ns(queue_name(waiting)), 0, "ns"));
            }
            const double growth = large / small;
            print_row("core: eject queue event: growth 1 -> " + std::to_string(kQueueSizes[1]) +
                          " waiting",
                      std::string("x").append(fixed(growth, 2)), "<= x1.25", growth <= 1.25);
        }
    }

    // A frame trickled in small reads must cost in proportion to its size: the
    // bytes held so far are not to be gone over again with every read.
    double worst_growth = 0;
    double previous = -1;
    bool complete = true;
    for (const int size : kTrickledSizes) {
        const double ns = r.ns(trickled_name(size));
        if (ns <= 0) {
            complete = false;
            continue;
        }
        const double per_byte = ns / (size + 6);
        print_row("core: frame of " + std::to_string(size) + " bytes in " +
                      std::to_string(kTrickle) + "-byte reads, per byte",
                  fixed(per_byte, 2, "ns"));
        if (previous > 0) worst_growth = std::max(worst_growth, per_byte / previous);
        previous = per_byte;
    }
    if (complete) {
        print_row("core: trickled frames: worst growth per byte",
                  std::string("x").append(fixed(worst_growth, 2)), "<= x1.25 for 8x bytes",
                  worst_growth <= 1.25);
    }
}

}  // namespace
}  // namespace tovi::bench

int main(int argc, char** argv) {
    using namespace tovi::bench;
    const auto fastest_of = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kNanosecond)->ComputeStatistics("min", fastest);
    };
    const std::string join_leave = join_leave_frames();
    fastest_of(benchmark::RegisterBenchmark(
        "join_leave", [join_leave](benchmark::State& s) { feed_chunks(s, join_leave, 2); }));
    for (const int size : kTrickledSizes) {
        const auto reads = trickled_frame(size);
        fastest_of(benchmark::RegisterBenchmark(
            trickled_name(size).c_str(), [reads, size](benchmark::State& s) {
                feed_trickled(s, reads, static_cast<std::size_t>(size) + 6);
            }));
    }
    for (const ListEvent& event : kListEvents) {
        for (const int n : kListSizes) {
            fastest_of(benchmark::RegisterBenchmark(
                list_name(event, n).c_str(),
                [&event, n](benchmark::State& s) { feed_with_lists(s, event, n); }));
        }
    }
    fastest_of(
        benchmark::RegisterBenchmark("chat_line_beside_a_100mb_word", feed_beside_a_big_word));
    for (const BannedEvent& event : kBannedEvents) {
        for (const Place place : kPlaces) {
            for (const int n : kListSizes) {
                fastest_of(benchmark::RegisterBenchmark(
                    banned_name(event, place, n).c_str(),
                    [&event, place, n](benchmark::State& s) { feed_banned(s, event, place, n); }));
            }
        }
    }
    for (const int n : kWordListSizes) {
        fastest_of(benchmark::RegisterBenchmark(
            word_list_name(n).c_str(), [n](benchmark::State& s) { word_list_line(s, n); }));
    }
    fastest_of(benchmark::RegisterBenchmark(
        word_build_name(kWordListSizes[1]).c_str(),
        [](benchmark::State& s) { word_list_build(s, kWordListSizes[1]); }));
    for (const int rounds : kSettingsRounds) {
        const std::string file = settings_file(rounds);
        fastest_of(
            benchmark::RegisterBenchmark(settings_name(rounds).c_str(),
                                         [file](benchmark::State& s) { load_settings(s, file); }));
    }
    for (const std::size_t bound : kHistoryBounds) {
        fastest_of(benchmark::RegisterBenchmark(
            history_name(bound).c_str(),
            [bound](benchmark::State& s) { history_event(s, bound); }));
    }
    for (const int n : kGuardRooms) {
        fastest_of(benchmark::RegisterBenchmark(guard_name(n).c_str(),
                                                [n](benchmark::State& s) { guard_line(s, n, 0); }));
    }
    fastest_of(benchmark::RegisterBenchmark(
        kGuardLong, [](benchmark::State& s) { guard_line(s, kGuardLongRoom, kGuardLongLines); }));
    for (const std::size_t waiting : kQueueSizes) {
        fastest_of(benchmark::RegisterBenchmark(
            queue_name(waiting).c_str(),
            [waiting](benchmark::State& s) { eject_queue_event(s, waiting); }));
    }
    for (const Series& series : kSeries) {
        const std::string frame = series.frame();
        for (const int n : kChunkSizes) {
            const std::string chunk = repeated(frame, n);
            fastest_of(benchmark::RegisterBenchmark(
                chunk_name(series, n).c_str(),
                [chunk, n](benchmark::State& s) { feed_chunks(s, chunk, n); }));
        }
    }

    // --table prints the table's header and the core's rows on stdout, and the
    // benchmark's own report on stderr.
    bool table = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--table") {
            table = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    CollectingReporter reporter;
    if (table) {
        reporter.SetOutputStream(&std::cerr);
        reporter.SetErrorStream(&std::cerr);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (table) {
        print_header();
        print_table(reporter);
    }
    benchmark::Shutdown();
    return 0;
}
