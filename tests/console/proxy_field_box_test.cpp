// The bind-port field and the real box that asks before it may be edited, as the
// operator meets them: whatever the connection does while the box is open, what he
// types after Yes is what the field commits when he leaves it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <memory>
#include <ostream>

#include "qt_support/loopback.h"
#include "qt_support/waiting.h"
#include "support/engine_probe.h"

namespace tovi {
namespace {

struct WhileAsked {
    const char* label;
    bool connection_drops;  // the service closes while the box is open
    friend void PrintTo(const WhileAsked& c, std::ostream* os) { *os << c.label; }
};

class BindPortAfterTheBox : public ::testing::TestWithParam<WhileAsked> {
protected:
    // The box shown over the window, if any.
    QMessageBox* box() {
        for (QMessageBox* b : loop.main().findChildren<QMessageBox*>()) {
            if (b->isVisible()) return b;
        }
        return nullptr;
    }
    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    test::Loopback loop{test::Loopback::Boxes::real};
};

TEST_P(BindPortAfterTheBox, commits_what_was_typed_after_yes) {
    const WhileAsked& c = GetParam();
    Frm_Main& main = loop.main();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, test::kSafetyNetMs));
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main, test::kSafetyNetMs));
    main.choose_page("Opt_proxy");
    auto client = loop.connect_client();
    const Relay& relay = main.engine().relay();
    auto* field = main.findChild<QLineEdit*>("txt_bindport");
    ASSERT_TRUE(field);
    const std::uint16_t wanted = test::free_port();

    field->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(test::wait_until("the warning", [&] { return box() != nullptr; }));
    EXPECT_EQ(box()->text().toStdString(),
              "Are you sure you want to change these values, the current connection will be "
              "dropped");
    if (c.connection_drops) {
        loop.service().connection()->close();
        ASSERT_TRUE(test::wait_until("the relay listening again",
                                     [&] { return !relay.upstream_connected(); }));
    }
    QTest::mouseClick(box()->button(QMessageBox::Yes), Qt::LeftButton);
    ASSERT_TRUE(test::wait_until("the box gone", [&] { return box() == nullptr; }));
    settle();

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::number(wanted));
    settle();
    EXPECT_EQ(box(), nullptr) << "asked again after Yes: "
                              << (box() ? box()->text().toStdString() : std::string());
    EXPECT_NE(relay.bound_port(), std::optional<std::uint16_t>(wanted / 10))
        << "bound while the port was being typed";
    if (box()) QTest::mouseClick(box()->button(QMessageBox::No), Qt::LeftButton);
    settle();
    // Without a window manager nothing gives the window back its activation after
    // the box (the keys above reached the field all the same); one would, and the
    // operator then leaves the field with Tab.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main, test::kSafetyNetMs));
    settle();
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(test::wait_until("the listener on the port typed",
                                 [&] { return relay.bound_port() == wanted; }))
        << "bound to " << relay.bound_port().value_or(0);
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(field->text().toStdString(), std::to_string(wanted));
}

INSTANTIATE_TEST_SUITE_P(Connection, BindPortAfterTheBox,
                         ::testing::Values(WhileAsked{"stays", false},
                                           WhileAsked{"drops", true}));

}  // namespace
}  // namespace tovi
