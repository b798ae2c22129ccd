#include "console/window_places.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>

namespace tovi {

namespace {

QString group_of(ViewKind kind) {
    switch (kind) {
        case ViewKind::history:
            return "history";
        case ViewKind::chat:
            return "chat";
        case ViewKind::help:
            return "help";
    }
    return "view";
}

// How much of a window's top edge must be on a screen for it to stay where it was.
constexpr int kGripWidth = 64;
constexpr int kGripHeight = 24;
// No window is restored smaller than this, whatever the file says.
constexpr int kLeastSide = 120;

}  // namespace

WindowPlaces::WindowPlaces(const QString& file) {
    if (!file.isEmpty()) settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

WindowPlaces::~WindowPlaces() { flush(); }

std::optional<WindowPlace> WindowPlaces::read(ViewKind kind) const {
    if (!settings_) return std::nullopt;
    settings_->beginGroup(group_of(kind));
    const auto number = [&](const char* key, bool& ok) {
        return settings_->value(key).toString().toInt(&ok);
    };
    bool ok[4] = {};
    const QRect normal(number("x", ok[0]), number("y", ok[1]), number("width", ok[2]),
                       number("height", ok[3]));
    WindowPlace place;
    place.open = settings_->value("open").toString() == "true";
    place.maximised = settings_->value("maximised").toString() == "true";
    for (const QString& width :
         settings_->value("columns").toString().split(',', Qt::SkipEmptyParts)) {
        bool is_number = false;
        const int w = width.trimmed().toInt(&is_number);
        place.columns.append(is_number && w > 0 && w < 100000 ? w : 0);
    }
    settings_->endGroup();
    const bool has_rect = std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) &&
                          normal.width() >= kLeastSide && normal.height() >= kLeastSide &&
                          normal.width() < 100000 && normal.height() < 100000;
    if (has_rect) place.normal = normal;
    if (!has_rect && !place.open && place.columns.isEmpty()) return std::nullopt;
    return place;
}

void WindowPlaces::write(ViewKind kind, const WindowPlace& place) {
    if (!settings_) return;
    settings_->beginGroup(group_of(kind));
    if (place.normal.isValid()) {
        settings_->setValue("x", place.normal.x());
        settings_->setValue("y", place.normal.y());
        settings_->setValue("width", place.normal.width());
        settings_->setValue("height", place.normal.height());
    }
    settings_->setValue("maximised", place.maximised ? "true" : "false");
    settings_->setValue("open", place.open ? "true" : "false");
    if (!place.columns.isEmpty()) {
        QStringList widths;
        for (int w : place.columns) widths.append(QString::number(w));
        settings_->setValue("columns", widths.join(','));
    }
    settings_->endGroup();
}

void WindowPlaces::flush() {
    if (settings_) settings_->sync();
}

QString window_places_file() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/Tovi/windows.ini";
}

QRect place_on_screens(const QRect& saved, const QList<QRect>& screens, const QRect& primary) {
    const QRect grip(saved.topLeft(), QSize(saved.width(), kGripHeight));
    for (const QRect& screen : screens) {
        const QRect seen = screen.intersected(grip);
        if (seen.width() >= std::min(kGripWidth, saved.width()) && seen.height() > 0) {
            return QRect(saved.topLeft(), saved.size().boundedTo(screen.size()));
        }
    }
    QRect centred(QPoint(), saved.size().boundedTo(primary.size()));
    centred.moveCenter(primary.center());
    return centred;
}

}  // namespace tovi
