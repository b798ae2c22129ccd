#include "settings/settings_file.h"

namespace tovi {

void SettingsFile::save_click() {}
void SettingsFile::load_click() {}
void SettingsFile::load_tovi2(const std::string&) {}
void SettingsFile::reset_click() {}
void SettingsFile::nirel3_click() {}
void SettingsFile::load_nirel3(const std::string&) {}

}  // namespace tovi
