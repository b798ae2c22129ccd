#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "console/console.h"
#include "room/moderation_state.h"

namespace tovi {

// "Tovi2 Settings": the settings file buttons, the feature switches, the engine
// switch and the eject queue's.
class Tovi2Page : public Page {
    Q_OBJECT
public:
    explicit Tovi2Page(Console& console, QWidget* parent = nullptr);
    void refresh() override;

private:
    void wire();

    std::array<QPushButton*, 4> file_buttons_{};       // top to bottom
    std::array<QCheckBox*, kSwitchCount> switches_{};  // by Switch
    QRadioButton* Opt_tovi_on_;
    QRadioButton* Opt_Tovi_off_;
};

}  // namespace tovi
