/*
 * Keeps the full text apart from the text on screen, and cuts it anew to the present width
 * whenever either the text or the size changes.
 */
#include "console/elided_label.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include "console/text.h"

namespace tovi {

ElidedLabel::ElidedLabel(const QString& text, const char* object_name, QWidget* parent)
    : QLabel(parent), full_(text) {
    setObjectName(object_name);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fit();
}

void ElidedLabel::show_text(const std::string& value) {
    const QString text = qs(value);
    if (text == full_) return;
    full_ = text;
    fit();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void ElidedLabel::fit() {
    const int room = contentsRect().width();
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, room);
    // Set only on a change: setText() asks for a new layout, which could bring another resize and
    // another fit().
    if (text() != shown) setText(shown);
    const QString tip = shown == full_ ? QString() : full_;
    if (toolTip() != tip) setToolTip(tip);
    if (accessibleName() != full_) setAccessibleName(full_);
}

}  // namespace tovi
