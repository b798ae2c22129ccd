// The "About / Help" page: generated from the engine's own command table and the
// proxy fields, so it cannot tell of a command or an address that is not so.

#include <gtest/gtest.h>

#include <QTextBrowser>
#include <QTextDocument>
#include <QTextTable>

#include "moderation/command_table.h"
#include "operator/switches.h"
#include "qt_support/console_fixture.h"
#include "support/version_texts.h"

namespace tovi {
namespace {

class HelpPageTest : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        choose("opt_helpabout");
        help = find<QTextBrowser>("txt_help");
    }
    QTextTable* command_table_shown() {
        for (QTextFrame* f : help->document()->rootFrame()->childFrames())
            if (auto* t = qobject_cast<QTextTable*>(f)) return t;
        return nullptr;
    }
    std::string cell(QTextTable* t, int row, int column) {
        return t->cellAt(row, column).firstCursorPosition().block().text().toStdString();
    }
    QTextBrowser* help = nullptr;
};

TEST_F(HelpPageTest, lists_exactly_the_commands_of_the_engines_table_in_order) {
    EXPECT_TRUE(find<QWidget>("frm_helpabout")->isVisible());
    QTextTable* t = command_table_shown();
    ASSERT_TRUE(t);
    const auto& table = commands::command_table();
    ASSERT_EQ(t->rows(), static_cast<int>(table.size()) + 1);  // and the heading
    for (std::size_t i = 0; i < table.size(); ++i) {
        const commands::Command& c = table[i];
        const int row = static_cast<int>(i) + 1;
        SCOPED_TRACE(std::string(c.word));
        EXPECT_EQ(cell(t, row, 0), c.help.syntax);
        EXPECT_EQ(cell(t, row, 1), c.help.example);
        if (c.cut == commands::Cut::none) {
            EXPECT_EQ(cell(t, row, 4), "none");
        } else {
            EXPECT_EQ(cell(t, row, 4), switch_info(c.feature).caption);
            EXPECT_FALSE(cell(t, row, 3).empty());
        }
    }
    EXPECT_EQ(cell(t, 4, 3), "Ban");      // ban's permission box
    EXPECT_EQ(cell(t, 10, 3), "AB add");  // ab's
}

TEST_F(HelpPageTest, tells_the_caption_the_addresses_in_use_and_where_settings_are) {
    const QString text = help->toPlainText();
    EXPECT_TRUE(text.startsWith(QString::fromStdString(test::caption_text())))
        << text.toStdString();
    const std::string port = engine().relay.address(RelayAddress::bind_port);
    EXPECT_TRUE(text.contains(QString::fromStdString("listens on host 127.0.0.1, port " + port)));
    EXPECT_TRUE(text.contains("connects on to americaonline.aol.com, port 5190"));
    EXPECT_TRUE(text.contains("Nothing is saved automatically"));
    EXPECT_TRUE(text.contains(QString::fromStdString(engine().settings.program_folder)));

    // Changed on "Proxy Settings", and anything typed there shows as text.
    run([&] { engine().relay.set_address(RelayAddress::server, "<b>chat.example.net</b>"); });
    EXPECT_TRUE(help->toPlainText().contains("connects on to <b>chat.example.net</b>, port 5190"));
}

}  // namespace
}  // namespace tovi
