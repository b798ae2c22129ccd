// The "About / Help" page: generated from the engine's own command table and the
// proxy fields, so it cannot tell of a command or an address that is not so.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdlib>
#include <map>

#include "moderation/command_table.h"
#include "operator/switches.h"
#include "qt_support/console_fixture.h"
#include "support/version_texts.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

class HelpPageTest : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        choose("opt_helpabout");
        help = find<QTextBrowser>("txt_help");
    }
    // The page's paragraphs, as the document holds them.
    std::vector<std::string> blocks() {
        std::vector<std::string> out;
        for (QTextBlock b = help->document()->begin(); b.isValid(); b = b.next())
            out.push_back(b.text().toStdString());
        return out;
    }
    QTextBrowser* help = nullptr;
};

// One block per command: the syntax alone, then the example, the answer, the
// permission box and the switch, each a paragraph of its own.
TEST_F(HelpPageTest, lists_exactly_the_commands_of_the_engines_table_in_order) {
    EXPECT_TRUE(find<QWidget>("frm_helpabout")->isVisible());
    const std::vector<std::string> shown = blocks();
    const auto& table = commands::command_table();
    auto at = shown.begin();
    std::map<std::string, std::string> box_of;
    for (const commands::Command& c : table) {
        SCOPED_TRACE(std::string(c.word));
        at = std::find(at, shown.end(), std::string(c.help.syntax));
        ASSERT_GE(shown.end() - at, 5) << "no block of its own for " << c.help.syntax;
        EXPECT_EQ(at[1], "Example: " + std::string(c.help.example));
        EXPECT_EQ(at[2], c.help.answers);
        ASSERT_EQ(at[3].rfind("Permission box: ", 0), 0u) << at[3];
        box_of[std::string(c.word)] = at[3].substr(16);
        if (c.cut == commands::Cut::none) {
            EXPECT_EQ(at[4], "Switch: none");
        } else {
            EXPECT_EQ(at[4], "Switch: " + std::string(switch_info(c.feature).caption));
            EXPECT_NE(box_of[std::string(c.word)], "none");
        }
        at += 5;
    }
    EXPECT_EQ(box_of["ban"], "Ban");
    EXPECT_EQ(box_of["ab"], "AB add");
}

TEST_F(HelpPageTest, tells_the_caption_the_addresses_in_use_and_where_settings_are) {
    const QString text = help->toPlainText();
    EXPECT_TRUE(text.startsWith(QString::fromStdString(test::caption_text())))
        << text.toStdString();
    const std::string port = engine().relay().address(RelayAddress::bind_port);
    EXPECT_TRUE(text.contains(QString::fromStdString("listens on host 127.0.0.1, port " + port)));
    EXPECT_TRUE(text.contains("connects on to americaonline.aol.com, port 5190"));
    EXPECT_TRUE(text.contains("Nothing is saved automatically"));
    EXPECT_TRUE(text.contains(QString::fromStdString(engine().settings().program_folder())));
    EXPECT_TRUE(text.contains("The \"Open in a window\" button beside the History, the Chat and "
                              "this help shows each in a window of its own"));

    // Changed on "Proxy Settings", and anything typed there shows as text.
    run([&] { probe(engine()).relay().set_address(RelayAddress::server, "<b>chat.example.net</b>"); });
    EXPECT_TRUE(help->toPlainText().contains("connects on to <b>chat.example.net</b>, port 5190"));
}

// The room guard: each rule with the numbers a new install has, the ladder, what
// watch mode is for, and the shield.
TEST_F(HelpPageTest, tells_of_the_room_guard_with_its_defaults) {
    const QString text = help->toPlainText();
    for (const char* told :
         {"Flood: 6 lines from one name within 10 seconds.",
          "Repeat: 3 lines from one name at least 90 % alike",
          "Caps: a line of at least 10 letters of which 70 % or more are capitals.",
          "Long line: a line longer than 300 characters, or one character 20 times in a row.",
          "Wave: one line from 4 names within 60 seconds", "or 5 joins within them",
          "1: warning, 2: warning, 3: time ban, 10 min, 4 and more: ban",
          "forgotten after 24 hours without a hit", "Watch only: a rule that watches",
          "let it watch a busy evening", "turns it on for 10 minutes",
          "(a time ban, 60 min)"}) {
        EXPECT_TRUE(text.contains(told)) << told;
    }
}

