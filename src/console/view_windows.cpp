#include "console/view_windows.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "console/history_page.h"

namespace tovi {

namespace {

std::size_t slot(ViewKind kind) { return static_cast<std::size_t>(kind); }

const char* object_name(ViewKind kind) {
    switch (kind) {
        case ViewKind::history:
            return "win_history";
        case ViewKind::chat:
            return "win_chat";
        case ViewKind::help:
            return "win_help";
    }
    return "win_view";
}

}  // namespace

ViewWindow::ViewWindow(ViewKind kind, Page* view, const QIcon& icon)
    : QWidget(nullptr, Qt::Window), kind_(kind), view_(view) {
    setObjectName(object_name(kind));
    setWindowTitle(title(kind));
    setWindowIcon(icon);
    // The program ends with its main window, whatever view windows are open.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    view->setParent(this);
    view->setFrameShape(QFrame::NoFrame);
    column->addWidget(view);
}

QString ViewWindow::title(ViewKind kind) {
    switch (kind) {
        case ViewKind::history:
            return QStringLiteral("Tovi \u2014 History");
        case ViewKind::chat:
            return QStringLiteral("Tovi \u2014 Chat");
        case ViewKind::help:
            return QStringLiteral("Tovi \u2014 Help");
    }
    return QStringLiteral("Tovi");
}

QSize ViewWindow::first_size(ViewKind kind) {
    // Twice the page or so: room to read at once, and a third of a large screen.
    switch (kind) {
        case ViewKind::history:
            return {720, 400};
        case ViewKind::chat:
            return {600, 320};
        case ViewKind::help:
            return {560, 320};
    }
    return {560, 320};
}

void ViewWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (isVisible()) emit place_changed();
}

void ViewWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible()) emit place_changed();
}

void ViewWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isVisible()) emit place_changed();
}

void ViewWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed_by_user();
}

ViewWindows::ViewWindows(MakeView make_view, QIcon icon)
    : make_view_(std::move(make_view)),
      icon_(std::move(icon)),
      places_(std::make_unique<WindowPlaces>(QString())) {}

ViewWindows::~ViewWindows() = default;

void ViewWindows::keep_places_in(const QString& file) {
    places_ = std::make_unique<WindowPlaces>(file);
}

ViewWindow* ViewWindows::window(ViewKind kind) const { return windows_[slot(kind)].get(); }

ViewWindow* ViewWindows::make(ViewKind kind) {
    auto window = std::make_unique<ViewWindow>(kind, make_view_(kind, nullptr), icon_);
    ViewWindow* w = window.get();
    QObject::connect(w, &ViewWindow::place_changed, w, [this, w] {
        if (!closing_) remember(w, true);
    });
    QObject::connect(w, &ViewWindow::closed_by_user, w, [this, w] {
        if (!closing_) remember(w, false);
    });
    if (auto* history = qobject_cast<HistoryPage*>(w->view())) {
        QObject::connect(history, &HistoryPage::columns_resized, w, [this, w] {
            if (!closing_ && w->isVisible()) remember(w, true);
        });
    }
    windows_[slot(kind)] = std::move(window);
    return w;
}

void ViewWindows::open(ViewKind kind) {
    ViewWindow* w = window(kind);
    if (!w) w = make(kind);
    if (!w->isVisible()) {
        const std::optional<WindowPlace> saved = places_->read(kind);
        if (saved && saved->normal.isValid()) {
            QList<QRect> screens;
            for (QScreen* screen : QGuiApplication::screens())
                screens.append(screen->availableGeometry());
            const QScreen* primary = QGuiApplication::primaryScreen();
            w->setGeometry(place_on_screens(saved->normal, screens,
                                            primary ? primary->availableGeometry() : QRect()));
        } else if (!w->testAttribute(Qt::WA_Resized)) {
            w->resize(ViewWindow::first_size(kind));
        }
        if (auto* history = qobject_cast<HistoryPage*>(w->view()); history && saved) {
            history->set_column_widths(saved->columns);
        }
        if (saved && saved->maximised) {
            w->showMaximized();
        } else {
            w->showNormal();
        }
        remember(w, true);
    }
    if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->raise();
    w->activateWindow();
}

void ViewWindows::refresh() {
    for (const auto& w : windows_) {
        if (w) w->view()->refresh_if_shown();
    }
}

void ViewWindows::reopen() {
    for (ViewKind kind : {ViewKind::history, ViewKind::chat, ViewKind::help}) {
        const std::optional<WindowPlace> saved = places_->read(kind);
        if (saved && saved->open) open(kind);
    }
}

void ViewWindows::close_all() {
    closing_ = true;
    for (const auto& w : windows_) {
        if (!w || !w->isVisible()) continue;
        remember(w.get(), true);
        w->close();
    }
    places_->flush();
    closing_ = false;
}

void ViewWindows::remember(ViewWindow* w, bool open) {
    WindowPlace place;
    if (w->isMinimized()) {
        // Minimised, a window has no place of its own to keep: the last one stays.
        if (const std::optional<WindowPlace> saved = places_->read(w->kind())) {
            place.normal = saved->normal;
            place.maximised = saved->maximised;
        }
    } else {
        place.normal = w->normalGeometry();
        place.maximised = w->isMaximized();
    }
    place.open = open;
    if (auto* history = qobject_cast<HistoryPage*>(w->view()))
        place.columns = history->column_widths();
    places_->write(w->kind(), place);
}

}  // namespace tovi
