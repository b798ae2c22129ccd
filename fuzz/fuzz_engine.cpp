// A whole Engine over fake ports, driven by a script of socket events, timer
// ticks, clock steps and operator actions; the invariants of the core are
// checked after every step.

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "moderation/command_table.h"
#include "support/fakes.h"
#include "support/frames.h"
#include "support/room_frames.h"
#include "support/roster_frames.h"
#include "support/engine_probe.h"
#include "support/fake_history_store.h"

using tovi::test::probe;

namespace tovi::fuzz {
namespace {

namespace room = test::room;
namespace roster = test::roster;

constexpr std::size_t kMaxSteps = 4000;

std::string stream_of(Script& s) {
    switch (s.u8() % 5) {
        case 0:
            return std::string(room::kStream);
        case 1:
            return std::string(roster::kStream);
        case 2:
            return "0000";
        case 3:
            return hex_word(s.u16());
        default:
            return "";  // cut short: the frame names no stream
    }
}

Side side_of(Script& s) { return s.bit() ? Side::Server : Side::Client; }

class Run {
public:
    explicit Run(Script& s) : s_(s), dialogs_(&s) { start(); }

    void run() {
        check_engine(engine());
        for (std::size_t step = 0; step < kMaxSteps && !s_.done(); ++step) {
            one_step();
            // The store's answers come as events of their own, between the others;
            // after them, as the shell does after each event, the boxes asked open
            // (and the scripted ones are answered, as events of their own).
            store_.deliver();
            engine().pump_boxes();
            check_engine(engine());
        }
    }

private:
    Engine& engine() { return *engine_; }

    // The program's start, on the history store of the runs before (the time bans
    // it kept among what it holds).
    void start() {
        dialogs_.forget_held();
        engine_.reset();
        link_ = CheckedLink{};
        timers_ = test::FakeTimers{};
        timers_.set_tick([this](TimerId id) { engine_->tick(id); });
        engine_ = std::make_unique<Engine>(link_, timers_, dialogs_, files_, clock_);
        engine_->set_history_store(&store_);
        engine_->start({"Arial", "Tahoma", "Verdana"});
        store_.deliver();
        engine_->pump_boxes();
    }

    // Chunks reach the core only on a connected side, as from a real socket.
    void deliver(Side side, const std::string& bytes) {
        if (!link_.is_connected(side)) return;
        if (side == Side::Client) link_.client_first_chunk(bytes);
        engine().on_data(side, bytes);
    }

    // A chunk cut in two at `cut` bytes (no cut when it lies outside).
    void deliver_cut(Side side, const std::string& bytes, std::size_t cut) {
        if (cut == 0 || cut >= bytes.size()) {
            deliver(side, bytes);
            return;
        }
        deliver(side, bytes.substr(0, cut));
        deliver(side, bytes.substr(cut));
    }

    void frames(Side side) {
        std::string chunk;
        const unsigned n = s_.u8() % 8;
        for (unsigned i = 0; i < n; ++i) {
            const unsigned channel = s_.u8();
            const std::string payload = s_.long_bytes(2048);
            chunk += bytes_from_hex(test::frame_2a(hex_from_bytes(payload), 0x1234, channel));
        }
        deliver_cut(side, chunk, s_.u16());
    }

