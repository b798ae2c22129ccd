#pragma once

#include <QToolButton>

#include "console/console.h"

namespace tovi {

// The small button beside a view on its page that shows the view in a window of
// its own. Drawn as an icon; its caption is its name for a screen reader and its
// tooltip says more. Space and Enter press it, as they do every button.
class WindowButton : public QToolButton {
public:
    WindowButton(Console& console, ViewKind kind, const char* object_name, const QString& tooltip,
                 QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tovi
