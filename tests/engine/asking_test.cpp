// Every flow that asks the operator, with its box held open while the room goes
// on: frames pass both ways, an op's command is answered, the ban pause counts,
// either side may close. Then the box is answered, and the answer does what it
// always did, in the world as it is by then.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "support/core_fixture.h"
#include "support/frames.h"
#include "support/room_frames.h"
#include "support/room_scenario.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

namespace room = test::room;
using Lines = std::vector<std::string>;

class Asking : public test::EngineFixture {
public:
    using EngineFixture::advance;
    using EngineFixture::dialogs;
    using EngineFixture::engine;
    using EngineFixture::files;
    using EngineFixture::from_client;
    using EngineFixture::from_server;
    using EngineFixture::link;
    using EngineFixture::take_said;
    using EngineFixture::take_to_client;
    using EngineFixture::take_to_server;

    void SetUp() override {
        EngineFixture::SetUp();
        dialogs.hold = true;
        files.failing = {path("no such folder/x.aol")};
        probe(engine).state().append_op("Boss Man");
        probe(engine).history().moderated(
            {.who = "operator", .what = "op", .target = "Boss Man", .outcome = "op'd"});
    }
    // Files in memory, in the folder of a settings file.
    static std::string path(const char* name) { return std::string("/home/owner/") + name; }
    std::string write(const char* name, const std::string& bytes) {
        files.stored[path(name)] = bytes;
        return path(name);
    }
    std::string read(const std::string& name) const {
        const auto it = files.stored.find(name);
        return it == files.stored.end() ? std::string() : it->second;
    }
    Lines queued() const { return test::queued(engine.chat()); }
    bool queued_in_order(const Lines& lines) const {
        const Lines q = queued();
        auto at = q.begin();
        for (const std::string& line : lines) {
            at = std::find(at, q.end(), line);
            if (at == q.end()) return false;
            ++at;
        }
        return true;
    }
    // The texts of the message boxes shown so far.
    Lines box_texts() {
        Lines out;
        for (const auto& b : dialogs.boxes()) out.push_back(b.text);
        return out;
    }
    // A peer's orderly close: both sides closed, and the relay listens again.
    void side_closes(Side side) {
        (side == Side::Client ? link.client_connected : link.server_connected) = false;
        engine.on_closed(side);
        EXPECT_EQ(engine.relay().labels().client_side, "sock closed");
        EXPECT_EQ(engine.relay().labels().service_side, "sock closed");
        EXPECT_TRUE(link.listening);
    }
    bool close_frame_sent() {
        for (const std::string& f : take_to_server()) {
            if (f.substr(0, 4) + "XXXX" + f.substr(8) == kCloseChatFrame) return true;
        }
        return false;
    }

    Lifetime field;                // the proxy field that asks, as the window has it
    std::optional<bool> may_edit;  // the proxy field warning's answer, once given
    bool refusal_seen = false;
};

// One flow that asks: how it is started (its box is then open), how its box is
// answered, and what the answer must have done. `lasted` says whether the client's
// connection outlived the box.
struct Flow {
    const char* name;
    std::function<void(Asking&)> ask;
    std::function<void(Asking&)> answer;
    std::function<void(Asking&, bool lasted)> check;
};

struct Interleaving {
    const char* name;
    std::function<void(Asking&)> run;  // with a box open; checks what it saw
    bool ends_connection;
};

void PrintTo(const Flow& f, std::ostream* os) { *os << f.name; }
void PrintTo(const Interleaving& i, std::ostream* os) { *os << i.name; }

