#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "ports/ports.h"

namespace tovi {

// The standard boxes, modal to one window only and never waited for: each
// is opened with QDialog::open() and answers through its finished() signal, so
// the event loop goes on running the sockets and the timers behind it. A box
// stands over the main window, or over a view's own window when that is the one
// in use (its Export, its Clear). Closing
// a box's window answers it as Cancel (No). On Windows the file dialogs are the
// system's own, which Qt runs beside the event loop when opened this way.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}
    // A box still open goes unanswered.
    ~QtDialogs() override;

    void open(const Question& question, ReplyFn reply) override;
    void retext(const std::string& text) override;

private:
    // The window a box opened now stands over.
    QWidget* owner() const;

    QWidget* parent_;
    QPointer<QDialog> shown_;
    QMetaObject::Connection answer_;  // the shown box's answer
};

// "Name (pattern)|pattern|Name|pattern" as a Qt file dialog filter list.
QString qt_filter(const std::string& filter);

}  // namespace tovi
