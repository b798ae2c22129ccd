#include "qt_support/waiting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace tovi::test {

::testing::AssertionResult wait_until(const char* event, const std::function<bool()>& condition,
                                      int timeout_ms) {
    // Whatever the condition reads changes in an event of this thread: it is looked
    // at again after each, and the wait sleeps only until the next one comes (the
    // timer ends it at the deadline), so the program's own timers keep their time.
    const QDeadlineTimer deadline(timeout_ms);
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(timeout_ms);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return ::testing::AssertionFailure()
                   << "never came within the " << timeout_ms / 1000 << " s safety net: " << event;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace tovi::test
