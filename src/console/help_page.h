#pragma once

#include <QTextBrowser>
#include <string>

#include "console/console.h"

namespace tovi {

class Engine;

// The help as HTML: the program's name and version, the addresses the AOL
// client is pointed at, every command from the engine's own table, and where the
// settings files are.
QString help_html(const Engine& engine);

// "About / Help": the help, read-only, brought up to date with the proxy fields;
// on its page or in a window of its own.
class HelpPage : public Page {
    Q_OBJECT
public:
    explicit HelpPage(Console& console, QWidget* parent = nullptr,
                      ViewPlace place = ViewPlace::page);
    void refresh() override;

private:
    QTextBrowser* txt_help_;
    std::string shown_;  // the core's values the help was last made from
};

}  // namespace tovi
