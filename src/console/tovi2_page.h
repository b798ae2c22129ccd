#pragma once

#include "console/console.h"

namespace tovi {

// "Tovi2 Settings": the settings file buttons, the feature switches and the engine switch.
class Tovi2Page : public Page {
    Q_OBJECT
public:
    explicit Tovi2Page(Console& console, QWidget* parent = nullptr);
    void refresh() override;
};

}  // namespace tovi
