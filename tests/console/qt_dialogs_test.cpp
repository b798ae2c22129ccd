// The standard dialogs: opened without waiting, modal to their window only,
// answered from the keyboard alone (Enter takes the default button, Escape
// cancels) or by closing them.

#include "console/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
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
#include <optional>

#include "qt_support/waiting.h"

namespace tovi {
namespace {

// A test first plans its answer with when_shown and then calls ask, whose wait runs the event loop
// in which that answer is given. The order matters: ask does not return before the box is answered
// or its 30 seconds run out, so an answer planned after it comes too late.
class StandardDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no box is opened over a window
        // that never came up.
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, test::kSafetyNetMs));
    }
    // Once the dialog is up, `answer` looks at it and answers it.
    void when_shown(std::function<void(QWidget*)> answer) {
        // Owned by the window, so a timer that never finds a box goes away with the fixture.
        auto* poll = new QTimer(&owner);
        poll->setInterval(10);
        // The answer is copied into the slot and outlives this call, but whatever it captured by
        // reference must stay alive until the box is answered.
        QObject::connect(poll, &QTimer::timeout, &owner, [this, poll, answer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return;
            // Stopped before the answer runs, because an answer may run the event loop itself, and
            // a timer still ticking would then answer the same box again. It is deleted later, not
            // at once, since this code runs inside the timer's own signal.
            poll->stop();
            poll->deleteLater();
            seen = true;
            answer(modal);
        });
        poll->start();
    }
    static void key(QWidget* modal, Qt::Key k) {
        // The key goes where a user's would, to the widget with the focus; the box itself takes it
        // only when nothing has the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : modal;
        QTest::keyClick(target, k);
    }
    // Opens the box, which returns at once, and waits for its answer.
    Reply ask(const Question& q) {
        // Empty until the callback runs, which lets the checks below tell "not yet answered" from
        // an answer, and a first answer from a second.
        std::optional<Reply> got;
        dialogs.open(q, [&](const Reply& r) {
            EXPECT_FALSE(got) << "answered twice";
            got = r;
        });
        // No wait has run since open returned, so a reply already here would mean that open
        // answered on its own or blocked until someone did.
        EXPECT_FALSE(got) << "answered before the box was seen";
        EXPECT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 30000));
        // After a timeout, already recorded as a failure, the caller still gets a reply to
        // compare. Its text, "no answer", tells it from a real one.
        return got.value_or(Reply{Answer::Ok, "no answer"});
    }
    static Question box(const char* text, const char* title, Icon icon, Buttons buttons) {
        Question q;
        q.text = text;
        q.title = title;
        q.icon = icon;
        q.buttons = buttons;
        return q;
    }
    // The prompt and the title travel in the same fields as those of a message box; only the kind
    // differs.
    static Question input(const char* prompt, const char* title) {
        Question q = box(prompt, title, Icon::None, Buttons::Ok);
        q.kind = Question::Kind::input;
        return q;
    }
    static Question file(Question::Kind kind, FileDialogRequest request) {
        Question q;
        q.kind = kind;
        q.file = std::move(request);
        return q;
    }

    QWidget owner;
    // Declared after the window, so it is destroyed first, while the owner of its boxes still
    // exists.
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
            ask(box("Are you sure?", "Close room?", Icon::Information, Buttons::YesNo)).button,
            c.answer);
    }
    // With Ok as the only button, Escape has nothing else to choose and gives the same answer as
    // Enter.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Escape}) {
        when_shown([&](QWidget* modal) { key(modal, k); });
        EXPECT_EQ(ask(box("Bind port can't be 0", "Error", Icon::Error, Buttons::Ok)).button,
                  Answer::Ok);
    }
    EXPECT_TRUE(seen);
}

