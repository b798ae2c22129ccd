#pragma once

#include <QLabel>
#include <QString>
#include <string>

namespace tovi {

// A one-line label whose text may be longer than any page is wide (a name from
// a settings file): it never widens the window, shows its text whole as far as
// its width allows and elides only past it, with the whole text as tooltip and
// as the name read out.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& text, const char* object_name, QWidget* parent);

    void show_text(const std::string& value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QString full_;
};

}  // namespace tovi