const Flow kFlows[] = {
    {"add_op", [](Asking& t) { probe(t.engine).op_editor().add_click(); },
     [](Asking& t) { t.dialogs.type("Joe Smith"); },
     [](Asking& t, bool) {
         EXPECT_TRUE(t.engine.state().find_op("Joe Smith"));
         EXPECT_TRUE(t.queued_in_order({"Joe Smith has been op'd"}));
     }},
    {"add_autoban", [](Asking& t) { probe(t.engine).list_editors().add_click(RoomList::autoban); },
     [](Asking& t) { t.dialogs.type("*spam"); },
     [](Asking& t, bool) {
         EXPECT_EQ(t.engine.state().auto_ban(), Lines{"*spam"});
         EXPECT_TRUE(t.queued_in_order({"*spam added to autoban"}));
     }},
    {"add_word", [](Asking& t) { probe(t.engine).list_editors().add_click(RoomList::words); },
     [](Asking& t) { t.dialogs.type("badword"); },
     [](Asking& t, bool) {
         EXPECT_EQ(t.engine.state().words(), Lines{"badword"});
         EXPECT_TRUE(t.queued_in_order({"badword added to wordban"}));
     }},
    {"add_immune", [](Asking& t) { probe(t.engine).list_editors().add_click(RoomList::imm); },
     [](Asking& t) { t.dialogs.type("Ann Lee"); },
     [](Asking& t, bool) {
         EXPECT_EQ(t.engine.state().immune(), Lines{"Ann Lee"});
         EXPECT_TRUE(t.queued_in_order({"Ann Lee now immune"}));
     }},
    {"close_chat", [](Asking& t) { probe(t.engine).chat_panel().close_click(); },
     [](Asking& t) { t.dialogs.answer(Answer::Yes); },
     // The room of a connection that has ended is not closed on the next one.
     [](Asking& t, bool lasted) { EXPECT_EQ(t.close_frame_sent(), lasted); }},
    {"packet_filter", [](Asking& t) { probe(t.engine).switches().set_packet_filter(true); },
     [](Asking& t) { t.dialogs.answer(Answer::Yes); },
     [](Asking& t, bool) {
         EXPECT_TRUE(t.engine.options().packet_filter());
         EXPECT_TRUE(t.queued_in_order({"Packet filter enabled"}));
     }},
    {"proxy_field_warning",
     [](Asking& t) {
         probe(t.engine).proxy_fields().got_focus(ProxyField::bind_port, t.field.scope(),
                                           [&t](bool yes) { t.may_edit = yes; });
     },
     [](Asking& t) { t.dialogs.answer(Answer::No); },
     [](Asking& t, bool) { EXPECT_EQ(t.may_edit, false); }},
    {"refused_field",
     [](Asking& t) {
         probe(t.engine).pause().set_field_text("0");
         EXPECT_FALSE(probe(t.engine).proxy_fields().lost_focus(ProxyField::ban_pause, t.field.scope(),
                                                         [&t] { t.refusal_seen = true; }));
         // Refused at once: the field is emptied while the message waits.
         EXPECT_EQ(t.engine.pause().field_text(), "");
         EXPECT_EQ(t.dialogs.open_question().text, "Ban pause must be above 0");
     },
     [](Asking& t) {
         EXPECT_FALSE(t.refusal_seen);
         t.dialogs.answer(Answer::Ok);
     },
     [](Asking& t, bool) { EXPECT_TRUE(t.refusal_seen); }},
    {"export_history", [](Asking& t) { probe(t.engine).history_panel().export_click(); },
     [](Asking& t) { t.dialogs.choose(t.path("history.csv")); },
     [](Asking& t, bool) {
         EXPECT_NE(t.read(t.path("history.csv")).find("Boss Man"), std::string::npos);
     }},
    {"save_settings", [](Asking& t) { probe(t.engine).settings().save_click(); },
     [](Asking& t) { t.dialogs.choose(t.path("saved.aol")); },
     [](Asking& t, bool) {
         EXPECT_NE(t.read(t.path("saved.aol")).find("\"op:Boss Man:"), std::string::npos);
     }},
    {"save_error",
     [](Asking& t) {
         probe(t.engine).settings().save_click();
         t.dialogs.choose(t.path("no such folder/x.aol"));
         EXPECT_EQ(t.dialogs.open_question().title, "Error");
     },
     [](Asking& t) { t.dialogs.answer(Answer::Ok); },
     [](Asking& t, bool) { EXPECT_TRUE(t.box_texts().empty()); }},
    {"load_settings", [](Asking& t) { probe(t.engine).settings().load_click(); },
     [](Asking& t) { t.dialogs.choose(t.write("in.aol", "\"imm:Zed\"\r\n\"g_kick:1\"\r\n")); },
     [](Asking& t, bool) {
         EXPECT_EQ(t.engine.state().immune(), Lines{"Zed"});
         EXPECT_TRUE(t.queued_in_order({"Kick disabled", "Tovi2 settings loaded"}));
         EXPECT_EQ(t.box_texts(), Lines{"Loaded settings file"});
     }},
    // The box held open is the packet-filter question in the middle of the load.
    {"load_settings_asking_for_the_filter",
     [](Asking& t) {
         probe(t.engine).settings().load_click();
         t.dialogs.choose(t.write("in.aol", "\"packetfilter:1\"\r\n\"g_kick:1\"\r\n"));
     },
     [](Asking& t) { t.dialogs.answer(Answer::Yes); },
     [](Asking& t, bool) {
         EXPECT_TRUE(t.engine.options().packet_filter());
         EXPECT_TRUE(t.engine.state().disabled(Switch::kick));
         EXPECT_TRUE(t.queued_in_order(
             {"Packet filter enabled", "Kick disabled", "Tovi2 settings loaded"}));
         EXPECT_EQ(t.box_texts().back(), "Loaded settings file");
     }},
    {"reset_settings", [](Asking& t) { probe(t.engine).settings().reset_click(); },
     [](Asking& t) { t.dialogs.answer(Answer::Yes); },
     [](Asking& t, bool) { EXPECT_TRUE(t.engine.state().ops().empty()); }},
    {"import_nirel3", [](Asking& t) { probe(t.engine).settings().nirel3_click(); },
     [](Asking& t) { t.dialogs.choose(t.write("settings2", "abw:spam\r\n")); },
     [](Asking& t, bool) {
         EXPECT_EQ(t.engine.state().words(), Lines{"spam"});
         EXPECT_TRUE(t.queued_in_order({"Nirel3 settings loaded"}));
     }},
};