// Save, Discard or Cancel: Enter saves, Escape and closing cancel, and each button
// is reached from the keyboard and pressed by a screen reader.
TEST_F(StandardDialogs, the_save_question_is_answered_from_the_keyboard_and_by_a_screen_reader) {
    // Space presses the button that has the focus, whichever is the default, so Discard and Cancel
    // can be reached although Enter would save.
    const auto pressed_by_key = [](QMessageBox::StandardButton b) {
        return [b](QWidget* modal) {
            QAbstractButton* button = qobject_cast<QMessageBox*>(modal)->button(b);
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
        };
    };
    // Goes through the button's accessible action, with no key or mouse event involved.
    const auto pressed_by_reader = [](QMessageBox::StandardButton b) {
        return [b](QWidget* modal) {
            QAbstractButton* button = qobject_cast<QMessageBox*>(modal)->button(b);
            QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
        };
    };
    // Every row gets a box of its own. Between them the rows reach Save in two ways, Cancel in
    // three and Discard in two.
    const struct {
        const char* label;
        std::function<void(QWidget*)> act;
        Answer answer;
    } cases[] = {
        {"enter", [](QWidget* modal) { key(modal, Qt::Key_Return); }, Answer::Save},
        {"escape", [](QWidget* modal) { key(modal, Qt::Key_Escape); }, Answer::Cancel},
        {"window closed", [](QWidget* modal) { modal->close(); }, Answer::Cancel},
        {"discard by key", pressed_by_key(QMessageBox::Discard), Answer::Discard},
        {"cancel by key", pressed_by_key(QMessageBox::Cancel), Answer::Cancel},
        {"discard by reader", pressed_by_reader(QMessageBox::Discard), Answer::Discard},
        {"save by reader", pressed_by_reader(QMessageBox::Save), Answer::Save},
    };
    for (const auto& c : cases) {
        QString read;
        when_shown([&](QWidget* modal) {
            QAccessibleInterface* box = QAccessible::queryAccessibleInterface(modal);
            // The names of all static texts in the box are joined, which is why the check below
            // looks for the question inside the result and not for equality.
            for (int i = 0; i < box->childCount(); ++i) {
                if (box->child(i)->role() == QAccessible::StaticText)
                    read += box->child(i)->text(QAccessible::Name);
            }
            // Comes after the reading, since it answers the box and so ends it.
            c.act(modal);
        });
        EXPECT_EQ(ask(box("Save changes to the settings before closing?", "Tovi2", Icon::Question,
                          Buttons::SaveDiscardCancel))
                      .button,
                  c.answer)
            << c.label;
        EXPECT_TRUE(read.contains("Save changes to the settings before closing?")) << c.label;
    }
}

TEST_F(StandardDialogs, the_input_box_takes_the_text_on_enter_and_nothing_on_escape) {
    when_shown([](QWidget* modal) {
        QTest::keyClicks(modal->findChild<QLineEdit*>(), "Joe");
        key(modal, Qt::Key_Return);
    });
    const Reply typed = ask(input("Enter user to op", "Ops"));
    EXPECT_EQ(typed.button, Answer::Ok);
    EXPECT_EQ(typed.text, "Joe");
    // The same name is typed before Escape, so the missing text below shows that typed input is
    // dropped, not that none was entered.
    when_shown([](QWidget* modal) {
        QTest::keyClicks(modal->findChild<QLineEdit*>(), "Joe");
        key(modal, Qt::Key_Escape);
    });
    const Reply cancelled = ask(input("Enter user to op", "Ops"));
    // A cancelled input box answers No, although its question was built with Buttons::Ok, and its
    // text is absent, not an empty string.
    EXPECT_EQ(cancelled.button, Answer::No);
    EXPECT_EQ(cancelled.text, std::nullopt);
}

// The window waits; the program does not: its timers run while a box is up.
TEST_F(StandardDialogs, a_box_is_modal_to_its_window_only_and_the_event_loop_runs_behind_it) {
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    when_shown([&](QWidget* modal) {
        EXPECT_EQ(modal->windowModality(), Qt::WindowModal);
        EXPECT_EQ(modal->parentWidget(), &owner);
        // This wait runs while the box is still unanswered. It needs three more ticks: from 5, for
        // example, it goes on until 8. If the box held up the event loop, the count would stand
        // still and the wait would fail.
        const int before = ticks;
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > before + 2; }, 30000));
        key(modal, Qt::Key_Return);
    });
    EXPECT_EQ(ask(box("Are you sure?", "Warning", Icon::Information, Buttons::YesNo)).button,
              Answer::Yes);
}

// Closing the window of a box is Cancel, whatever the box.
TEST_F(StandardDialogs, closing_a_box_answers_no_without_a_text) {
    // One question of each kind: message, input and file. All three answer No when closed, unlike
    // the box with Save, Discard and Cancel, which answers Cancel.
    const Question questions[] = {
        box("Are you sure?", "Close room?", Icon::Information, Buttons::YesNo),
        input("Enter user to op", "Ops"),
        file(Question::Kind::open_file,
             {QDir::tempPath().toStdString(), "All Files (*.*)|*.*", "", ""}),
    };
    for (const Question& q : questions) {
        when_shown([](QWidget* modal) { modal->close(); });
        const Reply r = ask(q);
        EXPECT_EQ(r.button, Answer::No) << q.title;
        EXPECT_EQ(r.text, std::nullopt) << q.title;
    }
}