    std::string room_frame() {
        const std::string any = "";
        switch (static_cast<RoomBuilder>(s_.u8() % static_cast<unsigned>(RoomBuilder::count))) {
            case RoomBuilder::room_entry: {
                const std::string stream = stream_of(s_);
                return room::room_entry(stream, hex_from_bytes(s_.short_bytes()));
            }
            case RoomBuilder::chat_form:
                return room::chat_form(stream_of(s_));
            case RoomBuilder::room_frame: {
                const std::string stream = stream_of(s_);
                return room::room_frame(stream, hex_from_bytes(s_.long_bytes(2048)));
            }
            case RoomBuilder::room_event: {
                static const char* const selectors[] = {"4B36", "4B16", "0101", "2189"};
                const unsigned pick = s_.u8();
                const std::string selector =
                    pick < 4 * 48 ? selectors[pick % 4] : hex_word(s_.u16());
                const std::string stream = stream_of(s_);
                return room::room_event(selector, hex_from_bytes(s_.long_bytes(1024)), stream);
            }
            case RoomBuilder::join: {
                const unsigned form = s_.u8() % 3;
                return room::join(s_.short_bytes(), static_cast<room::JoinForm>(form));
            }
            case RoomBuilder::leave: {
                const unsigned form = s_.u8() % 2;
                return room::leave(s_.short_bytes(), static_cast<room::LeaveForm>(form));
            }
            case RoomBuilder::chat_line: {
                room::Sender sender;
                sender.one_digit = s_.bit();
                sender.name = s_.short_bytes();
                const std::string text = s_.short_bytes();
                return room::chat_line(sender, text, stream_of(s_));
            }
            case RoomBuilder::chat_first: {
                room::Sender sender;
                sender.one_digit = s_.bit();
                sender.name = s_.short_bytes();
                const std::string piece = s_.short_bytes();
                const unsigned expected = s_.u8();
                const bool short_headed = s_.bit();
                return room::chat_first(sender, piece, short_headed ? expected : expected * 2u,
                                        short_headed, stream_of(s_));
            }
            case RoomBuilder::chat_middle: {
                const std::string piece = s_.short_bytes();
                return room::chat_middle(piece, stream_of(s_));
            }
            case RoomBuilder::chat_last: {
                const std::string piece = s_.short_bytes();
                std::vector<room::EmbeddedPart> parts(s_.u8() % 4);
                for (auto& part : parts) {
                    part.form = static_cast<room::EmbeddedPart::Form>(s_.u8() % 4);
                    part.length = s_.u8();
                    part.text = s_.short_bytes();
                }
                return room::chat_last(piece, parts, stream_of(s_));
            }
            case RoomBuilder::notice:
                switch (s_.u8() % 4) {
                    case 0:
                        return room::room_full();
                    case 1:
                        return room::rate_limit();
                    case 2:
                        return room::rate_limit_and_room_full();
                    default:
                        return room::room_closed(stream_of(s_));
                }
            case RoomBuilder::eject_failure: {
                const std::string name = s_.short_bytes();
                return room::eject_failure(name, stream_of(s_));
            }
            case RoomBuilder::confirmation: {
                const unsigned form = s_.u8() % 2;
                return room::confirmation(s_.short_bytes(), static_cast<room::NameForm>(form));
            }
            case RoomBuilder::at_frame: {
                static const char* const subtypes[] = {"7FE1", "7FE0", "0110", "0123"};
                const unsigned pick = s_.u8();
                const std::string subtype = pick < 4 * 48 ? subtypes[pick % 4] : hex_word(s_.u16());
                return room::at_frame(subtype, hex_from_bytes(s_.long_bytes(2048)));
            }
            case RoomBuilder::token_frame: {
                static const char* const tokens[] = {"PH", "BR", "at", "At"};
                const unsigned pick = s_.u8();
                const std::string token =
                    pick < 4 * 48 ? tokens[pick % 4] : s_.short_bytes().substr(0, 2);
                return room::token_frame(token, hex_from_bytes(s_.long_bytes(2048)));
            }
            case RoomBuilder::count:
                break;
        }
        return any;
    }

    // A payload of the people list or the banned list, item by item.
    std::string roster_frame() {
        const std::string stream = stream_of(s_);
        std::string body;
        const unsigned n = s_.u8() % 10;
        for (unsigned i = 0; i < n; ++i) {
            const unsigned kind = s_.u8() % 10;
            const std::string name = s_.short_bytes();
            switch (kind) {
                case 0:
                    body += roster::item_0b(name);
                    break;
                case 1:
                    body += roster::item_0b_0005(name);
                    break;
                case 2:
                    body += roster::item_0b_20_5(name.substr(0, 7));
                    break;
                case 3:
                    body += roster::item_0b_20(name);
                    break;
                case 4:
                    body += roster::item_8c(name);
                    break;
                case 5:
                    body += roster::item_00(name);
                    break;
                case 6:
                    body += roster::item_2b(name.substr(0, 7));
                    break;
                case 7:
                    body += roster::item_20_as_2b(name.substr(0, 7));
                    break;
                case 8:
                    body += roster::item_20_0b0c();
                    break;
                default:
                    body += hex_from_bytes(name);
                    break;
            }
        }
        static const char* const codes[] = {"212A", "2CA1", "9775", "90D1", "2241", "8C21", ""};
        const unsigned end = s_.u8();
        if (end < 7 * 32) body += roster::end_marker(codes[end % 7]);
        return test::frame_2a(roster::at_payload(body, stream));
    }

