#pragma once

#include <QFrame>
#include <functional>

namespace tovi {

class Engine;
struct Panels;
class Page;

// The views that may also be shown in a window of their own, beside the main
// window: resizable and maximisable, where the main window is fixed.
enum class ViewKind { history, chat, help };
// Where a view is shown: on its page of the main window, or in its own window.
enum class ViewPlace { page, window };

// What a page of the window needs from its owner: the core to read, the panels to
// act through, and a way to run a core call as one event (serialised with socket events and timer
// ticks, and followed by a refresh of everything shown).
class Console {
public:
    virtual ~Console() = default;
    virtual const Engine& engine() = 0;
    virtual Panels& panels() = 0;
    virtual void run(const std::function<void()>& action) = 0;
    // The page on screen, and showing another as choosing it in the menu does.
    virtual Page* shown_page() = 0;
    virtual void show_page(Page* page) = 0;
    // Shows the view in its own window (raised, if it is open already).
    virtual void open_window(ViewKind kind) = 0;
};

// One page of the window. Its widgets show the core's state and hold none of
// their own that the rules read. A page lays its controls out, then wires them
// (console/wiring.h) in one place. Only the page on screen is kept up to date after
// each event; a page is brought up to date as it is shown.
class Page : public QFrame {
public:
    Page(Console& console, const char* object_name, QWidget* parent = nullptr);
    // Brings every widget of the page in line with the core.
    virtual void refresh() = 0;
    void refresh_if_shown() {
        if (isVisible()) refresh();
    }

protected:
    void showEvent(QShowEvent* event) override;
    Console& console() const { return console_; }

private:
    Console& console_;
};

}  // namespace tovi
