#include "console/tovi2_page.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "console/widgets.h"
#include "console/wiring.h"
#include "engine/engine.h"
#include "operator/switches.h"

namespace tovi {

namespace {

// Three columns of five, each read top to bottom.
constexpr Switch kSwitchColumns[3][5] = {
    {Switch::ban, Switch::unban, Switch::op, Switch::deop, Switch::chatsend},
    {Switch::imm, Switch::unimm, Switch::addword, Switch::removeword, Switch::autoban},
    {Switch::abadd, Switch::abremove, Switch::timeban, Switch::kick, Switch::wordban},
};

// The settings file's buttons, top to bottom.
const struct FileButton {
    const char* name;
    const char* caption;
    void (SettingsFile::*action)();
} kFileButtons[] = {
    {"cmd_save_settings", "Save Current settings", &SettingsFile::save_click},
    {"cmd_load_settings", "Select settings file to load", &SettingsFile::load_click},
    {"cmd_nirel3_load", "Load nirel3 settings2 file", &SettingsFile::nirel3_click},
    {"cmd_reset_settings", "Reset all settings to default", &SettingsFile::reset_click},
};

}  // namespace

Tovi2Page::Tovi2Page(Console& console, QWidget* parent) : Page(console, "frm_tovi2", parent) {
    // The buttons' captions are too wide to leave room for three columns of
    // switches beside them: the buttons stand in a column at the top left with
    // the help line beside them, the switches below across the page.
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 4, 6, 4);
    page->setSpacing(2);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    for (std::size_t i = 0; i < std::size(kFileButtons); ++i) {
        file_buttons_[i] = button(kFileButtons[i].caption, kFileButtons[i].name, this);
        left->addWidget(file_buttons_[i]);
    }
    top->addLayout(left);
    auto* help = label("Help: -Check a feature to disable it for all users", "Label21", this);
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    top->addWidget(help, 1);
    page->addLayout(top);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    for (int column = 0; column < 3; ++column) {
        for (int r = 0; r < 5; ++r) {
            const Switch id = kSwitchColumns[column][r];
            const SwitchInfo& info = switch_info(id);
            QCheckBox* box =
                check_box(qs(info.caption), std::string(info.object_name).c_str(), this);
            switches_[index_of(id)] = box;
            grid->addWidget(box, r, column);
        }
    }
    page->addLayout(grid);

    auto* status = new QHBoxLayout;
    status->setSpacing(6);
    auto* caption = label("Tovi Status:", "Label19", this);
    // Their own group: exclusive between the two, apart from the window's menu.
    auto* engine_group = new QButtonGroup(this);
    Opt_tovi_on_ = named(new QRadioButton("Enabled", this), "Opt_tovi_on");
    Opt_Tovi_off_ = named(new QRadioButton("Disabled", this), "Opt_Tovi_off");
    Opt_tovi_on_->setChecked(true);
    caption->setBuddy(Opt_tovi_on_);
    for (QRadioButton* option : {Opt_tovi_on_, Opt_Tovi_off_}) {
        engine_group->addButton(option);
    }
    status->addWidget(caption);
    status->addWidget(Opt_tovi_on_);
    status->addWidget(Opt_Tovi_off_);
    status->addStretch(1);
    page->addLayout(status);
    page->addStretch(1);
    wire();
}

void Tovi2Page::wire() {
    for (std::size_t i = 0; i < std::size(kFileButtons); ++i) {
        on_press(console(), file_buttons_[i],
                 [action = kFileButtons[i].action](Panels& p) { (p.settings.*action)(); });
    }
    for (const SwitchInfo& info : switch_table()) {
        if (guard_switch(info.id)) continue;  // on the "Room Guard" page
        on_toggle(console(), switches_[index_of(info.id)],
                  [id = info.id](Panels& p, bool checked) { p.switches.set(id, checked); });
    }
    // A click that leaves the option unchosen does nothing.
    for (QRadioButton* option : {Opt_tovi_on_, Opt_Tovi_off_}) {
        on_toggle(console(), option, [enables = option == Opt_tovi_on_](Panels& p, bool chosen) {
            if (chosen) p.switches.set_engine(enables);
        });
    }
}

void Tovi2Page::refresh() {
    const ModerationState& state = console().engine().state();
    for (const SwitchInfo& info : switch_table()) {
        if (guard_switch(info.id)) continue;
        show_checked(switches_[index_of(info.id)], state.disabled(info.id));
    }
    // The one to be chosen first: an exclusive group never has both unchosen.
    const bool on = state.engine_enabled();
    show_checked(on ? Opt_tovi_on_ : Opt_Tovi_off_, true);
    show_checked(on ? Opt_Tovi_off_ : Opt_tovi_on_, false);
}

}  // namespace tovi
