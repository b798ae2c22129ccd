// Every flow that asks the operator something whose answer goes on: its box is
// held open, then what the answer depends on ends (the part that asked goes,
// the connection it asked about ends or is replaced), then the box is answered
// as it would have been. The answer must change nothing, and call nothing that
// has gone (the sanitizers' build would see that).
//
// The boxes that only tell (a bind that failed, an item of the room the roster
// cannot read, a settings line refused, a save or an export that failed, a
// search's days that are no dates) have nothing to go on to; the room guard asks
// the operator nothing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "guard/guard.h"
#include "operator/chat_panel.h"
#include "operator/guard_panel.h"
#include "operator/history_panel.h"
#include "operator/list_editors.h"
#include "operator/op_editor.h"
#include "operator/proxy_fields.h"
#include "operator/switches.h"
#include "policy/questions.h"
#include "protocol/chat_frames.h"
#include "protocol/requests.h"
#include "relay/relay.h"
#include "room/ban_pause.h"
#include "room/chat_lines.h"
#include "room/eject_queue.h"
#include "room/moderation_history.h"
#include "room/moderation_state.h"
#include "room/room_options.h"
#include "room/room_view.h"
#include "settings/settings_file.h"
#include "support/core_fixture.h"
#include "support/fake_history_store.h"
#include "support/fakes.h"

namespace tovi {
namespace {

// The parts the askers act on, each built over them on its own, so that a test
// can let one go while its box is open.
struct Rig {
    Rig() {
        dialogs.hold = true;
        test::bring_up_2a(relay, link);
        history.moderated({.who = "operator", .what = "op", .target = "Ann", .outcome = "op'd"});
        files.stored["/home/owner/in.aol"] = "\"imm:Zed\"\r\n";
        files.stored["/home/owner/settings2"] = "abw:spam\r\n";
        switches.set(Switch::kick, true);  // for a reset to change
        chat.clear();
        // A history saved in a file of three rows, two of them older than 30 days.
        for (const char* day : {"2026-01-05", "2026-03-01", "2026-12-29"})
            store.rows.push_back({std::string(day) + " 08:00:00", "Ann", "ban", "Joe", "eject sent"});
        store.next_cut = {2, 30};
        saved.set_store(&store);
        store.deliver();
    }

    // What an answer might have changed.
    struct Seen {
        std::size_t ops, words, autoban, immune, history_rows, saved, frames, lines, file_rows;
        HistoryBounds file_bounds;
        bool filter, kick_disabled, closed, edited, refusal_seen;
        friend bool operator==(const Seen&, const Seen&) = default;
        friend void PrintTo(const Seen& s, std::ostream* os) {
            *os << "ops " << s.ops << ", words " << s.words << ", autoban " << s.autoban
                << ", immune " << s.immune << ", history rows " << s.history_rows
                << ", files saved " << s.saved << ", frames to the service " << s.frames
                << ", lines " << s.lines << ", rows in the history's file " << s.file_rows
                << ", its bounds " << s.file_bounds.keep_days << " days, "
                << s.file_bounds.limit_mb << " MB, filter " << s.filter << ", kick disabled "
                << s.kick_disabled << ", closed " << s.closed << ", edited " << s.edited
                << ", refusal seen " << s.refusal_seen;
        }
    };
    Seen seen() {
        return {state.ops().size(),
                state.words().size(),
                state.auto_ban().size(),
                state.immune().size(),
                history.rows().size(),
                files.saved.size(),
                test::take_frames(link, Side::Server).size(),
                chat.lines().size(),
                store.rows.size(),
                store.state().bounds,
                options.packet_filter(),
                state.disabled(Switch::kick),
                closed,
                edited,
                refusal_seen};
    }

