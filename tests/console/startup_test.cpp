#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "app/frm_main.h"
#include "qt_support/loopback.h"

namespace tovi {
namespace {

// The window is up, listening and showing its first page well within a second.
TEST(Startup, the_window_opens_in_under_a_second) {
    QElapsedTimer clock;
    clock.start();
    Frm_Main window(std::make_unique<test::FakeDialogs>());
    window.engine().relay.txt_bindport = std::to_string(test::free_port());
    window.start();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto elapsed = clock.elapsed();
    std::printf("window open in %lld ms\n", static_cast<long long>(elapsed));
    EXPECT_LT(elapsed, 1000);
    EXPECT_TRUE(window.link().is_listening());
}

}  // namespace
}  // namespace tovi