// The lists' modes, the allowed words, the folding and the Test field, each with
// an example, and what turns them off.
TEST_F(HelpPageTest, tells_how_the_lists_match_and_how_to_test_them) {
    const QString text = help->toPlainText();
    for (const char* told :
         {"Word and name lists", "akw ass,word/", "whole word: ass hits \"you ass\"",
          "starts with: hell hits \"hello\"", "ends with: hell hits \"shell\"",
          "Allowed words never count", "\"aaass\" is hit by ass", "nothing would act",
          "check<text>/", "more than a quarter of the people in the room",
          "the lists match as they always did"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(told))) << told;
    }
}

// The queue's box is named as the Room Guard page names it, with what its off
// means; the time bans' keeping is told too.
TEST_F(HelpPageTest, tells_what_the_eject_queue_does_and_what_its_box_turns_off) {
    const QString text = help->toPlainText().simplified();
    auto* box = main->findChild<QCheckBox*>("chk_eject_queue");
    ASSERT_TRUE(box);
    EXPECT_TRUE(
        text.contains("The \"" + box->text() + "\" box on \"Room Guard\" turns the queue off"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("an offender inside the pause is then let go"));
    EXPECT_TRUE(text.contains("one per pause"));
    EXPECT_TRUE(text.contains("kept in history.sqlite through a restart"));
}

// What a screen reader or a magnifier is told: the text line by line, and where
// each line starts on the screen. Run at each display scale (QT_SCALE_FACTOR, as
// CTest sets it for this test at 1, 1.25, 1.5 and 2).
TEST_F(HelpPageTest, breaks_lines_between_words_only_and_tells_where_each_line_is) {
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    if (!scale.isEmpty()) {
        EXPECT_DOUBLE_EQ(help->devicePixelRatioF(), scale.toDouble());
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(help);
    ASSERT_TRUE(accessible);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_TRUE(text);

    // The lines in order; what lies between two of them (a space where a line
    // wraps, a paragraph's end) is on neither.
    struct Line {
        int start, end;
        QString text;
        QString before;  // what separates it from the line above
    };
    std::vector<Line> lines;
    const int count = text->characterCount();
    QString between;
    for (int offset = 0; offset < count;) {
        int start = 0, end = 0;
        const QString line = text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        if (end <= offset) {
            between += text->text(offset, offset + 1);
            ++offset;
            continue;
        }
        ASSERT_EQ(start, offset);
        lines.push_back({start, end, line, between});
        between.clear();
        offset = end;
    }
    ASSERT_GT(lines.size(), commands::command_table().size() * 5);

    const auto space = [](QChar c) { return c.isSpace() || c == QChar::ParagraphSeparator; };
    QTextCursor cursor(help->document());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        SCOPED_TRACE("line " + std::to_string(i) + ": " + line.text.toStdString());
        // A line starts after a space or a paragraph's end, never inside a word.
        if (i > 0) {
            const QString& above = lines[i - 1].text;
            EXPECT_TRUE(
                (!line.before.isEmpty() &&
                 std::all_of(line.before.begin(), line.before.end(), space)) ||
                (line.before.isEmpty() && (above.isEmpty() || line.text.isEmpty() ||
                                           space(above.back()) || space(line.text.front()))))
                << "broken after: " << above.toStdString();
        }
        // Where the reader says the line starts is where the window draws it.
        cursor.setPosition(line.start);
        const QPoint drawn = help->viewport()->mapToGlobal(help->cursorRect(cursor).topLeft());
        const QRect told = text->characterRect(line.start);
        EXPECT_LE(std::abs(told.x() - drawn.x()), 1) << told.x() << " vs " << drawn.x();
        EXPECT_LE(std::abs(told.y() - drawn.y()), 1) << told.y() << " vs " << drawn.y();
        if (i > 0) {
            EXPECT_GT(told.y(), text->characterRect(lines[i - 1].start).y());
        }
    }
    // What an op types is never split: each syntax is a line of its own, whole.
    for (const commands::Command& c : commands::command_table()) {
        const QString syntax =
            QString::fromUtf8(c.help.syntax.data(), static_cast<qsizetype>(c.help.syntax.size()));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const Line& l) { return l.text.trimmed() == syntax; }))
            << syntax.toStdString() << " is not a line of its own";
    }
}

}  // namespace
}  // namespace tovi