const Interleaving kInterleavings[] = {
    {"frames_both_ways",
     [](Asking& t) {
         t.from_client(test::frame_2a("0102030405"));
         EXPECT_EQ(t.take_to_server().size(), 1u);
         t.from_server(test::frame_2a("0605040302"));
         EXPECT_EQ(t.take_to_client().size(), 1u);
     },
     false},
    {"an_op_asks_for_help",
     [](Asking& t) {
         t.from_server(room::chat_line({"Boss Man"}, "help/"));
         t.advance(600);
         const Lines said = t.take_said();
         ASSERT_EQ(said.size(), 1u);
         EXPECT_TRUE(said[0].starts_with("help- imm[sn]")) << said[0];
     },
     false},
    {"the_ban_pause_runs",
     [](Asking& t) {
         probe(t.engine).pause().restart(3);
         t.advance(3000);
         EXPECT_FALSE(t.engine.pause().paused());
     },
     false},
    {"the_client_closes", [](Asking& t) { t.side_closes(Side::Client); }, true},
    {"the_service_closes", [](Asking& t) { t.side_closes(Side::Server); }, true},
};

class AskingFlow : public Asking,
                   public ::testing::WithParamInterface<std::tuple<Flow, Interleaving>> {};

TEST_P(AskingFlow, goes_on_with_its_answer_after_the_room_went_on) {
    const auto& [flow, meanwhile] = GetParam();
    flow.ask(*this);
    ASSERT_TRUE(dialogs.is_open());
    const int opened = dialogs.opened();
    dialogs.boxes().clear();

    meanwhile.run(*this);
    EXPECT_EQ(dialogs.opened(), opened) << "a box opened behind the one held";

    flow.answer(*this);
    // What follows the answer (the load's last box) is seen as it comes.
    for (int i = 0; i < 4 && dialogs.is_open(); ++i) dialogs.answer(Answer::Ok);
    EXPECT_FALSE(dialogs.is_open());
    flow.check(*this, !meanwhile.ends_connection);
}

INSTANTIATE_TEST_SUITE_P(Flows, AskingFlow,
                         ::testing::Combine(::testing::ValuesIn(kFlows),
                                            ::testing::ValuesIn(kInterleavings)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_while_" +
                                    std::get<1>(info.param).name;
                         });

// --- what an answer means once the world has moved on ------------------------

TEST_F(Asking, an_op_typed_after_the_room_opd_him_is_refused_as_a_duplicate) {
    probe(engine).op_editor().add_click();
    from_server(room::chat_line({"Boss Man"}, "op Joe Smith/"));
    ASSERT_TRUE(engine.state().find_op("joesmith"));
    const std::size_t ops = engine.state().ops().size();
    probe(engine).chat().clear();
    dialogs.type("Joe Smith");
    EXPECT_EQ(engine.state().ops().size(), ops);
    EXPECT_TRUE(queued().empty());
}

TEST_F(Asking, an_entry_typed_after_the_room_listed_it_is_refused_as_a_duplicate) {
    probe(engine).list_editors().add_click(RoomList::autoban);
    from_server(room::chat_line({"Boss Man"}, "ab spam mer/"));
    ASSERT_EQ(engine.state().auto_ban().size(), 1u);
    probe(engine).chat().clear();
    dialogs.type("Spam Mer");
    EXPECT_EQ(engine.state().auto_ban().size(), 1u);
    EXPECT_TRUE(queued().empty());
}

TEST_F(Asking, a_close_answered_after_the_client_came_back_closes_nothing) {
    probe(engine).chat_panel().close_click();
    side_closes(Side::Client);
    test::bring_up_2a(probe(engine).relay(), link);
    ASSERT_TRUE(engine.relay().relaying_2a());
    dialogs.answer(Answer::Yes);
    EXPECT_FALSE(close_frame_sent());
}

