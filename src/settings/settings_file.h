#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "policy/questions.h"
#include "ports/files.h"
#include "settings/configuration.h"

namespace tovi {

class ModerationState;
class ChatLines;
class Relay;
class FeatureSwitches;
class GuardPanel;
class ChatStyle;
class RoomOptions;
class BanPause;

// What a settings file holds and what its load, its reset and the import change.
struct SettingsTargets {
    ModerationState& moderation;  // defaults, lists, switches (raw), ops
    FeatureSwitches& switches;    // switch and packet-filter changes, with their handling
    RoomOptions& options;         // room and filter boxes, the room
    Relay& relay;                 // the four address fields
    ChatStyle& style;             // font and colour
    BanPause& pause;              // txt_banpause
    ChatLines& chat;
    Questions& questions;
    GuardPanel& guard;  // the room guard, with the change handling of its switch
    Files& files;       // where the chosen file is read or saved
};

// The configuration the targets hold now.
Configuration configuration_of(const SettingsTargets& t);
// The text of a settings file for a configuration: one quoted key:value item per
// line, CR LF, in the file's fixed order.
std::string settings_text(const Configuration& c);
// Reads a settings file's text into the configuration (nothing is emptied first).
// The packet-filter question stops the reading until it is answered; the rest of
// the file is read then, into the configuration as it is by then, and `done`
// runs once the whole file has been read.
void apply_settings_text(std::string text, SettingsTargets& t, std::function<void()> done = {});
// Reads a Nirel3 "settings2" file's text: ops, immune users, words, auto-ban entries.
void apply_nirel3_text(std::string_view text, SettingsTargets& t);

// The "Tovi2 Settings" buttons: save, load, reset and the Nirel3 import, with
// the one file dialog they share (dlg_settings), which remembers the last file.
class SettingsFile {
public:
    explicit SettingsFile(SettingsTargets targets)
        : t_(targets), last_kept_(configuration_of(t_)) {}

    // The dialogs' initial folder.
    const std::string& program_folder() const { return program_folder_; }
    void set_program_folder(std::string folder) { program_folder_ = std::move(folder); }
    // What dlg_settings proposes again: the file last saved, loaded or imported.
    const std::string& last_file_name() const { return last_file_name_; }
    void set_last_file_name(std::string name) { last_file_name_ = std::move(name); }

    // What a save would write now.
    Configuration configuration() const { return configuration_of(t_); }

    // cmd_save_settings: what is written is the configuration when the operator
    // has chosen the file, changes made meanwhile (from the room) included.
    void save_click() { save_as({}); }
    void load_click();  // cmd_load_settings
    void load_tovi2(const std::string& filename);
    // cmd_reset_settings: a Yes resets what there is when it is given.
    void reset_click();
    void nirel3_click();  // cmd_nirel3_load
    void load_nirel3(const std::string& filename);

    // Whether the configuration differs from the one last saved or loaded (or the
    // one the program started with, before either).
    bool changed() const { return configuration() != last_kept_; }
    // The configuration now is the one to compare with (the start-up's).
    void keep_as_unchanged() { last_kept_ = configuration(); }
    // The window is to close: at once when nothing has changed; otherwise once the
    // operator has answered "Save changes to the settings before closing?" with
    // Discard, or with Save and the file has been written. Cancel, a cancelled or
    // failed save, keep the window open. `close` runs at most once per request.
    void before_close(std::function<void()> close);

private:
    std::string program_folder_;
    std::string last_file_name_;
    // The open dialog with the filter given; the chosen name is remembered and
    // handed to `load`.
    void choose_file_to_load(const char* filter, void (SettingsFile::*load)(const std::string&));
    // The file in full; none (and the operator told) when it cannot be read.
    std::optional<std::string> read_file(const std::string& filename);
    // The save dialog, then the save; `done`, if given, learns whether the file
    // was written (not on Cancel).
    void save_as(std::function<void(bool saved)> done);
    // Writes the configuration now to the chosen file; whether it was written.
    bool save_to(const std::string& chosen);
    void reset();

    SettingsTargets t_;
    Configuration last_kept_;
    bool asking_to_close_ = false;  // the close question, or the save it led to, is under way
    Lifetime life_;  // its questions' scope: their answers go nowhere once it is gone
};

}  // namespace tovi
