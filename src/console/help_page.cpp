/*
 * Builds the About / Help text as one HTML string and shows it in a read-only browser, on a page
 * or in a window. help_html puts the sections together from top to bottom: fixed prose, the
 * program's name, addresses and folder read from the engine, and one block for each entry of the
 * command table. The guard's section comes from guard_html, which takes its numbers from
 * default-made settings and so needs no engine. HelpPage's constructor only lays out the widgets;
 * refresh fills them, and makes the text anew only when the engine values it uses differ from
 * those it was last made from.
 */
#include "console/help_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "console/text.h"
#include "console/widgets.h"
#include "console/window_button.h"
#include "engine/engine.h"
#include "guard/guard_settings.h"
#include "moderation/command_help.h"
#include "operator/op_editor.h"
#include "operator/switches.h"

namespace tovi {

namespace {

// Every text from the core is escaped: a field may hold anything the operator typed.
QString esc(std::string_view text) { return qs(text).toHtmlEscaped(); }

// The text is escaped before the tags go round it; the other way about, the tags themselves would
// be shown as text. What comes back is HTML and must not go through esc again.
QString code(std::string_view text) { return "<code>" + esc(text) + "</code>"; }

// Plain digits with no group separator in any locale, so 1000 is "1000"; nothing in it needs
// escaping.
QString n(int v) { return QString::number(v); }

// The room guard, with the values a new install has, read from the guard's own
// defaults so that the help cannot tell of other numbers.
QString guard_html() {
    // Made with no arguments, so the operator's own guard settings do not show in the help. That
    // is also why HelpPage::refresh has no guard value among its inputs: reading live settings
    // here would need them added there.
    const GuardSettings d;
    QString html = "<h4>Room Guard</h4>";
    html +=
        "<p>The \"Room Guard\" page judges what the lists do not name. It is off for a new "
        "install, and off Tovi does what it always did. On, each rule judges every line said "
        "in the room, but never an immune name's, and an op's only where the rule's \"Ops "
        "too\" is ticked:</p>";
    // Each rule is a paragraph without a margin, so that the five stand as one close list under
    // the introduction.
    html += "<p style=\"margin:0px\">Flood: " + n(d.flood.lines) + " lines from one name within " +
            n(d.flood.seconds) + " seconds.</p>";
    html += "<p style=\"margin:0px\">Repeat: " + n(d.repeat.lines) +
            " lines from one name at least " + n(d.repeat.percent) +
            " % alike (spaces and letter case aside) within " + n(d.repeat.seconds) +
            " seconds.</p>";
    html += "<p style=\"margin:0px\">Caps: a line of at least " + n(d.caps.letters) +
            " letters of which " + n(d.caps.percent) + " % or more are capitals.</p>";
    html += "<p style=\"margin:0px\">Long line: a line longer than " +
            n(d.long_line.characters) + " characters, or one character " + n(d.long_line.run) +
            " times in a row.</p>";
    // One window of seconds serves both halves of the sentence: "within them" at the joins refers
    // back to the seconds named for the lines, so the two clauses have to keep this order.
    html += "<p style=\"margin:0px\">Wave: one line from " + n(d.wave.names) + " names within " +
            n(d.wave.seconds) + " seconds (near enough is the same: its letters, numbers and "
            "signs aside, a letter repeated counted once), or " + n(d.wave.joins) +
            " joins within them. A line counts towards a wave with a link or at least " +
            n(d.wave.letters) + " letters, so that \"gg\" or \"hi all\" from a room is no "
            "wave.</p>";
    // Made before the paragraph that holds it, since it goes into the middle of a sentence there.
    QString ladder;
    for (std::size_t i = 0; i < d.ladder.size(); ++i) {
        if (i > 0) ladder += ", ";
        // Steps are counted from 1, and the last one covers every higher count as well. Three
        // steps A, B and C give "1: A, 2: B, 3 and more: C"; a ladder of one step gives "1 and
        // more: A". Each step is escaped here, so the finished ladder goes into the HTML as it is.
        ladder += n(static_cast<int>(i + 1)) + (i + 1 == d.ladder.size() ? " and more: " : ": ") +
                  esc(describe(d.ladder[i]));
    }
    // Flood's points stand for every rule's: "unless the rule says more" is true only while no
    // other rule has a lower default. The "(1/3)" of the sample warning is fixed text and does not
    // follow a change of the ladder.
    html +=
        "<p>A hit adds its points (" + n(d.flood.common.points) +
        " unless the rule says more) to the name, and the ladder says what each count does: " +
        ladder +
        ". A warning is one line in the room, such as \"Joe, please stop flooding (1/3)\". A "
        "rule may instead always do one thing. One line is one action at most, and every "
        "action is a row of the \"History\" page with the rule and the line. Points are "
        "forgotten after " +
        n(d.expiry_hours) +
        " hours without a hit (counted while Tovi runs), and kept in history.sqlite through a "
        "restart. The ops' warn, strikes, pardon and shieldoff are commands only "
        "while the guard is on; their switches are on the \"Room Guard\" page.</p>";
    html +=
        "<p>Watch only: a rule that watches writes what it would have done (\"flood: would "
        "warn (1/3)\") to the \"History\" page and does nothing in the room. To choose a "
        "rule's numbers, let it watch a busy evening, read its rows, and move its numbers "
        "until only the lines you would have acted on are there; then untick \"Watch "
        "only\".</p>";
    // The minutes and the kind of eject follow the defaults, but "half of every threshold" is
    // written out: if the guard comes to use another share, these words have to be changed by
    // hand.
    html += "<p>The wave shield: a wave turns it on for " + n(d.shield.minutes) +
            " minutes, and the room hears so in one line. A name that came in with the wave, or "
            "since, and says its line is ejected (a " +
            esc(describe(d.shield.eject)) +
            "), and such names are held to half of every threshold. Another wave keeps it on "
            "longer; it ends by itself, by \"Shield off\" on the page, or by an op's "
            "shieldoff/.</p>";
    html +=
        "<p>The guard's ejects wait in the eject queue as the lists' do, a wave's first, then "
        "a flood's, then the other rules', all before a word ban's and an auto ban's; a time "
        "ban that waits is said as one that \"will be\". With the queue off, an eject the "
        "pause holds is let go, and the room hears a warning instead. Turning the guard off "
        "withdraws its ejects that still wait.</p>";
    return html;
}

}  // namespace

// Keeps no state and makes the whole text anew at each call. Whatever it reads from the engine has
// to be among the inputs that HelpPage::refresh compares, or the help on screen stays old when
// only that value changes. These are the caption, the four relay addresses and the program folder.
QString help_html(const Engine& e) {
    const Relay& relay = e.relay();
    QString html;
    html += "<h3>" + esc(e.caption()) + "</h3>";
    html +=
        "<p>A moderation proxy for AOL chat rooms: it sits between the AOL client and the "
        "service and acts for the room's owner.</p>";

    html += "<h4>Pointing the AOL client at Tovi</h4>";
    // The ports come from the relay as text, just as the hosts do, so all four go through code and
    // none through n.
    html += "<p>Tovi listens on host " + code(relay.address(RelayAddress::bind)) + ", port " +
            code(relay.address(RelayAddress::bind_port)) +
            ": set the AOL client to connect there. Tovi connects on " + "to " +
            code(relay.address(RelayAddress::server)) + ", port " +
            code(relay.address(RelayAddress::server_port)) +
            ". Both are changed on the \"Proxy Settings\" page.</p>";

    html += "<h4>Commands</h4>";
    html +=
        "<p>An op says a command in the room, ending it with \"/\"; case and spaces do not "
        "matter, and a name may be a fragment of a name in the room. Each op's permission "
        "boxes are on the \"Ops\" page, the feature switches on \"Tovi2 Settings\" (the "
        "room guard's on its own page).</p>";
    // One block per command, each part on a line of its own: at any scale the
    // text wraps between words only, and the syntax a user types never wraps.
    for (const CommandHelpEntry& c : command_help()) {
        // A command may have no permission or no switch. The optional is read only when it is set,
        // and "none" takes its place otherwise, so every block has the same five lines.
        const QString box =
            c.permission ? esc(permission_info(*c.permission).caption) : QStringLiteral("none");
        const QString feature =
            c.feature ? esc(switch_info(*c.feature).caption) : QStringLiteral("none");
        // The top margin on this line alone sets one command apart from the one before it; the
        // four lines below have none and stay close to it.
        html += "<p style=\"white-space:pre; margin-top:8px; margin-bottom:0px\"><b>" +
                code(c.help.syntax) + "</b></p>";
        html +=
            "<p style=\"white-space:pre; margin:0px\">Example: " + code(c.help.example) + "</p>";
        // The answer is prose of any length, so it is left to wrap, unlike the syntax and the
        // example above it.
        html += "<p style=\"margin:0px\">" + esc(c.help.answers) + "</p>";
        html += "<p style=\"margin:0px\">Permission box: " + box + "</p>";
        html += "<p style=\"margin:0px\">Switch: " + feature + "</p>";
    }

    html += "<h4>Word and name lists</h4>";
    html +=
        "<p>Each entry of the auto-ban and word-ban lists has a match mode, chosen in the "
        "drop-down under its list on \"AutoBan / Imm\" before it is added (or after a comma "
        "in the room: " + code("akw ass,word/") + ", " + code("ab bob,start/") + "):</p>";
    // The four modes share two sample entries so that they can be compared. "ass" inside "classic"
    // is a hit for anywhere and none for whole word; "hell" tells starts with from ends with by
    // "hello" and "shell".
    html +=
        "<p style=\"margin:0px\">anywhere: as entries always matched, a word anywhere in the "
        "line with its spaces left out (" + code("ass") + " hits \"what a classic\"), a name "
        "entry the whole name, or with \"*\" any name holding the rest;</p>";
    html += "<p style=\"margin:0px\">whole word: " + code("ass") +
            " hits \"you ass\" and spares \"classic\" and \"assistance\";</p>";
    html += "<p style=\"margin:0px\">starts with: " + code("hell") +
            " hits \"hello\", not \"shell\";</p>";
    html += "<p style=\"margin:0px\">ends with: " + code("hell") +
            " hits \"shell\", not \"hello\".</p>";
    // The pair of samples shows that an allowed word covers only its own letters and not the line:
    // in "classic ass" the second word lies outside "classic" and still counts.
    html +=
        "<p>Allowed words never count as a hit: allow " + code("classic") + " and an anywhere " +
        code("ass") + " spares \"what a classic\" and still hits \"classic ass\".</p>";
    // The samples at the end follow from the list before them: $ reads as s and 4 as a, so "a$$"
    // and "4ss" both become "ass", which then stands as a whole word.
    html +=
        "<p>With \"folds look-alikes\" ticked a list reads entries and lines alike before "
        "matching: 0 as o, 1 and l as i, 3 as e, 4 and @ as a, 5 and $ as s, 7 as t, accented "
        "letters as plain ones; runs of one letter squeezed (\"aaass\" is hit by " +
        code("ass") +
        ", \"as\" is not); single letters strung together as one word (\"b.a.d\"); "
        "characters that print nothing dropped. So a whole-word " + code("ass") +
        " also hits \"a$$\" and \"4ss\".</p>";
    // The command goes through code because of its angle brackets: put straight into the HTML, the
    // part between them would be read as a tag and not be shown.
    html +=
        "<p>The Test field says which entry would hit a name or a line typed there, and why "
        "(its mode, whether the list folds), or \"nothing would act\"; an op's " +
        code("check<text>/") +
        " answers the same in the room. With \"Entry checks and check/\" ticked, an auto-ban "
        "entry that would hit more than a quarter of the people in the room, or \"*\" alone, "
        "asks first in the window and is refused from the room.</p>";
    html +=
        "<p>The folding and the entry checks are on when Tovi starts and after \"Reset all "
        "settings to default\". Unticked, or after "
        "loading a settings file of an earlier Tovi (which has no such lines), the lists "
        "match as they always did; every entry of such a file matches anywhere.</p>";

    html += "<h4>The ban pause and the eject queue</h4>";
    // The 30 seconds and the 25 minutes are plain text, not read from the engine, so a change of
    // either has to be repeated here.
    html +=
        "<p>Every eject starts the ban pause (30 seconds unless \"Ban Pause\" on \"Chat "
        "Settings\" says otherwise), and while it runs no eject is sent; nor for 25 minutes "
        "after the service says there were too many requests. An op's ban, kick or time ban "
        "in the pause is refused with the seconds left, as ever.</p>";
    html +=
        "<p>An automatic eject that comes in the pause (a name on the auto ban list joining "
        "or speaking, a word of the word ban list said) waits in the eject queue, one entry a "
        "name, and is sent when the pause ends: one per pause, so the service sees ejects no "
        "closer together than without the queue. A word ban goes before an auto ban, and "
        "otherwise they go in the order they came. A name that leaves the room before its "
        "turn is not ejected (the auto ban list catches a return), nor one made immune, "
        "taken off its list or whose switch was checked meanwhile. \"Ejects waiting\" on "
        "\"Chat Settings\" counts them.</p>";
    html +=
        "<p>The \"Eject queue\" box on \"Room Guard\" turns the queue off: an offender "
        "inside the pause is then let go, as Tovi did before it had the queue. It is on for a "
        "new install and after \"Reset all settings to default\", and a settings file keeps it "
        "(the line \"ejectqueue:1\", written only while the box is ticked; a file without it, "
        "as an earlier Tovi wrote, unticks the box).</p>";

    html += "<h4>Time bans</h4>";
    html +=
        "<p>A time ban's minutes are counted while Tovi runs, one at each minute's walk of the "
        "banned list. A running time ban stays when the room is entered again, and is kept in "
        "history.sqlite through a restart of Tovi; it is lifted when its minutes are over "
        "(the time Tovi was closed does not count). A name an op unbans meanwhile is left "
        "alone. A ban whose time comes while no AOL client is connected through Tovi is lifted "
        "at the first walk once one is.</p>";

    // Already HTML, with a heading of its own, so it is added without esc.
    html += guard_html();

    html += "<h4>Settings files</h4>";
    // The folder on a line of its own: a path is never wrapped at its slashes.
    html +=
        "<p>The whole configuration is saved to and loaded from a settings file (\".aol\") "
        "on the \"Tovi2 Settings\" page. Its dialogs open in the program's own folder when "
        "Tovi may write there, and otherwise in your documents folder; here that is:</p>";
    // A folder's name may hold characters that mean something in HTML, such as &, which code
    // escapes.
    html += "<p style=\"white-space:pre; margin-left:12px\">" + code(e.settings().program_folder()) +
            "</p>";
    html +=
        "<p>The load dialogs propose the file last saved or loaded, in its own folder. "
        "Nothing is saved automatically: closing the window with settings changed since the "
        "last save or load asks whether to save them first.</p>";
    // The figures in this paragraph are plain text, while HistoryPage takes its starting values
    // from HistoryBounds; a default changed there has to be carried over here by hand.
    html +=
        "<p>The \"History\" page's rows are saved as they happen to history.sqlite in your "
        "data folder (%APPDATA%\\Tovi on Windows, ~/.local/share/Tovi on Linux), for the "
        "days its \"Keep\" box shows (365 unless you change it) and in no more than the "
        "megabytes the box beside it shows (64 unless you change it): past that the oldest "
        "rows go first, and the page says how many. Lowering either box below what the file "
        "holds asks before any row is deleted; the mouse wheel changes a box only once you "
        "have clicked in it. \"Search\" looks through all the saved rows. Nothing of the "
        "traffic is saved but the room guard's rows, which keep the chat line it acted on "
        "(its first 232 characters).</p>";

    html += "<h4>Windows of their own</h4>";
    html +=
        "<p>The \"Open in a window\" button beside the History, the Chat and this help "
        "shows each in a window of its own, which you can resize and maximise: the same "
        "rows and lines as the page, as they come. The History window has a filter, a "
        "search and a selected row of its own, and its columns can be widened. Each window "
        "opens again where and as you left it, and those open when Tovi closes open again "
        "at its next start; a window whose place is on no screen any more opens in the "
        "middle of the main screen. The places are kept in windows.ini in your config "
        "folder (%LOCALAPPDATA%\\Tovi on Windows, ~/.config/Tovi on Linux). The main "
        "window keeps its size.</p>";
    return html;
}

// Leaves the browser empty: the text comes with the first refresh.
HelpPage::HelpPage(Console& console, QWidget* parent, ViewPlace place)
    : Page(console, "frm_helpabout", parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(4);
    txt_help_ = named(new QTextBrowser(this), "txt_help", "About / Help");
    // With links opened by the browser itself, a click on one would replace the help with its
    // target, and refresh would not bring the help back as long as its inputs stayed the same.
    txt_help_->setOpenLinks(false);
    txt_help_->setTabChangesFocus(true);  // Tab leaves the text for the menu
    // A line is broken between words only; a word longer than the line scrolls.
    txt_help_->setWordWrapMode(QTextOption::WordWrap);
    row->addWidget(txt_help_, 1);
    // The window view gets no such button, and its text takes the full width. The side column is
    // made without a parent, since addLayout hands it to the row.
    if (place == ViewPlace::page) {
        // Beside the text, at its top: the page's height is the text's.
        auto* side = new QVBoxLayout;
        side->addWidget(new WindowButton(console, ViewKind::help, "cmd_help_window",
                                         "Show the help in a window of its own, which can be "
                                         "made as large as the screen",
                                         this));
        // Takes up the height below the button and so holds it at the top.
        side->addStretch(1);
        row->addLayout(side);
    }
}

// Setting the HTML replaces the whole document, which would lose the reader's place and selection.
// A call that finds nothing changed therefore has to return before it.
void HelpPage::refresh() {
    // What the help reads from the core; the commands are fixed at build time.
    const Engine& e = console().engine();
    // The line breaks keep neighbouring values apart. Without them a port "1" before a host "23"
    // would join to the same "123" as "12" before "3", and the change would be missed.
    const std::string inputs = e.caption() + '\n' + e.relay().address(RelayAddress::bind) + '\n' +
                               e.relay().address(RelayAddress::bind_port) + '\n' +
                               e.relay().address(RelayAddress::server) + '\n' +
                               e.relay().address(RelayAddress::server_port) + '\n' +
                               e.settings().program_folder();
    // The first call always gets past this: shown_ starts empty, while inputs holds at least its
    // five line breaks.
    if (inputs == shown_) return;
    shown_ = inputs;
    txt_help_->setHtml(help_html(e));
}

}  // namespace tovi
