#pragma once

#include <QLayout>
#include <QList>

namespace tovi {

// A row of two parts: the lead at the left, taking what the trail leaves, and
// the trail packed at the right. When both do not fit side by side (a long count
// in a large font) the lead takes a line of its own above the trail, rather than
// the two being drawn over each other.
class LeadAndTrail : public QLayout {
public:
    LeadAndTrail(QWidget* lead, QLayout* trail, int spacing);
    ~LeadAndTrail() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

    // Whether the parts stand on one line at that width.
    bool one_line(int width) const;

private:
    QLayoutItem* lead() const { return items_.value(0); }
    QLayoutItem* trail() const { return items_.value(1); }
    int gap_;
    QList<QLayoutItem*> items_;
};

}  // namespace tovi