// A screen reader reads the question and answers it through the box's buttons.
TEST_F(StandardDialogs, a_question_is_read_and_answered_through_the_accessibility_interface) {
    QString read;
    when_shown([&](QWidget* modal) {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(modal);
        // A fatal check leaves only this lambda, not the test. The box would stay unanswered and
        // the wait in ask would fail as well.
        ASSERT_NE(box, nullptr);
        for (int i = 0; i < box->childCount(); ++i) {
            if (box->child(i)->role() == QAccessible::StaticText)
                read += box->child(i)->text(QAccessible::Name);
        }
        // No is not the default, since Enter answers Yes here, so getting No proves that this very
        // button was pressed.
        auto* no = qobject_cast<QMessageBox*>(modal)->button(QMessageBox::No);
        QAccessible::queryAccessibleInterface(no)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
    });
    EXPECT_EQ(ask(box("Are you sure you want to close the chat?", "Close room?", Icon::Information,
                      Buttons::YesNo))
                  .button,
              Answer::No);
    EXPECT_TRUE(read.contains("Are you sure you want to close the chat?")) << read.toStdString();
}

TEST_F(StandardDialogs, the_open_box_takes_a_new_text) {
    QString shown;
    when_shown([&](QWidget* modal) {
        // Called while ask is still waiting for this box. The text is read back from the widget
        // before Enter closes it.
        dialogs.retext("error unknown (and 3 more)");
        shown = qobject_cast<QMessageBox*>(modal)->text();
        key(modal, Qt::Key_Return);
    });
    ask(box("error unknown", "Error", Icon::Error, Buttons::Ok));
    EXPECT_EQ(shown, "error unknown (and 3 more)");
}

// The program folder is the one the requests name, and elsewhere is where a remembered file lies.
// The files can stay empty, because the dialog gives back a path and the tests never look at the
// contents.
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
    // Joined by QDir, with forward slashes, so the result can be compared directly with the paths
    // the file dialog reports.
    std::string in(const QTemporaryDir& dir, const char* name) {
        return QDir(dir.path()).filePath(name).toStdString();
    }
    QTemporaryDir program, elsewhere;
};

TEST_F(FileDialogs, the_remembered_file_is_proposed_in_its_own_folder) {
    // The folder and the file name disagree on purpose: the name is a full path into the other
    // folder, and it must win over the folder given first.
    const FileDialogRequest request{program.path().toStdString(),
                                    "Tovi2 settings file (*.aol)|*aol|All Files (*.*)|*.*",
                                    in(elsewhere, "again.aol"), ""};
    std::string proposed;
    when_shown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        // One file is expected; a second selected one would add a bar and break the comparison.
        proposed = dialog->selectedFiles().join("|").toStdString();
        // Enter on a name in the wrong folder would stop at a "not found" box.
        key(modal, proposed == in(elsewhere, "again.aol") ? Qt::Key_Return : Qt::Key_Escape);
    });
    EXPECT_EQ(ask(file(Question::Kind::open_file, request)).text, in(elsewhere, "again.aol"));
    EXPECT_EQ(proposed, in(elsewhere, "again.aol"));
}

TEST_F(FileDialogs, a_bare_name_is_proposed_in_the_requested_folder_and_escape_cancels) {
    // With no path in the name, the folder of the request counts, and the extension is added on
    // saving: "blah" with "aol" becomes blah.aol in the program folder.
    const FileDialogRequest save{program.path().toStdString(), "Tovi2 settings file (*.aol)|*aol",
                                 "blah", "aol"};
    QString folder_shown;
    when_shown([&](QWidget* modal) {
        folder_shown = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
        key(modal, Qt::Key_Return);
    });
    EXPECT_EQ(ask(file(Question::Kind::save_file, save)).text, in(program, "blah.aol"));
    EXPECT_EQ(folder_shown, QDir(program.path()).absolutePath());

    when_shown([](QWidget* modal) { key(modal, Qt::Key_Escape); });
    EXPECT_EQ(ask(file(Question::Kind::save_file, save)).text, std::nullopt);
    // The save request serves for opening too. That no file called blah exists does not matter,
    // since Escape leaves before any name is accepted.
    when_shown([](QWidget* modal) { key(modal, Qt::Key_Escape); });
    EXPECT_EQ(ask(file(Question::Kind::open_file, save)).text, std::nullopt);
}

}  // namespace
}  // namespace tovi