    // A name the room knows, so that commands find someone.
    std::string known_name() {
        const ModerationState& m = engine().state();
        const unsigned pick = s_.u8();
        switch (pick % 5) {
            case 0:
                if (!m.users().empty()) return m.users()[s_.u8() % m.users().size()];
                break;
            case 1:
                if (!m.banned().empty())
                    return std::next(m.banned().begin(), s_.u8() % m.banned().size())->name;
                break;
            case 2:
                if (!m.ops().empty()) return m.ops()[s_.u8() % m.ops().size()].name;
                break;
            case 3:
                if (!m.auto_ban().empty()) return m.auto_ban()[s_.u8() % m.auto_ban().size()];
                break;
            default:
                break;
        }
        return s_.short_bytes();
    }

    void chat_line() {
        const ModerationState& m = engine().state();
        std::string sender;
        if (s_.bit() && !m.ops().empty()) {
            sender = m.ops()[s_.u8() % m.ops().size()].name;
        } else {
            sender = s_.short_bytes();
        }
        std::string line;
        if (s_.bit()) {
            // A command: its word, a name of the room (part of it, at times), a time, "/".
            const auto& table = commands::command_table();
            line = std::string(table[s_.u8() % table.size()].word);
            std::string name = known_name();
            if (s_.bit() && name.size() > 2) name = name.substr(1, name.size() - 2);
            line += name;
            if (s_.bit()) line += "," + s_.short_bytes();
            if (s_.bit()) line += "/";
            line += s_.short_bytes();
        } else {
            line = s_.long_bytes(1024);
        }
        probe(engine()).commands().handle_chat_line(sender, line);
    }

    void room_option() {
        const unsigned which = s_.u8() % 8;
        const bool checked = s_.bit();
        switch (which) {
            case 0:
                probe(engine()).switches().set_packet_filter(checked);
                break;
            case 1:
                probe(engine()).options().set(RoomOption::sign_join, checked);
                break;
            case 2:
                probe(engine()).options().set(RoomOption::bust_full, checked);
                break;
            case 3:
                probe(engine()).options().set(RoomOption::close_join, checked);
                break;
            case 4:
                probe(engine()).options().set(RoomOption::auto_owner, checked);
                break;
            case 5:
                probe(engine()).room().set_show_chat_text(checked);
                break;
            case 6:
                probe(engine()).switches().set_engine(checked);
                break;
            default:
                probe(engine()).options().set_room(s_.short_bytes());
                break;
        }
    }

    void chat_panel() {
        ChatPanel& panel = probe(engine()).chat_panel();
        switch (s_.u8() % 4) {
            case 0:
                panel.join_click();
                break;
            case 1:
                panel.leave_click();
                break;
            case 2:
                panel.close_click();
                break;
            default:
                panel.set_message(s_.short_bytes());
                panel.send_click();
                break;
        }
    }

    void proxy_field() {
        const auto field = static_cast<ProxyField>(s_.u8() % 5);
        const unsigned action = s_.u8() % 3;
        std::string text = s_.short_bytes();
        ProxyFields& fields = probe(engine()).proxy_fields();
        switch (action) {
            case 0:
                fields.got_focus(field, field_.scope(), [](bool) {});
                break;
            case 1:
                fields.set_text(field, std::move(text));
                fields.lost_focus(field);
                break;
            default:
                // Digits only, as the numeric fields let the operator type them.
                std::string typed;
                for (char c : text) {
                    if (ProxyFields::accepts_key(field, c)) typed.push_back(c);
                }
                fields.set_text(field, std::move(typed));
                fields.lost_focus(field);
                break;
        }
    }

