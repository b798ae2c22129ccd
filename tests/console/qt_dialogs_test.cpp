// The standard dialogs answered from the keyboard alone: Enter takes the default
// button, Escape cancels.

#include "console/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "qt_support/waiting.h"

namespace tovi {
namespace {

class StandardDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, test::kSafetyNetMs));
    }
    // Once the dialog is up, `answer` looks at it and answers it.
    void when_shown(std::function<void(QWidget*)> answer) {
        auto* poll = new QTimer(&owner);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, &owner, [this, poll, answer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            seen = true;
            answer(modal);
        });
        poll->start();
    }
    static void key(QWidget* modal, Qt::Key k) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : modal;
        QTest::keyClick(target, k);
    }

    QWidget owner;
    QtDialogs dialogs{&owner};
    bool seen = false;
};

TEST_F(StandardDialogs, a_question_takes_yes_on_enter_and_no_on_escape) {
    const struct {
        Qt::Key key;
        Answer answer;
    } cases[] = {{Qt::Key_Return, Answer::Yes}, {Qt::Key_Escape, Answer::No}};
    for (const auto& c : cases) {
        when_shown([&](QWidget* modal) { key(modal, c.key); });
        EXPECT_EQ(
            dialogs.message_box("Are you sure?", "Close room?", Icon::Information, Buttons::YesNo),
            c.answer);
    }
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Escape}) {
        when_shown([&](QWidget* modal) { key(modal, k); });
        EXPECT_EQ(dialogs.message_box("Bind port can't be 0", "Error", Icon::Error, Buttons::Ok),
                  Answer::Ok);
    }
    EXPECT_TRUE(seen);
}

TEST_F(StandardDialogs, the_input_box_takes_the_text_on_enter_and_nothing_on_escape) {
    when_shown([](QWidget* modal) {
        QTest::keyClicks(modal->findChild<QLineEdit*>(), "Joe");
        key(modal, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.input_box("Enter user to op", "Ops"), "Joe");
    when_shown([](QWidget* modal) {
        QTest::keyClicks(modal->findChild<QLineEdit*>(), "Joe");
        key(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.input_box("Enter user to op", "Ops"), "");
}

class FileDialogs : public StandardDialogs {
protected:
    void SetUp() override {
        StandardDialogs::SetUp();
        ASSERT_TRUE(program.isValid() && elsewhere.isValid());
        // The same name in both folders: the wrong one must not be loaded.
        for (const QTemporaryDir* dir : {&program, &elsewhere}) {
            QFile file(QDir(dir->path()).filePath("again.aol"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    std::string in(const QTemporaryDir& dir, const char* name) {
        return QDir(dir.path()).filePath(name).toStdString();
    }
    QTemporaryDir program, elsewhere;
};

TEST_F(FileDialogs, the_remembered_file_is_proposed_in_its_own_folder) {
    const FileDialogRequest request{program.path().toStdString(),
                                    "Tovi2 settings file (*.aol)|*aol|All Files (*.*)|*.*",
                                    in(elsewhere, "again.aol"), ""};
    std::string proposed;
    when_shown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        proposed = dialog->selectedFiles().join("|").toStdString();
        // Enter on a name in the wrong folder would stop at a "not found" box.
        key(modal, proposed == in(elsewhere, "again.aol") ? Qt::Key_Return : Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.open_file(request), in(elsewhere, "again.aol"));
    EXPECT_EQ(proposed, in(elsewhere, "again.aol"));
}

TEST_F(FileDialogs, a_bare_name_is_proposed_in_the_requested_folder_and_escape_cancels) {
    const FileDialogRequest save{program.path().toStdString(), "Tovi2 settings file (*.aol)|*aol",
                                 "blah", "aol"};
    QString folder_shown;
    when_shown([&](QWidget* modal) {
        folder_shown = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
        key(modal, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.save_file(save), in(program, "blah.aol"));
    EXPECT_EQ(folder_shown, QDir(program.path()).absolutePath());

    when_shown([](QWidget* modal) { key(modal, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.save_file(save), std::nullopt);
    when_shown([](QWidget* modal) { key(modal, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.open_file(save), std::nullopt);
}

}  // namespace
}  // namespace tovi
