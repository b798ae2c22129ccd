#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "console/console.h"
#include "console/list_model.h"
#include "operator/list_editors.h"

namespace tovi {

// "AutoBan / Imm": the auto-ban, word-ban and immune lists side by side, each
// entry with its match mode; below them the allowed words, the lists' folding,
// the entry checks and the Test field. The page scrolls to what does not fit.
class AutoBanPage : public Page {
    Q_OBJECT
public:
    explicit AutoBanPage(Console& console, QWidget* parent = nullptr);
    void refresh() override;

private:
    void add_lists(QWidget* content, QVBoxLayout* rows);
    void add_tools(QWidget* content, QVBoxLayout* rows);
    void wire();

    struct Column {
        QLabel* counter = nullptr;
        CoreList* list = nullptr;
        QComboBox* mode = nullptr;  // the auto-ban and word-ban columns only
        QPushButton* add = nullptr;
        QPushButton* remove = nullptr;
    };
    std::array<Column, kRoomListCount> columns_{};  // by RoomList
    QCheckBox* chk_ab_fold_ = nullptr;
    QCheckBox* chk_word_fold_ = nullptr;
    QCheckBox* chk_entry_checks_ = nullptr;
    QLineEdit* txt_test_ = nullptr;
    QLabel* lbl_test_ = nullptr;
};

}  // namespace tovi
