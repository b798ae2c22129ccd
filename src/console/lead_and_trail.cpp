/*
 * Places two layout items in the rectangle it is given: side by side when their preferred widths
 * and the gap fit, stacked otherwise. one_line() makes that choice for both heightForWidth() and
 * setGeometry(), so the height asked for agrees with the arrangement laid out. The lead is entry 0
 * of items_ and the trail entry 1; while either is absent, the size methods give an empty answer
 * and no part is placed.
 */
#include "console/lead_and_trail.h"

#include <QWidget>
#include <algorithm>

namespace tovi {

LeadAndTrail::LeadAndTrail(QWidget* lead, QLayout* trail, int spacing) : gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
    addWidget(lead);
    // Only makes the trail a child of this layout. Unlike addWidget(), which ends in addItem(), it
    // puts nothing in items_, so the trail is appended by hand, after the lead.
    addChildLayout(trail);
    items_.append(trail);
}

LeadAndTrail::~LeadAndTrail() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void LeadAndTrail::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* LeadAndTrail::itemAt(int index) const { return items_.value(index); }

QLayoutItem* LeadAndTrail::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

bool LeadAndTrail::one_line(int width) const {
    if (!lead() || !trail()) return true;
    return lead()->sizeHint().width() + gap_ + trail()->sizeHint().width() <= width;
}

QSize LeadAndTrail::sizeHint() const {
    if (!lead() || !trail()) return {};
    const QSize a = lead()->sizeHint();
    const QSize b = trail()->sizeHint();
    return {a.width() + gap_ + b.width(), std::max(a.height(), b.height())};
}

QSize LeadAndTrail::minimumSize() const {
    if (!lead() || !trail()) return {};
    // Narrower than both side by side, the parts go on two lines.
    const QSize a = lead()->minimumSize();
    const QSize b = trail()->minimumSize();
    // One line's height only; the extra height of stacked parts is told by heightForWidth().
    return {std::max(a.width(), b.width()),
            std::max(lead()->sizeHint().height(), trail()->sizeHint().height())};
}

int LeadAndTrail::heightForWidth(int width) const {
    if (!lead() || !trail()) return 0;
    const int a = lead()->sizeHint().height();
    const int b = trail()->sizeHint().height();
    return one_line(width) ? std::max(a, b) : a + gap_ + b;
}

void LeadAndTrail::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    if (!lead() || !trail()) return;
    const int trail_width = std::min(trail()->sizeHint().width(), rect.width());
    if (one_line(rect.width())) {
        const int h = rect.height();
        // QRect::right() is the last column inside, hence the + 1: from left 0, width 200 and a
        // trail of 60, the trail starts at 199 - 60 + 1 = 140.
        trail()->setGeometry(QRect(rect.right() - trail_width + 1, rect.top(), trail_width, h));
        lead()->setGeometry(QRect(rect.left(), rect.top(), rect.width() - trail_width - gap_, h));
        return;
    }
    const int lead_height = lead()->sizeHint().height();
    lead()->setGeometry(QRect(rect.left(), rect.top(), rect.width(), lead_height));
    const int top = rect.top() + lead_height + gap_;
    trail()->setGeometry(QRect(rect.right() - trail_width + 1, top, trail_width,
                               std::max(0, rect.bottom() + 1 - top)));
}

}  // namespace tovi