    // The room guard: its page's values (any, the guard bounds them), bursts of one
    // line from many names and of joins, its clock, its shield's button.
    void guard() {
        GuardPanel& panel = probe(engine()).guard_panel();
        const auto kinds = std::array{StepKind::warn, StepKind::kick, StepKind::time_ban,
                                      StepKind::ban};
        const auto step = [&](unsigned kind, unsigned minutes) {
            return Step{kinds[kind % kinds.size()], static_cast<int>(minutes)};
        };
        switch (static_cast<GuardOp>(s_.u8() % static_cast<unsigned>(GuardOp::count))) {
            case GuardOp::enable:
                panel.set_enabled(s_.bit());
                break;
            case GuardOp::rule: {
                const GuardRule rule = kGuardRules[s_.u8() % kGuardRuleCount];
                panel.set_rule_on(rule, s_.bit());
                panel.set_rule_watch(rule, s_.bit());
                panel.set_rule_ops(rule, s_.bit());
                panel.set_rule_points(rule, s_.u8() % 16);
                const unsigned action = s_.u8();
                const unsigned minutes = s_.u8();
                panel.set_rule_action(
                    rule, action % 5 == 0 ? RuleAction{}
                                          : RuleAction{false, step(action % 5 - 1, minutes)});
                break;
            }
            case GuardOp::threshold: {
                const auto t = static_cast<GuardThreshold>(s_.u8() % kGuardThresholdCount);
                panel.set_threshold(t, static_cast<std::int16_t>(s_.u16()));
                break;
            }
            case GuardOp::ladder: {
                const unsigned at = s_.u8() % 10;
                const unsigned kind = s_.u8();
                const unsigned minutes = s_.u8();
                panel.set_ladder_step(at, kind % 5 == 0 ? std::nullopt
                                                        : std::optional(step(kind % 5 - 1, minutes)));
                break;
            }
            case GuardOp::shield: {
                panel.set_shield_on(s_.bit());
                panel.set_shield_minutes(s_.u8());
                const unsigned kind = s_.u8();
                panel.set_shield_eject(step(kind, s_.u8()));
                break;
            }
            case GuardOp::burst: {
                const unsigned names = s_.u8() % 24;
                const unsigned lines = s_.u8() % 8;
                const std::string line = s_.short_bytes();
                std::string chunk;
                for (unsigned l = 0; l < lines; ++l) {
                    for (unsigned n = 0; n < names; ++n)
                        chunk += room::chat_line({"Burst " + std::to_string(n)}, line);
                }
                deliver(Side::Server, bytes_from_hex(chunk));
                break;
            }
            case GuardOp::joins: {
                const unsigned count = s_.u8() % 64;
                const std::string prefix = s_.short_bytes().substr(0, 16);
                std::string chunk;
                for (unsigned n = 0; n < count; ++n)
                    chunk += room::join(prefix + std::to_string(n), room::JoinForm::counted);
                deliver(Side::Server, bytes_from_hex(chunk));
                break;
            }
            case GuardOp::seconds: {
                // Ticks of the guard's one-second timer: points expire, the shield ends.
                const unsigned seconds = s_.u16() % 4096;
                for (unsigned i = 0; i < seconds; ++i) engine().tick(TimerId::ban_check);
                break;
            }
            case GuardOp::end_shield:
                panel.end_shield_click();
                break;
            case GuardOp::count:
                break;
        }
    }

