/*
 * Drives the console window's menu and checks which page comes up. visible_pages asks for each
 * name in kPages and returns those now on screen, in the order of that array, so a correct switch
 * gives a list with one entry. The other tests look at the greyed entries, the fixed size and
 * title, the order of the menu and the window icon.
 */
#include <gtest/gtest.h>

#include <QRadioButton>

#include "qt_support/console_fixture.h"
#include "support/version_texts.h"

namespace tovi {
namespace {

class Navigation : public test::ConsoleTest {};

const char* const kPages[] = {"frm_ops",     "frm_autoban", "frm_proxy",    "frm_tovi2",
                              "frm_chat_settings", "frm_chat",    "frm_history", "frm_guard",
                              "frm_helpabout"};

std::vector<std::string> visible_pages(QWidget& window) {
    std::vector<std::string> shown;
    for (const char* name : kPages) {
        // A name that finds no widget is skipped just like a hidden page, so a renamed page shows
        // up as a missing entry in the comparison, not as a crash.
        auto* page = window.findChild<QWidget*>(name);
        if (page && page->isVisible()) shown.push_back(name);
    }
    return shown;
}

TEST_F(Navigation, each_menu_entry_shows_exactly_its_page) {
    EXPECT_EQ(visible_pages(*main), std::vector<std::string>{"frm_ops"});
    EXPECT_TRUE(find<QRadioButton>("opt_ops")->isChecked());
    const std::pair<const char*, const char*> entries[] = {
        {"Opt_AutoBan", "frm_autoban"},     {"Opt_proxy", "frm_proxy"},
        {"Opt_tovi2", "frm_tovi2"},         {"Opt_chat_Settings", "frm_chat_settings"},
        {"Opt_chat", "frm_chat"},           {"opt_history", "frm_history"},
        {"opt_guard", "frm_guard"},         {"opt_helpabout", "frm_helpabout"},
        {"opt_ops", "frm_ops"}};
    // opt_ops comes last because its page is up at the start; by then another page is showing, so
    // the click has to bring frm_ops back.
    for (const auto& [option, page] : entries) {
        click(option);
        EXPECT_EQ(visible_pages(*main), std::vector<std::string>{page}) << option;
        EXPECT_TRUE(find<QRadioButton>(option)->isChecked());
    }
}

TEST_F(Navigation, the_three_entries_without_a_page_are_greyed_and_cannot_be_chosen) {
    for (const char* option : {"opt_ims", "opt_clone", "opt_remote"}) {
        auto* entry = find<QRadioButton>(option);
        EXPECT_FALSE(entry->isEnabled()) << option;
        click(option);
        EXPECT_FALSE(entry->isChecked());
    }
    EXPECT_EQ(visible_pages(*main), std::vector<std::string>{"frm_ops"});
}

TEST_F(Navigation, the_window_is_fixed_in_size_and_named_after_the_build) {
    EXPECT_EQ(main->windowTitle(), QString::fromStdString(test::caption_text()));
    // Equal minimum and maximum sizes leave the window no room to be resized.
    EXPECT_EQ(main->minimumSize(), main->maximumSize());
    EXPECT_FALSE(main->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(Navigation, history_and_the_room_guard_stand_below_chat_and_help_last) {
    std::vector<std::string> order;
    // findChildren follows the object tree, not the coordinates on screen, so the order compared
    // here is that of the buttons inside Frame2.
    for (QRadioButton* b : main->findChild<QWidget*>("Frame2")->findChildren<QRadioButton*>())
        order.push_back(b->objectName().toStdString());
    EXPECT_EQ(order,
              (std::vector<std::string>{"opt_ops", "Opt_AutoBan", "Opt_proxy", "Opt_tovi2",
                                        "Opt_chat_Settings", "Opt_chat", "opt_history", "opt_guard",
                                        "opt_ims", "opt_clone", "opt_remote", "opt_helpabout"}));
    EXPECT_EQ(find<QRadioButton>("opt_history")->text(), "History");
    EXPECT_EQ(find<QRadioButton>("opt_guard")->text(), "Room Guard");
    EXPECT_TRUE(find<QRadioButton>("opt_guard")->isEnabled());
}

// The window shows the icon the desktop entry and the installer use, in each size drawn.
TEST_F(Navigation, the_window_has_the_programs_icon) {
    const QIcon icon = main->windowIcon();
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    }
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}

}  // namespace
}  // namespace tovi
