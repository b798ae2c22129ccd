#pragma once

// The real window, offscreen, with scripted dialogs: tests click and type into
// its widgets and read what they show.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <memory>

#include "app/frm_main.h"
#include "qt_support/waiting.h"
#include "support/fakes.h"

namespace tovi::test {

// Watches a button for its next click. An assistive Press is an animated click: the
// button goes down at once (taking the focus) and is clicked a moment later, even
// if the focus has gone elsewhere meanwhile.
class ClickWatch {
public:
    explicit ClickWatch(QAbstractButton* button)
        : connection_(
              QObject::connect(button, &QAbstractButton::clicked, [this] { clicked_ = true; })) {}
    ~ClickWatch() { QObject::disconnect(connection_); }
    ClickWatch(const ClickWatch&) = delete;
    ClickWatch& operator=(const ClickWatch&) = delete;

    bool clicked() const { return clicked_; }
    ::testing::AssertionResult wait() {
        return wait_until("the pressed button's click", [this] { return clicked_; });
    }

private:
    bool clicked_ = false;
    QMetaObject::Connection connection_;
};

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { main.reset(); }
    // What a test hands the window before its start (where its windows' places
    // are kept, say).
    virtual void prepare(Frm_Main&) {}
    // The window as the operator closes it, then the program started anew.
    void restart();

    // The control of that name; fails the test when there is none.
    template <class W>
    W* find(const char* name) {
        W* w = main->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << "no control named " << name;
        return w;
    }
    void click(const char* button);
    // Shows a page as a click on its menu entry does ("opt_ops", "Opt_proxy", ...).
    void choose(const char* option) { main->choose_page(option); }
    // The rows a list control shows.
    std::vector<std::string> rows(const char* list);
    // Runs a core call as an event of the window, as a socket or a timer would.
    void run(const std::function<void()>& action) { main->run(action); }
    std::vector<std::string> queued() const;

    Engine& engine() { return main->engine(); }

    FakeDialogs* dialogs = nullptr;
    std::unique_ptr<Frm_Main> main;
};

}  // namespace tovi::test