// The warning is about what the filter does to the connection: it filters
// nothing until the operator has said Yes.
TEST_F(Asking, the_packet_filter_works_only_once_it_is_confirmed) {
    probe(engine).switches().set_packet_filter(true);
    EXPECT_TRUE(engine.switches().packet_filter_box());  // the box shows what was clicked
    from_client(room::client_ph());
    EXPECT_EQ(take_to_server().size(), 1u);
    dialogs.answer(Answer::Yes);
    from_client(room::client_ph());
    EXPECT_TRUE(take_to_server().empty());
}

// A reset or a load that turned the box off meanwhile has the last word.
TEST_F(Asking, a_packet_filter_answer_after_the_box_was_turned_off_changes_nothing) {
    probe(engine).switches().set_packet_filter(true);
    probe(engine).switches().set_packet_filter(false);
    EXPECT_FALSE(engine.switches().packet_filter_box());
    dialogs.answer(Answer::Yes);
    EXPECT_FALSE(engine.options().packet_filter());
    EXPECT_TRUE(queued().empty());
}

// A load asked for again while the first waits at its question comes after the
// first, whose boxes keep together.
TEST_F(Asking, a_second_load_waits_for_the_first_to_end) {
    probe(engine).settings().load_click();
    dialogs.choose(write("one.aol", "\"packetfilter:1\"\r\n\"imm:One\"\r\n"));
    probe(engine).settings().load_click();
    ASSERT_EQ(dialogs.open_question().buttons, Buttons::YesNo);
    dialogs.answer(Answer::No);
    EXPECT_EQ(engine.state().immune(), Lines{"One"});
    EXPECT_EQ(dialogs.open_question().text, "Loaded settings file");
    dialogs.answer(Answer::Ok);
    ASSERT_EQ(dialogs.open_question().kind, Question::Kind::open_file);
    dialogs.choose(write("two.aol", "\"imm:Two\"\r\n"));
    dialogs.answer(Answer::Ok);
    EXPECT_EQ(engine.state().immune(), (Lines{"One", "Two"}));
    EXPECT_EQ(queued(), (Lines{"Tovi2 settings loaded", "Tovi2 settings loaded"}));
    EXPECT_FALSE(dialogs.is_open());
}

TEST_F(Asking, a_save_writes_the_settings_as_they_are_when_the_file_is_chosen) {
    probe(engine).settings().save_click();
    from_server(room::chat_line({"Boss Man"}, "op Night Owl/"));
    dialogs.choose(path("saved.aol"));
    EXPECT_NE(read(path("saved.aol")).find("\"op:nightowl:"), std::string::npos);
}

// "The current connection will be dropped": a Yes given after it ended lets
// the operator edit, and leaving the field drops nothing.
TEST_F(Asking, a_warning_answered_after_the_connection_ended_drops_nothing) {
    probe(engine).proxy_fields().got_focus(ProxyField::server_port, field.scope(), [&](bool yes) { may_edit = yes; });
    side_closes(Side::Server);
    const std::size_t closes = link.closes.size();
    dialogs.answer(Answer::Yes);
    EXPECT_EQ(may_edit, true);
    probe(engine).relay().set_address(RelayAddress::server_port, "5191");
    EXPECT_TRUE(probe(engine).proxy_fields().lost_focus(ProxyField::server_port));
    EXPECT_TRUE(link.listening);
    EXPECT_FALSE(link.client_connected);
    EXPECT_EQ(link.closes.size(), closes + 1);  // the listener's own close only
}

// A service that sends item after item the roster cannot read: the relay goes
// on, and the operator sees one box that counts them.
TEST_F(Asking, a_thousand_unreadable_roster_items_make_one_box) {
    const std::vector<std::string> entry = test::room_entry_with_open_roster();
    for (const auto& f : entry) from_server(f);
    ASSERT_EQ(engine.roster().phase(), Roster::Phase::listing);
    take_to_client();
    for (int i = 0; i < 1000; ++i) {
        from_server(room::room_frame(room::kStream, "7700410042"));
        from_client(test::frame_2a("0102"));
    }
    EXPECT_EQ(take_to_client().size(), 1000u);
    EXPECT_EQ(take_to_server().size(), 1000u);
    EXPECT_EQ(dialogs.opened(), 1);
    EXPECT_EQ(dialogs.open_question().text, "error unkown= 7700410042 (and 999 more)");
    EXPECT_EQ(engine.questions().waiting(), 0u);
    // The room view keeps its last six lines, however many came.
    const std::string view = engine.room().text();
    EXPECT_LE(std::count(view.begin(), view.end(), '\n'), 7);
    dialogs.answer(Answer::Ok);
    EXPECT_FALSE(dialogs.is_open());
}

}  // namespace
}  // namespace tovi
