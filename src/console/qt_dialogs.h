#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>

#include "ports/ports.h"

namespace tovi {

// The standard boxes, modal to one window only and never waited for: each
// is opened with QDialog::open() and answers through its finished() signal, so
// the event loop goes on running the sockets and the timers behind it. A box
// stands over the main window, or over a view's own window when that is the one
// in use (its Export, its Clear). Closing
// a box's window answers it as Cancel (No). On Windows the file dialogs are the
// system's own, which Qt runs beside the event loop when opened this way.
//
// Which box is shown is the core's to say, one at a time; the box itself is a
// child of the window it stands over, which is all that is kept of it here.
class QtDialogs : public Dialogs {
public:
    // How an answer reaches the core: as an event of the window (none: at once).
    using Delivery = std::function<void(const std::function<void()>&)>;
    explicit QtDialogs(QWidget* parent, Delivery deliver = {})
        : parent_(parent), deliver_(std::move(deliver)) {}
    // A box still open goes unanswered.
    ~QtDialogs() override;

    void open(const Question& question, ReplyFn reply) override;
    void retext(const std::string& text) override;

private:
    // The box open now, among the program's windows.
    QDialog* shown() const;
    // The window a box opened now stands over.
    QWidget* owner() const;

    QWidget* parent_;
    Delivery deliver_;
};

// "Name (pattern)|pattern|Name|pattern" as a Qt file dialog filter list.
QString qt_filter(const std::string& filter);

}  // namespace tovi
