#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>

#include "console/console.h"

class QSettings;

namespace tovi {

// Where a view's window was and how, as the operator left it.
struct WindowPlace {
    QRect normal;  // its frame's inside, when neither maximised nor minimised
    bool maximised = false;
    bool open = false;   // open when the program last closed
    QList<int> columns;  // the widths of a table's columns, left to right
};

// The windows' places, kept between runs in an INI file in the user's config
// folder: one group a window, plain numbers a person can read and edit. Without a
// file nothing is kept. A file that is missing, damaged or of another program
// reads as no place at all; what it holds of no use (a width of zero, a word for
// a number) is ignored.
class WindowPlaces {
public:
    explicit WindowPlaces(const QString& file);
    ~WindowPlaces();
    WindowPlaces(const WindowPlaces&) = delete;
    WindowPlaces& operator=(const WindowPlaces&) = delete;

    std::optional<WindowPlace> read(ViewKind kind) const;
    void write(ViewKind kind, const WindowPlace& place);
    // Onto the disk now, not only soon.
    void flush();

private:
    std::unique_ptr<QSettings> settings_;
};

// The file of the windows' places in the user's config folder
// (~/.config/Tovi/windows.ini, %LOCALAPPDATA%\Tovi\windows.ini on Windows).
QString window_places_file();

// Where a window saved at `saved` opens on the screens there are now (their
// available areas, the primary's among them): where it was while enough of its
// top edge is on a screen to be grabbed and moved, else at the centre of the
// primary screen; never larger than the screen it opens on.
QRect place_on_screens(const QRect& saved, const QList<QRect>& screens, const QRect& primary);

}  // namespace tovi
