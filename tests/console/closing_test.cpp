// Closing the window: with settings changed since the last save or load the
// close waits for the operator's answer; with nothing changed it closes at once.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include "qt_support/console_fixture.h"
#include "qt_support/loopback.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

constexpr const char* kQuestion = "Save changes to the settings before closing?";

class Closing : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        dialogs->hold = true;  // the test answers each box itself
        choose("Opt_tovi2");
    }
    // Asks the window to close, as its close button does: refused while the
    // question is open.
    ::testing::AssertionResult close_is_asked() {
        if (main->close()) return ::testing::AssertionFailure() << "closed without asking";
        if (!main->isVisible()) return ::testing::AssertionFailure() << "the window went";
        if (!dialogs->is_open() || dialogs->open_question().text != kQuestion)
            return ::testing::AssertionFailure() << "no question open";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult closed() {
        return test::wait_until("the window closed", [this] { return !main->isVisible(); });
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
};

TEST_F(Closing, unchanged_settings_close_without_a_question) {
    const int opened = dialogs->opened();
    EXPECT_TRUE(main->close());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(dialogs->opened(), opened);
}

TEST_F(Closing, a_changed_switch_asks_and_cancel_keeps_the_window_discard_closes_it) {
    click("dis_ban");
    ASSERT_TRUE(close_is_asked());
    EXPECT_EQ(dialogs->open_question().buttons, Buttons::SaveDiscardCancel);
    dialogs->answer(Answer::Cancel);
    settle();
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(dialogs->is_open());

    // Asked again on the next close; closing the box is Cancel too.
    ASSERT_TRUE(close_is_asked());
    dialogs->close_window();
    settle();
    EXPECT_TRUE(main->isVisible());

    ASSERT_TRUE(close_is_asked());
    dialogs->answer(Answer::Discard);
    EXPECT_TRUE(closed());
}

TEST_F(Closing, save_opens_the_save_dialog_and_closes_once_the_file_is_written) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string file = QDir(folder.path()).filePath("kept.aol").toStdString();
    click("dis_ban");
    ASSERT_TRUE(close_is_asked());
    dialogs->answer(Answer::Save);
    ASSERT_TRUE(test::wait_until("the save dialog", [this] {
        return dialogs->is_open() && dialogs->open_question().kind == Question::Kind::save_file;
    }));
    // Cancelled, nothing is written and the window stays.
    dialogs->choose(std::nullopt);
    settle();
    EXPECT_TRUE(main->isVisible());

    ASSERT_TRUE(close_is_asked());
    dialogs->answer(Answer::Save);
    ASSERT_TRUE(test::wait_until("the save dialog", [this] { return dialogs->is_open(); }));
    dialogs->choose(file);
    EXPECT_TRUE(closed());
    QFile saved(QString::fromStdString(file));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("\"g_ban:1\"\r\n"));
}

// The real box: shown modal to the window while the program runs on, Escape
// keeps the window, Discard from the keyboard closes it.
TEST(ClosingWithRealBoxes, the_question_is_a_real_box_answered_from_the_keyboard) {
    test::Started started = test::start_on_a_free_port<void>();
    Frm_Main& window = *started.main;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, test::kSafetyNetMs));
    window.run([&] { probe(window.engine()).switches().set(Switch::kick, true); });

    const auto question = [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return box && box->isVisible() && box->text() == kQuestion ? box : nullptr;
    };
    EXPECT_FALSE(window.close());
    ASSERT_TRUE(test::wait_until("the close question", [&] { return question() != nullptr; }));
    QTest::keyClick(question(), Qt::Key_Escape);
    ASSERT_TRUE(test::wait_until("the question gone", [&] { return question() == nullptr; }));
    EXPECT_TRUE(window.isVisible());

    EXPECT_FALSE(window.close());
    ASSERT_TRUE(test::wait_until("the close question", [&] { return question() != nullptr; }));
    QAbstractButton* discard = question()->button(QMessageBox::Discard);
    ASSERT_TRUE(discard);
    discard->setFocus(Qt::TabFocusReason);
    QTest::keyClick(discard, Qt::Key_Space);
    EXPECT_TRUE(test::wait_until("the window closed", [&] { return !window.isVisible(); }));
}

}  // namespace
}  // namespace tovi
