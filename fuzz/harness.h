#pragma once

// Fakes for the fuzz targets: a link that checks every write it is given, dialogs
// that answer from the script, and the invariants of the whole core.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "support/engine_probe.h"
#include "policy/limits.h"
#include "script.h"

namespace tovi::fuzz {

// The framing a connection speaks, as the client's first chunk names it.
enum class Speaks { unknown, type_2a, type_5a, neither };

// A Link that refuses what a real socket could not do and what the relay must
// never do: writing to a side that is not connected, accepting without a
// request, and, while the connection speaks 2A, writing anything but whole 2A
// frames numbered on from the side's series. The series run on across
// connections; 5A bytes are no frames of theirs.
class CheckedLink : public Link {
public:
    struct Connection {
        Speaks speaks = Speaks::unknown;
        std::array<std::vector<std::string>, 2> writes;  // per side, in order
    };

    bool listen(const std::string&, std::uint16_t) override {
        if (fail_listen) return false;
        listening = true;
        return true;
    }
    void stop_listening() override { listening = false; }
    void accept_client() override {
        TOVI_FUZZ_CHECK(request_pending);
        TOVI_FUZZ_CHECK(!connected[0]);
        request_pending = false;
        connected[0] = true;
        connections.emplace_back();
        // Only the recent writes matter; an old connection's record goes.
        if (connections.size() > 4) connections.erase(connections.begin());
    }
    void connect_upstream(const std::string&, std::uint16_t) override {
        TOVI_FUZZ_CHECK(!connected[1]);
        upstream_pending = true;
    }
    void write(Side side, std::string_view bytes) override {
        TOVI_FUZZ_CHECK(connected[side_index(side)]);
        TOVI_FUZZ_CHECK(!connections.empty());
        Connection& c = connections.back();
        // Nothing is relayed before the client's first chunk named the framing.
        TOVI_FUZZ_CHECK(c.speaks == Speaks::type_2a || c.speaks == Speaks::type_5a);
        if (c.speaks == Speaks::type_2a) check_2a_frames(side, bytes);
        auto& log = c.writes[side_index(side)];
        if (log.size() >= 64) log.erase(log.begin());
        log.emplace_back(bytes);
    }
    void close(Side side) override {
        connected[side_index(side)] = false;
        if (side == Side::Server) upstream_pending = false;
    }
    bool is_connected(Side side) const override { return connected[side_index(side)]; }
    std::string local_host_name() const override { return "fuzzhost"; }
    std::string local_address() const override { return "127.0.0.1"; }

    // The harness's side of the socket layer.
    void peer_closed(Side side) { close(side); }
    void client_first_chunk(std::string_view bytes) {
        if (connections.empty() || connections.back().speaks != Speaks::unknown || bytes.empty())
            return;
        const auto first = static_cast<unsigned char>(bytes[0]);
        connections.back().speaks = first == 0x2A   ? Speaks::type_2a
                                    : first == 0x5A ? Speaks::type_5a
                                                    : Speaks::neither;
    }

    bool fail_listen = false;
    bool listening = false;
    bool request_pending = false;
    bool upstream_pending = false;
    std::array<bool, 2> connected{false, false};
    std::vector<Connection> connections;
    std::array<std::uint16_t, 2> next_sequence{1, 1};  // per side: the next number it must see

private:
    void check_2a_frames(Side side, std::string_view bytes) {
        std::uint16_t& next = next_sequence[side_index(side)];
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            const std::string_view frame = bytes.substr(pos);
            TOVI_FUZZ_CHECK(frame.size() >= 6);
            TOVI_FUZZ_CHECK(static_cast<unsigned char>(frame[0]) == 0x2A);
            const unsigned seq =
                static_cast<unsigned char>(frame[2]) << 8 | static_cast<unsigned char>(frame[3]);
            const std::size_t length = static_cast<std::size_t>(
                static_cast<unsigned char>(frame[4]) << 8 | static_cast<unsigned char>(frame[5]));
            TOVI_FUZZ_CHECK(seq == next);
            TOVI_FUZZ_CHECK(frame.size() >= 6 + length);
            next = static_cast<std::uint16_t>(next + 1);
            pos += 6 + length;
        }
    }
};

// Dialogs whose answers come from the script: Yes or No, a typed text. No file
// is ever chosen, so no fuzz run touches the disk. A box is answered as it opens,
// unless the script asked to hold the next one: that one stays open, while
// traffic and ticks go on, until the script answers it (and may answer it again,
// as a stale answer).
class ScriptedDialogs : public Dialogs {
public:
    explicit ScriptedDialogs(Script* script = nullptr) : script_(script) {}
    void set_script(Script* script) { script_ = script; }

    void open(const Question& q, ReplyFn reply) override {
        ++boxes;
        if (hold_next && !held_) {
            hold_next = false;
            held_ = std::move(reply);
            held_question_ = q;
            return;
        }
        reply(scripted(q));
    }
    void retext(const std::string&) override {}

    // Answers the held box; `again` answers it a second time, as a late event would.
    void answer_held(bool again) {
        if (!held_) return;
        ReplyFn reply = std::move(*held_);
        held_.reset();
        reply(scripted(held_question_));
        if (again) reply(scripted(held_question_));
    }

    // The program ended: its box goes with its window, unanswered.
    void forget_held() {
        held_.reset();
        hold_next = false;
    }