    void one_step() {
        const auto op = static_cast<EngineOp>(s_.u8() % static_cast<unsigned>(EngineOp::count));
        switch (op) {
            case EngineOp::client_bytes:
                deliver(Side::Client, s_.long_bytes(4096));
                break;
            case EngineOp::server_bytes:
                deliver(Side::Server, s_.long_bytes(4096));
                break;
            case EngineOp::client_frames:
                frames(Side::Client);
                break;
            case EngineOp::server_frames:
                frames(Side::Server);
                break;
            case EngineOp::room_frame: {
                std::string hex;
                try {
                    hex = room_frame();
                } catch (const std::exception&) {
                    return;  // a name too long for a builder's one-digit count
                }
                deliver_cut(Side::Server, bytes_from_hex(hex), s_.u16());
                break;
            }
            case EngineOp::roster_frame:
                deliver(Side::Server, bytes_from_hex(roster_frame()));
                break;
            case EngineOp::timer_tick:
                timers_.fire(static_cast<TimerId>(s_.u8() % kTimerCount));
                break;
            case EngineOp::advance: {
                const std::int64_t ms = s_.u16();
                timers_.advance(ms * (1 + s_.u8() % 32));
                break;
            }
            case EngineOp::connection_request:
                if (!link_.listening) return;
                link_.request_pending = true;
                engine().on_connection_request();
                link_.request_pending = false;
                break;
            case EngineOp::upstream_up:
                if (!link_.upstream_pending) return;
                link_.upstream_pending = false;
                link_.connected[1] = true;
                engine().on_connected();
                break;
            case EngineOp::upstream_fails: {
                const std::string description = s_.short_bytes();
                if (!link_.upstream_pending) return;
                link_.upstream_pending = false;
                engine().on_error(Side::Server, description);
                break;
            }
            case EngineOp::close: {
                const Side side = side_of(s_);
                if (!link_.is_connected(side)) return;
                link_.peer_closed(side);
                engine().on_closed(side);
                break;
            }
            case EngineOp::error: {
                const Side side = side_of(s_);
                const std::string description = s_.short_bytes();
                if (!link_.is_connected(side)) return;
                link_.peer_closed(side);
                engine().on_error(side, description);
                break;
            }
            case EngineOp::chat_line:
                chat_line();
                break;
            case EngineOp::feature_switch: {
                const auto sw = static_cast<Switch>(s_.u8() % kSwitchCount);
                probe(engine()).switches().set(sw, s_.bit());
                break;
            }
            case EngineOp::settings_text: {
                const bool nirel3 = s_.bit();
                const std::string text = s_.long_bytes(4096);
                SettingsTargets t = settings_targets(engine(), files_);
                if (nirel3) {
                    apply_nirel3_text(text, t);
                } else {
                    apply_settings_text(std::string(text), t);
                }
                break;
            }
            case EngineOp::room_option:
                room_option();
                break;
            case EngineOp::chat_panel:
                chat_panel();
                break;
            case EngineOp::proxy_field:
                proxy_field();
                break;
            case EngineOp::queue_line: {
                const bool direct = s_.bit();
                const std::string text = s_.short_bytes();
                if (direct) {
                    probe(engine()).chat_output().send_chat_frames(probe(engine()).chat_output().wrap(text));
                } else {
                    probe(engine()).chat().queue_chat_line(text);
                }
                break;
            }
            case EngineOp::listen_failure:
                link_.fail_listen = s_.bit();
                break;
            case EngineOp::box: {
                const unsigned what = s_.u8() % 3;
                if (what == 0) {
                    dialogs_.hold_next = true;
                } else {
                    dialogs_.answer_held(what == 2);
                }
                break;
            }
            case EngineOp::eject_queue:
                probe(engine()).switches().set_eject_queue(s_.bit());
                break;
            case EngineOp::restart:
                // The store outlives the program; the rows a long run wrote are not
                // what is tried here.
                store_.rows.clear();
                start();
                break;
            case EngineOp::guard:
                guard();
                break;
            case EngineOp::count:
                break;
        }
    }

    Script& s_;
    test::FakeHistoryStore store_;
    CheckedLink link_;
    test::FakeTimers timers_;
    ScriptedDialogs dialogs_;
    test::FakeFiles files_;
    test::FakeClock clock_;
    Lifetime field_;  // the window's field that asks, for as long as the run lasts
    std::unique_ptr<Engine> engine_;
};

}  // namespace
}  // namespace tovi::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tovi::fuzz::Script script(data, size);
    tovi::fuzz::Run run(script);
    run.run();
    return 0;
}
