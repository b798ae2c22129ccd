#include "qt_support/console_fixture.h"

#include "console/text.h"
#include "qt_support/loopback.h"

namespace tovi::test {

void ConsoleTest::SetUp() {
    Started started = start_on_a_free_port({}, [this](Frm_Main& m) { prepare(m); });
    main = std::move(started.main);
    dialogs = started.dialogs;
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get(), test::kSafetyNetMs));
}

void ConsoleTest::restart() {
    main->close();
    ASSERT_FALSE(main->isVisible()) << "the window did not close";
    main.reset();
    ConsoleTest::SetUp();
}

void ConsoleTest::click(const char* name) {
    auto* b = find<QAbstractButton>(name);
    // Near the left edge: a check box or option reacts only on its box and caption.
    if (b) QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

std::vector<std::string> ConsoleTest::rows(const char* name) {
    std::vector<std::string> out;
    auto* view = find<QListView>(name);
    if (!view) return out;
    for (int i = 0; i < view->model()->rowCount(); ++i) {
        out.push_back(bytes(view->model()->index(i, 0).data().toString()));
    }
    return out;
}

std::vector<std::string> ConsoleTest::queued() const {
    const auto& q = main->engine().chat().lines();
    return {q.begin(), q.end()};
}

}  // namespace tovi::test
