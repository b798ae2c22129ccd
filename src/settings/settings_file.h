#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ports/ports.h"
#include "settings/configuration.h"

namespace tovi {

class ModerationState;
class ChatLines;
class Relay;
class JoinLeave;
class FeatureSwitches;
struct ChatStyle;
struct RoomOptions;
class BanPause;

// What a settings file holds and what its load, its reset and the import change.
struct SettingsTargets {
    ModerationState& moderation;  // defaults, lists, switches (raw), ops
    FeatureSwitches& switches;    // switch and packet-filter changes, with their handling
    RoomOptions& options;         // room and filter boxes, txt_chatname
    Relay& relay;                 // txt_server, txt_Server_port, txt_bind, txt_bindport
    ChatStyle& style;             // cmb_fonts, cmb_colours
    BanPause& pause;              // txt_banpause
    JoinLeave& joins;             // chk_autoowner
    ChatLines& chat;
    Dialogs& dialogs;
};

// The configuration the targets hold now.
Configuration configuration_of(const SettingsTargets& t);
// The text of a settings file for a configuration: one quoted key:value item per
// line, CR LF, in the file's fixed order.
std::string settings_text(const Configuration& c);
// Reads a settings file's text into the configuration (nothing is emptied first).
void apply_settings_text(std::string_view text, SettingsTargets& t);
// Reads a Nirel3 "settings2" file's text: ops, immune users, words, auto-ban entries.
void apply_nirel3_text(std::string_view text, SettingsTargets& t);

// The "Tovi2 Settings" buttons: save, load, reset and the Nirel3 import, with
// the one file dialog they share (dlg_settings), which remembers the last file.
class SettingsFile {
public:
    explicit SettingsFile(SettingsTargets targets) : t_(targets) {}

    std::string program_folder;  // the dialogs' initial folder
    std::string last_file_name;  // what dlg_settings proposes again

    // What a save would write now.
    Configuration configuration() const { return configuration_of(t_); }

    void save_click();  // cmd_save_settings
    void load_click();  // cmd_load_settings
    void load_tovi2(const std::string& filename);
    void reset_click();   // cmd_reset_settings
    void nirel3_click();  // cmd_nirel3_load
    void load_nirel3(const std::string& filename);

private:
    // The open dialog with the filter given; the chosen name is remembered.
    std::optional<std::string> choose_file_to_load(const char* filter);
    // Reads the file in full and applies it; a file that cannot be read changes nothing.
    bool apply_file(const std::string& filename, void (*apply)(std::string_view, SettingsTargets&));

    SettingsTargets t_;
};

}  // namespace tovi