    test::FakeLink link;
    test::FakeTimers timers;
    test::FakeDialogs dialogs;
    Questions questions{dialogs};
    test::Pumps pumps{dialogs, [this] { questions.pump(); }};
    test::FakeFiles files;
    test::FakeClock clock;
    Relay relay{link};
    ModerationState state;
    ChatLines chat;
    RoomView room;
    RoomOptions options;
    ChatStyle style;
    BanPause pause{timers, chat};
    RoomRequests requests{relay, pause};
    EjectQueue ejects{{pause, state, requests}};
    ModerationHistory history{clock};
    test::FakeHistoryStore store;
    ModerationHistory saved{clock};  // the rows shown again from the store's file
    FeatureSwitches switches{{state, chat, options, questions, ejects}};
    Guard guard{{state, chat}};
    GuardPanel guard_panel{{guard, chat}};
    // What the window's field would have been told.
    bool closed = false;
    bool edited = false;
    bool refusal_seen = false;
};

SettingsTargets targets(Rig& r) {
    return {r.state, r.switches, r.options,   r.relay,       r.style,
            r.pause, r.chat,     r.questions, r.guard_panel, r.files};
}

// One asking flow: it builds its asker over the rig (kept alive by `owner`, which
// may be none when the rig's own parts ask), asks, and names how its box is
// answered. Each way its scope can end is a row of its own.
struct Asked {
    std::shared_ptr<void> owner;
    std::function<void(test::FakeDialogs&)> answer;
};

struct Flow {
    const char* name;
    std::function<Asked(Rig&)> ask;
    std::function<void(Rig&, Asked&)> end;  // what the answer depended on ends
};

void PrintTo(const Flow& f, std::ostream* os) { *os << f.name; }

template <class T>
std::shared_ptr<T> made(T* made) {
    return std::shared_ptr<T>(made);
}

// The part that asked goes.
void owner_goes(Rig&, Asked& a) { a.owner.reset(); }

auto type(const char* text) {
    return [text](test::FakeDialogs& d) { d.type(text); };
}
auto press(Answer button) {
    return [button](test::FakeDialogs& d) { d.answer(button); };
}
auto choose(const char* file) {
    return [file](test::FakeDialogs& d) { d.choose(std::string(file)); };
}

// A field of the window that asks, with its own lifetime.
struct Field {
    explicit Field(Rig& r) : fields({r.relay, r.pause, r.questions}) {}
    ProxyFields fields;
    std::unique_ptr<Lifetime> life = std::make_unique<Lifetime>();
};

Asked settings_asks(Rig& r, const std::function<void(SettingsFile&)>& click,
                    std::function<void(test::FakeDialogs&)> answer) {
    auto file = made(new SettingsFile(targets(r)));
    file->set_program_folder("/home/owner");
    click(*file);
    return {file, std::move(answer)};
}

// A history panel's question over the saved history, answered Yes: the store
// counts first (the saved rows, or those a lower bound would delete), and its
// answer opens the box.
Asked saved_history_asks(Rig& r, const std::function<void(HistoryPanel&)>& click) {
    auto panel = made(new HistoryPanel({r.saved, r.questions, r.files}));
    click(*panel);
    r.store.deliver();
    return {panel, press(Answer::Yes)};
}

// The room's close question, from a chat panel of its own.
Asked close_room(Rig& r) {
    auto panel = made(new ChatPanel({r.chat, r.requests, r.options, r.room, r.relay, r.questions}));
    panel->close_click();
    return {panel, press(Answer::Yes)};
}

// The warning on entering a connection's field.
Asked field_warning(Rig& r) {
    auto field = std::make_shared<Field>(r);
    field->fields.got_focus(ProxyField::bind_port, field->life->scope(),
                            [&r](bool) { r.edited = true; });
    return {field, press(Answer::Yes)};
}

const Flow kFlows[] = {
    {"add_op_as_the_editor_goes",
     [](Rig& r) {
         auto editor = made(new OpEditor({r.state, r.chat, r.questions}));
         editor->add_click();
         return Asked{editor, type("Joe Smith")};
     },
     owner_goes},
    {"add_a_list_entry_as_the_editors_go",
     [](Rig& r) {
         auto editors = made(new ListEditors({r.state, r.chat, r.questions}));
         editors->add_click(RoomList::words);
         return Asked{editors, type("badword")};
     },
     owner_goes},
    {"a_broad_auto_ban_entry_as_the_editors_go",
     [](Rig& r) {
         auto editors = made(new ListEditors({r.state, r.chat, r.questions}));
         editors->add_click(RoomList::autoban);
         r.dialogs.type("*");  // every name: asked about first
         return Asked{editors, press(Answer::Yes)};
     },
     owner_goes},
    {"close_the_room_as_its_connection_ends", close_room,
     [](Rig& r, Asked&) {
         r.link.client_connected = false;
         r.relay.on_closed(Side::Client);
     }},
    {"close_the_room_as_another_connection_replaces_it", close_room,
     [](Rig& r, Asked&) {
         r.link.client_connected = false;
         r.relay.on_closed(Side::Client);
         test::bring_up_2a(r.relay, r.link);
     }},
    {"close_the_room_as_the_panel_goes", close_room, owner_goes},
    {"the_packet_filter_as_the_switches_go",
     [](Rig& r) {
         auto switches =
             made(new FeatureSwitches({r.state, r.chat, r.options, r.questions, r.ejects}));
         switches->set_packet_filter(true);
         return Asked{switches, press(Answer::Yes)};
     },
     owner_goes},
    {"the_proxy_field_warning_as_the_field_goes", field_warning,
     [](Rig&, Asked& a) { std::static_pointer_cast<Field>(a.owner)->life.reset(); }},
    {"the_proxy_field_warning_as_the_fields_go", field_warning, owner_goes},
    {"a_refused_field_value_as_the_field_goes",
     [](Rig& r) {
         auto field = std::make_shared<Field>(r);
         r.pause.set_field_text("0");
         EXPECT_FALSE(field->fields.lost_focus(ProxyField::ban_pause, field->life->scope(),
                                               [&r] { r.refusal_seen = true; }));
         return Asked{field, press(Answer::Ok)};
     },
     [](Rig&, Asked& a) { std::static_pointer_cast<Field>(a.owner)->life.reset(); }},
    {"clear_the_history_as_the_panel_goes",
     [](Rig& r) {
         auto panel = made(new HistoryPanel({r.history, r.questions, r.files}));
         panel->clear_click();
         return Asked{panel, press(Answer::Yes)};
     },
     owner_goes},
    {"clear_the_saved_history_as_the_panel_goes",
     [](Rig& r) { return saved_history_asks(r, [](HistoryPanel& p) { p.clear_click(); }); },
     owner_goes},
    {"lower_the_days_kept_as_the_panel_goes",
     [](Rig& r) { return saved_history_asks(r, [](HistoryPanel& p) { p.set_keep_days(30); }); },
     owner_goes},
    {"lower_the_size_bound_as_the_panel_goes",
     [](Rig& r) { return saved_history_asks(r, [](HistoryPanel& p) { p.set_limit_mb(8); }); },
     owner_goes},
    {"export_the_history_as_the_panel_goes",
     [](Rig& r) {
         auto panel = made(new HistoryPanel({r.history, r.questions, r.files}));
         panel->export_click();
         return Asked{panel, choose("/home/owner/history.csv")};
     },
     owner_goes},
    {"save_the_settings_as_the_buttons_go",
     [](Rig& r) {
         return settings_asks(
             r, [](SettingsFile& f) { f.save_click(); }, choose("/home/owner/saved.aol"));
     },
     owner_goes},
    {"load_settings_as_the_buttons_go",
     [](Rig& r) {
         return settings_asks(
             r, [](SettingsFile& f) { f.load_click(); }, choose("/home/owner/in.aol"));
     },
     owner_goes},
    {"import_nirel3_settings_as_the_buttons_go",
     [](Rig& r) {
         return settings_asks(
             r, [](SettingsFile& f) { f.nirel3_click(); }, choose("/home/owner/settings2"));
     },
     owner_goes},
    {"reset_the_settings_as_the_buttons_go",
     [](Rig& r) {
         return settings_asks(
             r, [](SettingsFile& f) { f.reset_click(); }, press(Answer::Yes));
     },
     owner_goes},
    {"the_close_question_as_the_buttons_go",
     [](Rig& r) {
         return settings_asks(
             r,
             [&r](SettingsFile& f) {
                 r.switches.set(Switch::ban, true);  // a change since the start
                 f.before_close([&r] { r.closed = true; });
             },
             press(Answer::Discard));
     },
     owner_goes},
};

class ScopedAnswer : public ::testing::TestWithParam<Flow> {};

TEST_P(ScopedAnswer, after_its_scope_ended_changes_nothing) {
    Rig r;
    Asked asked = GetParam().ask(r);
    ASSERT_TRUE(r.dialogs.is_open()) << "the flow asked nothing";
    GetParam().end(r, asked);
    const Rig::Seen before = r.seen();
    asked.answer(r.dialogs);
    EXPECT_FALSE(r.dialogs.is_open()) << "the answer asked something more";
    EXPECT_EQ(r.seen(), before);
}

INSTANTIATE_TEST_SUITE_P(Flows, ScopedAnswer, ::testing::ValuesIn(kFlows),
                         [](const auto& info) { return std::string(info.param.name); });

// The same flows answered while their scope lasts do what they always did: the
// table above asks about something real.
TEST_P(ScopedAnswer, within_its_scope_goes_on) {
    Rig r;
    Asked asked = GetParam().ask(r);
    ASSERT_TRUE(r.dialogs.is_open());
    const Rig::Seen before = r.seen();
    asked.answer(r.dialogs);
    for (int i = 0; i < 3 && r.dialogs.is_open(); ++i) r.dialogs.answer(Answer::Ok);
    EXPECT_NE(r.seen(), before);
}

}  // namespace
}  // namespace tovi
