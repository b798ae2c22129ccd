#include <gtest/gtest.h>

#include <QTest>

#include "app/frm_main.h"
#include "qt_support/loopback.h"

namespace tovi {
namespace {

// The window comes up listening, showing its first page. How fast it does is
// measured in the benchmarks (scripts/bench.sh).
TEST(Startup, the_window_opens_listening_on_its_first_page) {
    test::Started started = test::start_on_a_free_port();
    Frm_Main& window = *started.main;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, test::kSafetyNetMs));
    EXPECT_TRUE(window.link().is_listening());
    EXPECT_TRUE(started.dialogs->boxes().empty());
    EXPECT_TRUE(window.findChild<QWidget*>("frm_ops")->isVisible());
}

}  // namespace
}  // namespace tovi
