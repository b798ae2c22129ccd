#pragma once

#include <QIcon>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "console/console.h"
#include "console/window_places.h"

namespace tovi {

// A view in a window of its own: a normal desktop window, resizable and
// maximisable, titled by what it shows ("Tovi — History"). Its contents are a
// view of the core's data as the page's is, brought up to date after each event
// while the window is open.
class ViewWindow : public QWidget {
    Q_OBJECT
public:
    ViewWindow(ViewKind kind, Page* view, const QIcon& icon);

    ViewKind kind() const { return kind_; }
    Page* view() const { return view_; }

    // Its size when it has no place of its own yet.
    static QSize first_size(ViewKind kind);
    static QString title(ViewKind kind);

signals:
    // Moved, resized, maximised or given back its size, or closed.
    void place_changed();
    void closed_by_user();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ViewKind kind_;
    Page* view_;
};

// The view windows of the program: at most one of each kind, opened on the
// operator's click, raised when open already, and placed as the operator left
// them (kept in WindowPlaces). The main window closes them as it closes, and the
// next start opens again those that were open.
class ViewWindows {
public:
    using MakeView = std::function<Page*(ViewKind kind, QWidget* parent)>;
    ViewWindows(MakeView make_view, QIcon icon);
    ~ViewWindows();
    ViewWindows(const ViewWindows&) = delete;
    ViewWindows& operator=(const ViewWindows&) = delete;

    // Where the places are kept; none keeps nothing. Before any window opens.
    void keep_places_in(const QString& file);

    void open(ViewKind kind);
    // The window of that kind, open or closed since; none until first opened.
    ViewWindow* window(ViewKind kind) const;
    // Brings the open windows' views up to date.
    void refresh();
    // Opens those that were open when the program last closed.
    void reopen();
    // The main window closes: each open window is remembered as open, then closed.
    void close_all();

private:
    ViewWindow* make(ViewKind kind);
    void remember(ViewWindow* window, bool open);

    MakeView make_view_;
    QIcon icon_;
    std::unique_ptr<WindowPlaces> places_;
    std::array<std::unique_ptr<ViewWindow>, 3> windows_;
    bool closing_ = false;
};

}  // namespace tovi
