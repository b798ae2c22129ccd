// The window used from the keyboard alone: Tab reaches every control of a page,
// and Space or Enter acts on it as a click does.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <set>

#include "console/page_driving.h"
#include "qt_support/console_fixture.h"

namespace tovi {
namespace {

class KeyboardWalk : public test::ConsoleTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), test::kSafetyNetMs));
    }
    static QWidget* focus() { return QApplication::focusWidget(); }
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
};

TEST_P(KeyboardWalk, tab_reaches_every_button_of_the_page_and_space_or_enter_presses_it) {
    const char* option = GetParam();
    auto* entry = find<QRadioButton>(option);
    // From the menu, as a keyboard user arrives: the arrows choose the entry.
    entry->setFocus(Qt::TabFocusReason);
    choose(option);
    QWidget* page = main->findChild<QStackedWidget*>("pages")->currentWidget();

    std::set<QWidget*> reached;
    std::vector<QPushButton*> push_buttons;
    // More steps than any page has controls (the Room Guard page has some eighty).
    for (int step = 0; step < 200; ++step) {
        QTest::keyClick(focus(), Qt::Key_Tab);
        settle();
        QWidget* now = focus();
        ASSERT_TRUE(now);
        ASSERT_TRUE(now->isVisible()) << now->objectName().toStdString();
        if (now == entry) break;  // round the window and back to the menu
        if (!page->isAncestorOf(now)) continue;
        if (auto* b = qobject_cast<QPushButton*>(now); b && !reached.count(b))
            push_buttons.push_back(b);
        reached.insert(now);
    }
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
        if (!b->isEnabled()) continue;
        // Tab enters a group of options at its chosen one; the arrows move within.
        auto* radio = qobject_cast<QRadioButton*>(b);
        if (radio && !radio->isChecked()) continue;
        EXPECT_TRUE(reached.count(b))
            << option << ": Tab never reaches " << b->objectName().toStdString();
    }
    EXPECT_FALSE(reached.empty());
    // Each push button, with the focus on it, is pressed by Space and by Enter.
    for (QPushButton* b : push_buttons) {
        for (Qt::Key k : {Qt::Key_Space, Qt::Key_Return}) {
            choose(option);
            b->setFocus(Qt::TabFocusReason);
            QSignalSpy pressed(b, &QAbstractButton::clicked);
            QTest::keyClick(b, k);
            settle();
            EXPECT_EQ(pressed.count(), 1) << b->objectName().toStdString() << " key " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, KeyboardWalk,
                         ::testing::Values("opt_ops", "Opt_AutoBan", "Opt_proxy", "Opt_tovi2",
                                           "Opt_chat_Settings", "Opt_chat", "opt_history",
                                           "opt_guard", "opt_helpabout"));

// The focus chain of the pages whose order is not checked elsewhere: reading
// order. Of the two lists in one place, Tab stops at the one shown.
TEST_F(KeyboardWalk, tab_follows_the_reading_order_of_each_page) {
    const std::pair<const char*, std::vector<std::string>> pages[] = {
        {"frm_chat_settings",
         {"txt_chatname", "cmd_joinchat", "cmd_leavechat", "cmd_close_chat", "chk_full_join",
          "chk_signjoin", "chk_autoowner", "lst_chatsend", "cmd_chatsend_clear", "txt_banpause",
          "cmb_colours", "cmb_fonts"}},
        {"frm_chat",
         {"txt_room", "txt_msg", "cmd_send", "cmd_chat_window", "lst_users", "lst_ejected",
          "cmd_here_show", "cmd_ejected_show", "Chk_showchattext"}},
        {"frm_history",
         {"txt_history_filter", "txt_history_from", "txt_history_to", "cmd_history_search",
          "cmd_history_window", "lst_history", "txt_history_row", "txt_history_keep_days",
          "txt_history_limit", "cmd_history_latest", "cmd_history_clear", "cmd_history_export"}},
        {"frm_helpabout", {"txt_help", "cmd_help_window"}},
        {"frm_proxy",
         {"txt_server", "txt_Server_port", "txt_localhost", "txt_bind", "txt_bindport",
          "chk_packet"}},
    };
    for (const auto& [page, order] : pages) {
        EXPECT_EQ(test::tab_order(find<QWidget>(page)), order) << page;
    }
}

}  // namespace
}  // namespace tovi
