#pragma once

// Typing into the window's text fields as the operator does: the focus moves in,
// keys are pressed, Tab moves the focus on; the checks that run after a focus
// change get the event loop they need.

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "qt_support/console_fixture.h"

namespace tovi::test {

class FieldTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // Focus changes reach the widgets only in the active window.
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), test::kSafetyNetMs));
    }

    // Lets the work deferred from focus events run.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    static QWidget* focus() { return QApplication::focusWidget(); }

    // Moves into the field and replaces its text by typing.
    void retype(QLineEdit* edit, const QString& text) {
        edit->setFocus(Qt::MouseFocusReason);
        settle();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // A touchpad tap: the press and the release arrive together, before the work
    // deferred from the focus change has run.
    static void tap(QWidget* target) {
        const QPoint at(6, target->height() / 2);
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
        settle();
    }
    // Leaves the field with Tab, as the operator would.
    void leave(QLineEdit* edit) {
        QTest::keyClick(edit, Qt::Key_Tab);
        settle();
    }
};

}  // namespace tovi::test
