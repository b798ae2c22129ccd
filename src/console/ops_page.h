/*
 * Declares the page that shows the ops and the selected op's permissions; it holds only widget
 * pointers, and what they show is fetched from the engine on each refresh().
 */
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "console/console.h"
#include "console/elided_label.h"
#include "console/list_model.h"
#include "room/moderation_state.h"

namespace tovi {

// "Ops": the op list and each op's twelve permissions.
class OpsPage : public Page {
    Q_OBJECT
public:
    explicit OpsPage(Console& console, QWidget* parent = nullptr);
    void refresh() override;

private:
    // Called once, at the end of the constructor.
    void wire();

    QLabel* lbl_cur_ops_;
    CoreList* lst_ops_;
    QPushButton* cmd_op_add_;
    QPushButton* cmd_op_remove_;
    ElidedLabel* lbl_userper_;
    std::array<QCheckBox*, kPermissionCount> boxes_{};  // by OpPermission
    QComboBox* cmb_perm_;
};

}  // namespace tovi
