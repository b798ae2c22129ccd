#pragma once

#include <QWidget>

#include "ports/ports.h"

namespace tovi {

// The standard dialogs, modal to the main window.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}

    Answer message_box(const std::string& text, const std::string& title, Icon icon,
                       Buttons buttons) override;
    std::string input_box(const std::string& prompt, const std::string& title) override;
    std::optional<std::string> open_file(const FileDialogRequest& request) override;
    std::optional<std::string> save_file(const FileDialogRequest& request) override;

private:
    QWidget* parent_;
};

// "Name (pattern)|pattern|Name|pattern" as a Qt file dialog filter list.
QString qt_filter(const std::string& filter);

}  // namespace tovi
