/*
 * Runs the save, load, reset and import buttons by asking a question and doing the work in its
 * answer, so each action uses the configuration as it is at that moment. Saving writes a snapshot
 * and makes it the baseline that decides whether closing asks about changes. A full load moves
 * that baseline too, while a reset and an import leave it, so what they change counts as unsaved.
 * The targets are shared with the running program, so a load or reset takes effect on live state
 * at once.
 */
#include "settings/settings_file.h"

#include <optional>
#include <string>
#include <string_view>

#include "operator/guard_panel.h"
#include "operator/switches.h"
#include "settings/guard_lines.h"
#include "protocol/chat_frames.h"
#include "relay/relay.h"
#include "room/ban_pause.h"
#include "room/chat_lines.h"
#include "room/moderation_state.h"
#include "room/room_options.h"

namespace tovi {

namespace {

constexpr const char* kTovi2Filter = "Tovi2 settings file (*.aol)|*aol|All Files (*.*)|*.*";
constexpr const char* kNirel3Filter =
    "Nirel3 settings2 file (settings2)|settings2|All Files (*.*)|*.*";

// A name typed without an extension gets ".aol", whatever the dialog did.
std::string with_default_extension(std::string name) {
    // Only the part after the last separator is searched, so a dot in a folder name does not count
    // as an extension. For "a.b/room" the separator is at 3 and the base at 4, no dot follows, and
    // the result is "a.b/room.aol"; "room.txt" stays as typed.
    const std::size_t separator = name.find_last_of("/\\");
    const std::size_t base = separator == std::string::npos ? 0 : separator + 1;
    if (name.find('.', base) == std::string::npos) name += ".aol";
    return name;
}

}  // namespace

void SettingsFile::save_as(std::function<void(bool saved)> done) {
    // The proposed name is the current room, not the file last used, which only the open dialogs
    // propose.
    t_.questions.ask_save_file(
        life_.scope(), {program_folder_, kTovi2Filter, t_.options.room(), "aol"},
        [this, done = std::move(done)](const std::optional<std::string>& chosen) {
            // No name and an empty name both count as Cancel: nothing is written and done receives
            // false.
            const bool saved = chosen && !chosen->empty() && save_to(*chosen);
            // A plain save passes an empty function, and calling that would throw.
            if (done) done(saved);
        });
}

bool SettingsFile::save_to(const std::string& chosen) {
    const std::string name = with_default_extension(chosen);
    // Remembered before the write, so the next open dialog proposes this name even when the save
    // fails.
    last_file_name_ = name;
    // Taken once and used for both the file and the baseline, so the two cannot differ.
    const Configuration written = configuration();
    // A failed or interrupted save leaves the old settings as they were.
    if (!t_.files.save(name, settings_text(written))) {
        t_.questions.tell("Could not save the settings file " + name, "Error", Icon::Error);
        return false;
    }
    // Reached only after a successful write; after a failure the old baseline stays and changed()
    // still reports the unsaved changes.
    last_kept_ = written;
    return true;
}

void SettingsFile::before_close(std::function<void()> close) {
    if (!changed()) {
        close();
        return;
    }
    // A second close while the first is being asked is the same request.
    if (asking_to_close_) return;
    // Stays set through the question and the save dialog that may follow. Each way out must clear
    // it, or later close requests with unsaved changes would be dropped.
    asking_to_close_ = true;
    t_.questions.ask_save_discard_cancel(
        life_.scope(), "Save changes to the settings before closing?", "Tovi2", Icon::Question,
        [this, close = std::move(close)](Answer answer) {
            switch (answer) {
                case Answer::Save:
                    save_as([this, close](bool saved) {
                        // Cleared before the result is looked at, so a cancelled or failed save
                        // lets the next close ask again.
                        asking_to_close_ = false;
                        if (saved) close();
                    });
                    return;
                case Answer::Discard:
                    asking_to_close_ = false;
                    close();
                    return;
                default:
                    asking_to_close_ = false;
                    return;
            }
        });
}

void SettingsFile::choose_file_to_load(const char* filter,
                                       void (SettingsFile::*load)(const std::string&)) {
    t_.questions.ask_open_file(life_.scope(), {program_folder_, filter, last_file_name_, ""},
                               [this, load](const std::optional<std::string>& chosen) {
                                   if (!chosen || chosen->empty()) return;
                                   // Remembered before the file is read, so a file that cannot be
                                   // opened is still proposed next time.
                                   last_file_name_ = *chosen;
                                   (this->*load)(*chosen);
                               });
}

std::optional<std::string> SettingsFile::read_file(const std::string& filename) {
    auto text = t_.files.read(filename);
    // Nothing has changed: say so rather than pretend the file was read.
    if (!text)
        t_.questions.tell("Could not open the settings file " + filename, "Error", Icon::Error);
    return text;
}

void SettingsFile::load_click() { choose_file_to_load(kTovi2Filter, &SettingsFile::load_tovi2); }

void SettingsFile::load_tovi2(const std::string& filename) {
    auto text = read_file(filename);
    if (!text) return;
    // The rest runs as a callback because the packet-filter question can suspend the reading;
    // straight after this call the file may be only half applied.
    apply_settings_text(std::move(*text), t_, [this] {
        // The baseline is the configuration after the load, including list entries that were there
        // before, since a load adds to the lists. Refused values have already been reported by
        // then.
        last_kept_ = configuration();
        t_.chat.queue_chat_line("Tovi2 settings loaded");
        t_.questions.tell("Loaded settings file", "Tovi2", Icon::Information);
    });
}

void SettingsFile::reset_click() {
    t_.questions.ask_yes_no(
        life_.scope(),
        "Are you sure you want to reset setttings? Current unsaved settings will be lost.", "Tovi2",
        Icon::Question, [this](bool yes) {
            if (yes) reset();
        });
}

// Replaces the values in place and does not touch the baseline, so closing afterwards asks to save
// unless the result equals what was last kept.
void SettingsFile::reset() {
    ModerationState& m = t_.moderation;
    // The ten stored defaults; d_op and d_deop are not in the file and stay.
    for (OpPermission p :
         {OpPermission::ban, OpPermission::unban, OpPermission::imm, OpPermission::unimm,
          OpPermission::akw, OpPermission::rkw, OpPermission::abadd, OpPermission::abremove,
          OpPermission::tban, OpPermission::kick}) {
        // False means not withdrawn, so new ops get these permissions.
        m.set_default_withdrawn(p, false);
    }
    // Emptied rather than added to, so a load after a reset starts from empty lists.
    m.set_list(RoomList::imm, {});
    m.set_list(RoomList::autoban, {});
    m.set_list(RoomList::words, {});
    m.set_list(RoomList::allow, {});

    // dis_op, dis_deop, dis_chatsend, dis_autoban and dis_wordban stay as they are.
    for (Switch s :
         {Switch::ban, Switch::unban, Switch::imm, Switch::unimm, Switch::addword,
          Switch::removeword, Switch::abadd, Switch::abremove, Switch::timeban, Switch::kick}) {
        t_.switches.set(s, false);
    }
    m.clear_ops();

    // No re-bind: the relay uses the addresses the next time it binds or connects.
    t_.relay.set_address(RelayAddress::server, kDefaultServerHost);
    t_.relay.set_address(RelayAddress::server_port, kDefaultPort);
    t_.relay.set_address(RelayAddress::bind, kDefaultBindAddress);
    t_.relay.set_address(RelayAddress::bind_port, kDefaultPort);

    t_.style.select_tahoma();
    t_.style.choose_colour(0);

    // The field only; the pause in force keeps its length.
    t_.pause.set_field_text("30");
    t_.options.set_room("blah");

    t_.options.set(RoomOption::bust_full, true);
    t_.options.set(RoomOption::close_join, false);
    t_.options.set(RoomOption::bust_ejected, false);
    t_.options.set(RoomOption::sign_join, true);
    t_.options.set(RoomOption::auto_owner, false);
    t_.options.set(RoomOption::chat_log, false);
    t_.switches.set_packet_filter(false);
    // What a new install starts with.
    t_.switches.set_eject_queue(true);
    // A load switches these two, the entry checks and the eject queue off when the file has no
    // line for them, so loading an older file after a reset turns them off again.
    m.set_folding(RoomList::autoban, true);
    m.set_folding(RoomList::words, true);
    m.set_entry_checks(true);

    // The room guard as a new install has it.
    settings::guard_as_a_new_install(t_);
}

void SettingsFile::nirel3_click() {
    choose_file_to_load(kNirel3Filter, &SettingsFile::load_nirel3);
}

void SettingsFile::load_nirel3(const std::string& filename) {
    const auto text = read_file(filename);
    if (!text) return;
    // Finishes before returning, as no question interrupts it, so the messages can follow
    // directly. The baseline stays, and closing offers to save the imported entries.
    apply_nirel3_text(*text, t_);
    t_.chat.queue_chat_line("Nirel3 settings loaded");
    t_.questions.tell("ops,imm,aw and ab loaded from nirel3 settings file", "Tovi2",
                      Icon::Information);
}

}  // namespace tovi