    bool hold_next = false;
    int boxes = 0;

private:
    Reply scripted(const Question& q) {
        switch (q.kind) {
            case Question::Kind::message:
                if (q.buttons == Buttons::Ok) return {Answer::Ok, std::nullopt};
                return {(script_ && script_->bit()) ? Answer::Yes : Answer::No, std::nullopt};
            case Question::Kind::input:
                return {Answer::Ok, script_ ? script_->short_bytes() : std::string()};
            case Question::Kind::open_file:
            case Question::Kind::save_file:
                break;
        }
        return {};
    }

    Script* script_;
    std::optional<ReplyFn> held_;
    Question held_question_;
};

inline SettingsTargets settings_targets(Engine& engine, Files& files) {
    const test::EngineProbe e = test::probe(engine);
    return {e.state(), e.switches(), e.options(),   e.relay(),       e.style(),
            e.pause(), e.chat(),     e.questions(), e.guard_panel(), files};
}

// The roster and the banned list: sorted and unique by key, unique by key; every
// name kept within its bound. (Names kept cut are compared by the whole names'
// keys, which only the lists hold: two of them may read alike.)
inline void check_lists(const ModerationState& m) {
    const auto unique = [](std::set<std::string>& keys, const std::string& name) {
        TOVI_FUZZ_CHECK(name.size() <= limits::kMaxKeptName + 32);
        if (name.size() <= limits::kMaxKeptName)
            TOVI_FUZZ_CHECK(keys.insert(screen_name_key(name)).second);
    };
    std::set<std::string> keys;
    for (std::size_t i = 0; i < m.users().size(); ++i) {
        unique(keys, m.users()[i]);
        if (i > 0) TOVI_FUZZ_CHECK(!(ascii_lower(m.users()[i]) < ascii_lower(m.users()[i - 1])));
    }
    keys.clear();
    for (const BannedName& b : m.banned()) unique(keys, b.name);
}

// A carry holds the start of at most one frame: shorter than a header, or shorter
// than the frame its header announces. The service side also waits with a lone
// header of an empty frame (at most 13 digits).
inline void check_carry(std::string_view carry, std::size_t length_at, std::size_t header,
                        bool may_hold_header) {
    if (carry.size() < header) return;
    if (may_hold_header && carry.size() <= 13) return;
    const auto length = hex_number(carry.substr(length_at, 4));
    TOVI_FUZZ_CHECK(length.has_value());
    TOVI_FUZZ_CHECK(carry.size() < 2 * static_cast<std::size_t>(*length) + 12);
}

inline void check_engine(const Engine& e) {
    check_lists(e.state());
    const Framer2A& f2 = e.relay().framer_2a();
    check_carry(f2.carry(Direction::ClientToServer), 8, 12, false);
    check_carry(f2.carry(Direction::ServerToClient), 8, 12, true);
    const Framer5A& f5 = e.relay().framer_5a();
    check_carry(f5.carry(Direction::ClientToServer), 6, 10, false);
    check_carry(f5.carry(Direction::ServerToClient), 6, 10, false);
    // A chat line that never ends is given up, not kept growing.
    TOVI_FUZZ_CHECK(e.interpreter_state().chat_text.size() <= 65535);
    // The history keeps within its bounds, whatever the room says.
    TOVI_FUZZ_CHECK(e.history().rows().size() <= e.history().limit());
    // Nothing a peer sends lines up more than one box of a kind.
    for (std::size_t k = 0; k < kPeerBoxCount; ++k)
        TOVI_FUZZ_CHECK(e.questions().boxes_of(static_cast<PeerBox>(k)) <= 1);
    TOVI_FUZZ_CHECK(e.history().bytes() <= e.history().byte_limit());
    for (const std::string& line : e.chat().lines())
        TOVI_FUZZ_CHECK(line.size() <= limits::kMaxKeptLine + 32);
    // The eject queue keeps within its bound, holds nobody once ejects may go (the
    // first waiting has gone then), and nobody while it is off.
    const EjectQueue& q = e.eject_queue();
    TOVI_FUZZ_CHECK(q.size() <= limits::kMaxQueuedEjects);
    if (!e.pause().holds_ejects() || !q.enabled()) TOVI_FUZZ_CHECK(q.empty());
    // The time bans kept for a restart are those the banned list runs.
    std::size_t running = 0;
    for (const BannedName& b : e.state().banned()) running += b.tag.expires() ? 1 : 0;
    TOVI_FUZZ_CHECK(e.kept_time_bans().running() == running);
    // The guard keeps within its bounds, each store and the whole.
    const Guard& g = e.guard();
    TOVI_FUZZ_CHECK(g.windows().size() <= limits::kMaxGuardNames);
    TOVI_FUZZ_CHECK(g.waves().lines() <= limits::kMaxWaveLines);
    TOVI_FUZZ_CHECK(g.ledger().size() <= limits::kMaxStrikeNames);
    TOVI_FUZZ_CHECK(g.ledger().with_points() <= g.ledger().size());
    TOVI_FUZZ_CHECK(g.memory_bytes() <= limits::kMaxGuardBytes);
    TOVI_FUZZ_CHECK(!g.shield_on() || g.settings().enabled);
    TOVI_FUZZ_CHECK(g.settings() == bounded(g.settings()));
}

}  // namespace tovi::fuzz
