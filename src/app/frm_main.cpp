#include "app/frm_main.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>
#include <exception>

#include "console/autoban_page.h"
#include "console/chat_page.h"
#include "console/chat_settings_page.h"
#include "console/guard_page.h"
#include "console/help_page.h"
#include "console/history_page.h"
#include "console/ops_page.h"
#include "console/proxy_page.h"
#include "console/qt_dialogs.h"
#include "console/text.h"
#include "console/tovi2_page.h"

namespace tovi {

namespace {

struct MenuEntry {
    const char* option;
    const char* caption;
    const char* page;  // nullptr: the entry is shown greyed
};

constexpr MenuEntry kMenu[] = {
    {"opt_ops", "Ops", "frm_ops"},
    {"Opt_AutoBan", "AutoBan / Imm", "frm_autoban"},
    {"Opt_proxy", "Proxy Settings", "frm_proxy"},
    {"Opt_tovi2", "Tovi2 Settings", "frm_tovi2"},
    {"Opt_chat_Settings", "Chat Settings", "frm_chat_settings"},
    {"Opt_chat", "Chat", "frm_chat"},
    {"opt_history", "History", "frm_history"},
    {"opt_guard", "Room Guard", "frm_guard"},
    {"opt_ims", "IM Settings", nullptr},
    {"opt_clone", "Tovi Clone", nullptr},
    {"opt_remote", "Tovi Remote", nullptr},
    {"opt_helpabout", "About / Help", "frm_helpabout"},
};

}  // namespace

Page* Frm_Main::make_page(const QString& name) {
    if (name == "frm_ops") return new OpsPage(*this, pages_);
    if (name == "frm_autoban") return new AutoBanPage(*this, pages_);
    if (name == "frm_proxy") return new ProxyPage(*this, pages_);
    if (name == "frm_tovi2") return new Tovi2Page(*this, pages_);
    if (name == "frm_chat_settings") return new ChatSettingsPage(*this, pages_);
    if (name == "frm_history") return new HistoryPage(*this, pages_);
    if (name == "frm_guard") return new GuardPage(*this, pages_);
    if (name == "frm_helpabout") return new HelpPage(*this, pages_);
    return new ChatPage(*this, pages_);
}

QIcon program_icon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/tovi-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

Frm_Main::Frm_Main(std::unique_ptr<Dialogs> dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(std::move(dialogs)) {
    if (!dialogs_) {
        dialogs_ = std::make_unique<QtDialogs>(this, [this](const std::function<void()>& answer) {
            if (!closing_) run(answer);
        });
    }
    link_ = std::make_unique<QtLink>(static_cast<QtLink::Sink&>(*this));
    timers_ = std::make_unique<QtTimers>([this](TimerId id) { on_tick(id); });
    engine_ = std::make_unique<Engine>(*link_, *timers_, *dialogs_, files_, clock_);
    build_window();
    views_ = std::make_unique<ViewWindows>(
        [this](ViewKind kind, QWidget* parent) -> Page* { return make_view(kind, parent); },
        program_icon());
}

Page* Frm_Main::make_view(ViewKind kind, QWidget* parent) {
    switch (kind) {
        case ViewKind::history:
            return new HistoryPage(*this, parent, ViewPlace::window);
        case ViewKind::help:
            return new HelpPage(*this, parent, ViewPlace::window);
        case ViewKind::chat:
            break;
    }
    ChatPage* chat = findChild<ChatPage*>();
    return new ChatRoomView(*this, chat->people(), parent);
}

Frm_Main::~Frm_Main() {
    // A box still open goes with the window, unanswered: the core goes first.
    closing_ = true;
    views_.reset();
    dialogs_.reset();
}

void Frm_Main::build_window() {
    setObjectName("Frm_Main");
    setWindowTitle("Tovi 2.0B");
    setWindowIcon(program_icon());
    // The classic small dialog font keeps every page within the fixed window.
    QFont small = font();
    small.setPointSizeF(8.25);
    setFont(small);
    // A fixed-size window: no maximise button, no resizing.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(6);
    row->setSizeConstraint(QLayout::SetFixedSize);

    auto* menu_frame = new QFrame(this);
    menu_frame->setObjectName("Frame2");
    menu_frame->setFrameShape(QFrame::StyledPanel);
    auto* menu_column = new QVBoxLayout(menu_frame);
    menu_column->setContentsMargins(6, 4, 6, 4);
    menu_column->setSpacing(1);
    auto* title = new QLabel("Tovi2 Menu", menu_frame);
    title->setObjectName("Label1");
    title->setAlignment(Qt::AlignCenter);
    QFont title_font = title->font();
    title_font.setBold(true);
    title_font.setPointSizeF(9.75);
    title->setFont(title_font);
    menu_column->addWidget(title);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName("pages");
    menu_ = new QButtonGroup(this);
    menu_->setExclusive(true);
    for (const MenuEntry& entry : kMenu) {
        auto* option = new QRadioButton(entry.caption, menu_frame);
        option->setObjectName(entry.option);
        menu_column->addWidget(option);
        menu_->addButton(option);
        if (!entry.page) {
            option->setEnabled(false);
            continue;
        }
        Page* page = make_page(entry.page);
        page->setFrameShape(QFrame::StyledPanel);
        pages_->addWidget(page);
        page_list_.push_back(page);
        page_options_.push_back(option);
        connect(option, &QRadioButton::toggled, this, [this, page](bool chosen) {
            if (chosen) pages_->setCurrentWidget(page);
        });
    }
    menu_column->addStretch(1);
    row->addWidget(menu_frame);
    row->addWidget(pages_);
    pages_->setFixedSize(400, 230);
}

void Frm_Main::start() {
    QStringList families = QFontDatabase::families();
    std::vector<std::string> fonts;
    fonts.reserve(static_cast<std::size_t>(families.size()));
    for (const QString& f : families) fonts.push_back(bytes(f));
    run([this, fonts = std::move(fonts),
         folder = settings_folder(QCoreApplication::applicationDirPath(), folder_choice_)
                      .toStdString()]() mutable {
        if (history_store_) engine_->set_history_store(history_store_.get());
        engine_->start(std::move(fonts), std::move(folder));
    });
    choose_page("opt_ops");
    views_->reopen();
}

void Frm_Main::post_event(std::function<void()> action) {
    QMetaObject::invokeMethod(
        this,
        [this, action = std::move(action)] {
            if (!closing_) run(action);
        },
        Qt::QueuedConnection);
}

void Frm_Main::closeEvent(QCloseEvent* event) {
    if (!close_allowed_) {
        // The core answers at once when nothing has changed; otherwise it asks, and
        // the answer closes the window later, as an event of its own.
        in_close_event_ = true;
        run([this] {
            engine_->panels().settings.before_close([this] {
                close_allowed_ = true;
                if (!in_close_event_)
                    QMetaObject::invokeMethod(
                        this, [this] { close(); }, Qt::QueuedConnection);
            });
        });
        in_close_event_ = false;
    }
    if (close_allowed_) {
        views_->close_all();
        event->accept();
    } else {
        event->ignore();
    }
}

void Frm_Main::choose_page(const QString& option_name) {
    if (auto* option = findChild<QRadioButton*>(option_name); option && option->isEnabled()) {
        option->setChecked(true);
    }
}

Page* Frm_Main::shown_page() { return dynamic_cast<Page*>(pages_->currentWidget()); }

void Frm_Main::show_page(Page* page) {
    for (std::size_t i = 0; i < page_list_.size(); ++i) {
        if (page_list_[i] == page) page_options_[i]->setChecked(true);
    }
}

void Frm_Main::run(const std::function<void()>& action) {
    if (busy_) {
        pending_.push_back(action);
        return;
    }
    busy_ = true;
    auto guarded = [](const std::function<void()>& f) {
        // Nothing may end the program from inside an event handler.
        try {
            f();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tovi: event failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "tovi: event failed\n");
        }
    };
    guarded(action);
    for (;;) {
        while (!pending_.empty()) {
            const std::function<void()> next = std::move(pending_.front());
            pending_.pop_front();
            guarded(next);
        }
        // An event may have made a side readable again that the relay had held
        // back (the upstream came up, the client named the framing).
        const auto resumable = resumable_side();
        if (!resumable) break;
        guarded([this, side = *resumable] { read_side(side, link_->generation(side)); });
    }
    busy_ = false;
    refresh();
    if (!closing_) engine_->pump_boxes();
}

void Frm_Main::on_tick(TimerId id) {
    // A tick that falls due while another event runs waits, and several of the same
    // timer fold into one, as ticks of a busy window's timer do.
    const auto i = static_cast<std::size_t>(id);
    if (tick_pending_[i]) return;
    tick_pending_[i] = true;
    run([this, id, i] {
        tick_pending_[i] = false;
        engine_->tick(id);
        timers_->handled(id);
    });
}

void Frm_Main::refresh() {
    const QString caption = qs(engine_->caption());
    if (windowTitle() != caption) setWindowTitle(caption);
    for (Page* page : page_list_) page->refresh_if_shown();
    if (views_) views_->refresh();
}

void Frm_Main::link_connection_request() {
    run([this] { engine_->on_connection_request(); });
}

void Frm_Main::link_connected(unsigned generation) {
    run([this, generation] {
        if (generation == link_->generation(Side::Server)) engine_->on_connected();
    });
}

void Frm_Main::link_data(Side side, unsigned generation) {
    run([this, side, generation] { read_side(side, generation); });
}

void Frm_Main::read_side(Side side, unsigned generation) {
    // What waits is handed on in pieces of one buffer: no read allocates, and a
    // burst of any size is converted and cut while it is still in the cache.
    // A piece that ends the connection (or replaces it) ends the reading.
    // What the relay does not want now waits in this side's socket.
    bool& unread = left_unread_[side_index(side)];
    unread = false;
    while (generation == link_->generation(side)) {
        if (!engine_->wants_read(side)) {
            unread = true;
            return;
        }
        const qint64 n =
            link_->read(side, read_buffer_.data(), static_cast<qint64>(read_buffer_.size()));
        if (n <= 0) return;
        engine_->on_data(side, std::string_view(read_buffer_.data(), static_cast<std::size_t>(n)));
    }
}

std::optional<Side> Frm_Main::resumable_side() {
    for (Side side : {Side::Client, Side::Server}) {
        if (left_unread_[side_index(side)] && engine_->wants_read(side)) return side;
    }
    return std::nullopt;
}

void Frm_Main::link_drained(Side side, unsigned generation) {
    const Side reader = other(side);
    if (!left_unread_[side_index(reader)] || generation != link_->generation(side)) return;
    run([this, side, reader] {
        engine_->on_drained(side);
        read_side(reader, link_->generation(reader));
    });
}

void Frm_Main::link_closed(Side side, unsigned generation) {
    run([this, side, generation] {
        if (generation == link_->generation(side)) engine_->on_closed(side);
    });
}

void Frm_Main::link_error(Side side, unsigned generation, const QString& description) {
    run([this, side, generation, text = bytes(description)] {
        if (generation == link_->generation(side)) engine_->on_error(side, text);
    });
}

}  // namespace tovi
