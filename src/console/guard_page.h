#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <array>
#include <utility>
#include <vector>

#include "console/console.h"
#include "guard/guard_settings.h"

namespace tovi {

// "Room Guard": the guard's switch and its shield at the top; below, in a column
// that scrolls, each rule (on, watch only, ops too, points, action, thresholds),
// the ladder, how long points last, the wave shield and the guard's commands.
class GuardPage : public Page {
    Q_OBJECT
public:
    explicit GuardPage(Console& console, QWidget* parent = nullptr);
    void refresh() override;

private:
    // A choice of what a hit does, with the minutes of a time ban beside it.
    struct StepChoice {
        QComboBox* kind = nullptr;
        QSpinBox* minutes = nullptr;
    };
    struct RuleRow {
        GuardRule rule{};
        QCheckBox* on = nullptr;
        QCheckBox* watch = nullptr;
        QCheckBox* ops = nullptr;
        QSpinBox* points = nullptr;
        StepChoice action;
        std::vector<std::pair<GuardThreshold, QSpinBox*>> thresholds;
    };
    static constexpr std::size_t kLadderRows = 8;

    QWidget* rule_box(RuleRow& row, QWidget* parent);
    QWidget* ladder_box(QWidget* parent);
    QWidget* shield_box(QWidget* parent);
    QWidget* commands_box(QWidget* parent);
    void wire();

    QScrollArea* scroll_;
    QCheckBox* chk_guard_;
    QCheckBox* chk_eject_queue_;  // ticked: the queue is on (not a "check to disable" box)
    QLabel* lbl_guard_shield_;
    QPushButton* cmd_guard_shield_off_;
    std::array<RuleRow, kGuardRuleCount> rules_;
    std::array<StepChoice, kLadderRows> steps_;
    QLabel* lbl_guard_points_;
    QSpinBox* txt_guard_expiry_;
    QSpinBox* txt_guard_wordban_;
    QCheckBox* chk_guard_shield_;
    QSpinBox* txt_guard_shield_minutes_;
    StepChoice shield_eject_;
    std::array<QCheckBox*, 4> commands_{};
};

}  // namespace tovi
