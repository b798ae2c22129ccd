#pragma once

#include <QButtonGroup>
#include <QIcon>
#include <QRadioButton>
#include <QStackedWidget>
#include <QWidget>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/qt_link.h"
#include "app/qt_timers.h"
#include "app/settings_folder.h"
#include "app/system/system_clock.h"
#include "app/system/system_files.h"
#include "console/console.h"
#include "console/view_windows.h"
#include "engine/engine.h"

namespace tovi {

// The program's icon, as the desktop entry and the Windows resources show it.
QIcon program_icon();

// The one owner for the life of the program: the core, its sockets, timers and
// dialogs, and the window that shows and edits it all.
//
// Every event (a socket's, a timer's, the operator's, a box's answer) runs
// through run(): one at a time, each to its end. Nothing in an event waits for
// the operator: once an event has ended and the window is up to date, the core's
// broker is pumped, which opens a box it was asked for; the box's answer comes
// back through run() as an event of its own.
class Frm_Main : public QWidget, public Console, private QtLink::Sink {
    Q_OBJECT
public:
    // Tests hand in scripted dialogs; the program uses the standard ones, whose
    // answers come back as events of the window.
    explicit Frm_Main(std::unique_ptr<Dialogs> dialogs = nullptr, QWidget* parent = nullptr);
    ~Frm_Main() override;

    // Where the moderation history is kept beyond the program; before start().
    // Without one it is kept in memory only.
    void set_history_store(std::unique_ptr<HistoryStore> store) {
        history_store_ = std::move(store);
    }
    // Runs the action later as an event of its own; safe to call from any thread.
    // Work done beside the window (the history's file) answers through it, and an
    // answer that comes once the window is closing is dropped.
    void post_event(std::function<void()> action);

    // The window's load: the core's start-up (the saved history shown again),
    // then the "Ops" page.
    void start();

    // The owner reaches every part; the pages see it const, and act through the panels.
    Engine& engine() override { return *engine_; }
    Panels& panels() override { return engine_->panels(); }
    void run(const std::function<void()>& action) override;
    Page* shown_page() override;
    void show_page(Page* page) override;
    void open_window(ViewKind kind) override { views_->open(kind); }
    QtLink& link() { return *link_; }

    // Where the view windows' sizes and places are kept between runs (an INI
    // file in the user's config folder); before start(), which opens again those
    // that were open at the last close. Without one nothing is kept.
    void keep_window_places_in(const QString& file) { views_->keep_places_in(file); }
    // A view's own window; none until it was first opened.
    ViewWindow* view_window(ViewKind kind) const { return views_->window(kind); }

    // How start() decides where the file dialogs open; tests hand in their own
    // answers before the start.
    void set_folder_choice(SettingsFolderChoice choice) { folder_choice_ = std::move(choice); }
    // The wall clock the core reads from now on instead of the system's (none:
    // the system's again).
    void set_clock(std::unique_ptr<Clock> clock) { clock_.choose(std::move(clock)); }

    // Shows the page of a menu entry, as a click on it does.
    void choose_page(const QString& option_name);

protected:
    // Closing with settings changed since the last save or load asks first; the
    // close waits for the answer, which closes the window or leaves it open.
    void closeEvent(QCloseEvent* event) override;

private:
    void build_window();
    Page* make_page(const QString& name);
    // A view for a window of its own.
    Page* make_view(ViewKind kind, QWidget* parent);
    void refresh();
    void on_tick(TimerId id);

    void link_connection_request() override;
    void link_connected(unsigned generation) override;
    void link_data(Side side, unsigned generation) override;
    void link_closed(Side side, unsigned generation) override;
    void link_error(Side side, unsigned generation, const QString& description) override;
    void link_drained(Side side, unsigned generation) override;
    // Hands what waits on a side's connection to the core (see link_data).
    void read_side(Side side, unsigned generation);
    // A side left unread that may be read again now.
    std::optional<Side> resumable_side();

    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<QtLink> link_;
    std::unique_ptr<QtTimers> timers_;
    // The clock the core reads: the system's, unless one was handed in.
    class ChosenClock : public Clock {
    public:
        std::string now() override { return chosen_ ? chosen_->now() : system_.now(); }
        void choose(std::unique_ptr<Clock> clock) { chosen_ = std::move(clock); }

    private:
        SystemClock system_;
        std::unique_ptr<Clock> chosen_;
    };

    SystemFiles files_;
    ChosenClock clock_;
    std::unique_ptr<HistoryStore> history_store_;  // outlives the engine that writes to it
    std::unique_ptr<Engine> engine_;
    SettingsFolderChoice folder_choice_ = real_folder_choice();

    // Socket data is read through this buffer (see link_data).
    std::vector<char> read_buffer_ = std::vector<char>(64 * 1024);
    // A side left unread while the other side's backlog is full or the relay holds
    // all it will of the side's bytes, by Side: read again once the relay wants it.
    std::array<bool, 2> left_unread_{};

    bool busy_ = false;
    std::deque<std::function<void()>> pending_;
    // The window is being torn down: no box opens, no answer comes.
    bool closing_ = false;
    // The core has let the window close; inside closeEvent, or after it.
    bool close_allowed_ = false;
    bool in_close_event_ = false;
    std::array<bool, kTimerCount> tick_pending_{};

    QButtonGroup* menu_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::vector<Page*> page_list_;
    std::vector<QRadioButton*> page_options_;  // the menu entry of each page
    // Declared last, so gone first: their views read the engine and the pages' models.
    std::unique_ptr<ViewWindows> views_;
};

}  // namespace tovi
