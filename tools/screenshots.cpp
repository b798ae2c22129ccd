// Renders each page of the real window, and the History in a window of its own,
// to a PNG, with a little sample data, for the README. Run offscreen: QT_QPA_PLATFORM=offscreen ./tovi_screenshots <folder>

#include <QApplication>
#include <QDir>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTimer>
#include <cstdio>

#include "app/frm_main.h"
#include "relay/hex_packet.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace {

// Dialogs that show nothing and cancel at once: the sample never asks.
class NoDialogs : public tovi::Dialogs {
public:
    void open(const tovi::Question&, ReplyFn reply) override { reply({}); }
    void retext(const std::string&) override {}
};

// A short evening in the room: each row 37 seconds after the last.
class EveningClock : public tovi::Clock {
public:
    std::string now() override {
        char text[32];
        std::snprintf(text, sizeof text, "2026-12-30 21:%02d:%02d", 4 + second_ / 60, second_ % 60);
        second_ += 37;
        return text;
    }

private:
    int second_ = 0;
};

void sample(tovi::Engine& e) {
    using tovi::OpPermission;
    probe(e).state().append_op("Boss Man");
    probe(e).state().append_op("Night Owl");
    probe(e).state().set_permission(1, OpPermission::ban, true);
    probe(e).state().set_permission(1, OpPermission::tban, true);
    probe(e).state().set_list(tovi::RoomList::autoban, {"*spam", "Bad Guy 7"});
    probe(e).state().set_list(tovi::RoomList::words, {"casino", "free money", "ass"},
                              {tovi::MatchMode::anywhere, tovi::MatchMode::anywhere,
                               tovi::MatchMode::whole_word});
    probe(e).state().set_list(tovi::RoomList::allow, {"classic", "scunthorpe"});
    probe(e).list_editors().set_test_text("you 4ss");
    probe(e).state().set_list(tovi::RoomList::imm, {"Boss Man"});
    for (const char* n : {"Ann", "Boss Man", "Carol", "Dave 2", "Night Owl"}) probe(e).state().add_user(n);
    probe(e).state().set_ejected(
        {{"Bad Guy 7", tovi::EjectKind::auto_ban}, {"Troll", tovi::BanTag::time_ban(15)}});
    probe(e).state().set_switch(tovi::Switch::kick, true);
    probe(e).chat().queue_chat_line("Dave 2 has been banned. Ban no 3");
    probe(e).room().append(
        "Ann: hi all\r\nCarol: hello\r\nDave 2 has joined the room\r\nDave 2 ban confirmed\r\n");
    probe(e).room().set_show_chat_text(true);

    // The history as a short evening in the room leaves it (the window's clock).
    probe(e).history().moderated({"operator", "akw", "casino", "casino added to wordban"});
    probe(e).history().moderated({"Boss Man", "ban", "Dave 2", "eject sent"});
    probe(e).history().moderated(
        {"Boss Man", "eject confirmed, ban no 3", "Dave 2", "Dave 2 has been banned. Ban no 3"});
    probe(e).history().moderated(
        {"Night Owl", "ban", "Carol", "Night Owl does not have permission to ban"});
    probe(e).history().moderated(
        {"word ban", "eject sent", "Spammer", "Spammer will be banned for using the word: casino"});
    probe(e).history().moderated(
        {"word ban", "eject failed: user is no longer in the room", "Spammer",
         "Ejecting of Spammer failed due to error: user is no longer in the room"});
    probe(e).history().moderated(
        {"Boss Man", "time ban, 15 min", "Troll", "Troll now banned for 15 mins"});
    probe(e).history().moderated({"Boss Man", "eject confirmed, ban no 4", "Troll", "banned for 15 mins"});
    probe(e).history().moderated({"auto-ban", "eject sent", "Bad Guy 7", ""});
    probe(e).history().moderated({"auto-ban", "eject confirmed, ban no 5", "Bad Guy 7",
                           "Bad Guy 7 has been auto banned. Ban no 5"});
    probe(e).history().moderated(
        {"room guard", "flood: warning (1/3)", "Flooder", "\"buy now\""});
    probe(e).history().moderated(
        {"room guard, watching", "caps: would warn (1/3)", "Ann", "\"HELLO ALL\""});

    // The guard on, its wave shield up after a wave of joins.
    tovi::GuardSettings guard;
    guard.enabled = true;
    guard.caps.common.watch = true;
    probe(e).guard_panel().set_settings(guard);
    for (const char* n : {"Raider1", "Raider2", "Raider3", "Raider4", "Raider5"})
        probe(e).guard().joined(n);
    // Its lines in the room are not the picture's: the queue holds the sample's.
    probe(e).chat().clear();
    probe(e).chat().queue_chat_line("Dave 2 has been banned. Ban no 3");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    QDir().mkpath(folder);
    tovi::Frm_Main window(std::make_unique<NoDialogs>());
    {
        // Any free port will do for a picture.
        QTcpServer free_port;
        free_port.listen(QHostAddress::LocalHost, 0);
        probe(window.engine())
            .relay()
            .set_address(tovi::RelayAddress::bind_port, std::to_string(free_port.serverPort()));
    }
    window.start();
    window.set_clock(std::make_unique<EveningClock>());
    window.run([&] { sample(window.engine()); });
    window.set_clock(nullptr);
    // The help tells the default port, as the README does, whatever port the picture took.
    window.run([&] { probe(window.engine()).relay().set_address(tovi::RelayAddress::bind_port, "5190"); });
    window.show();
    const std::pair<const char*, const char*> pages[] = {{"opt_ops", "ops"},
                                                         {"Opt_AutoBan", "autoban"},
                                                         {"Opt_proxy", "proxy"},
                                                         {"Opt_tovi2", "settings"},
                                                         {"Opt_chat_Settings", "chat-settings"},
                                                         {"Opt_chat", "chat"},
                                                         {"opt_history", "history"},
                                                         {"opt_guard", "guard"},
                                                         {"opt_helpabout", "help"}};
    int failures = 0;
    for (const auto& [option, file] : pages) {
        window.choose_page(option);
        QApplication::processEvents();
        if (!window.grab().save(folder + "/" + file + ".png")) ++failures;
    }
    // "AutoBan / Imm" once more, scrolled to what stands below the lists.
    window.choose_page("Opt_AutoBan");
    QApplication::processEvents();
    if (auto* page = window.findChild<QWidget*>("frm_autoban")) {
        if (auto* scroll = page->findChild<QScrollArea*>()) {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        }
    }
    QApplication::processEvents();
    if (!window.grab().save(folder + "/autoban-test.png")) ++failures;
    // The History in a window of its own, as large as one reads it in.
    window.open_window(tovi::ViewKind::history);
    tovi::ViewWindow* history = window.view_window(tovi::ViewKind::history);
    history->resize(1000, 420);
    QApplication::processEvents();
    if (!history->grab().save(folder + "/history-window.png")) ++failures;
    history->close();
    return failures;
}
