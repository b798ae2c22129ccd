#pragma once

#include <array>
#include <string>
#include <vector>

#include "guard/guard_settings.h"
#include "room/moderation_state.h"

namespace tovi {

// Everything a settings file is about, as one value: two configurations that are
// equal save to the same file. (d_op, d_deop, dis_op and dis_deop are carried
// along although the file does not store them.) The room guard's permissions,
// switches and defaults are in the arrays with the others.
struct Configuration {
    PermissionFlags defaults{};                 // d_imm ... d_abremove
    std::vector<std::string> immune;            // lst_imm
    std::vector<std::string> auto_ban;          // lst_autoban
    std::vector<std::string> words;             // lst_words
    std::array<bool, kSwitchCount> disabled{};  // dis_*, by Switch
    std::vector<Op> ops;                        // lst_ops
    std::string server;                         // txt_server
    std::string server_port;                    // txt_Server_port
    std::string bind;                           // txt_bind
    std::string bind_port;                      // txt_bindport
    std::string font;                           // cmb_fonts, the selected entry
    std::string colour;                         // cmb_colours, the selected entry
    std::string ban_pause;                      // txt_banpause
    std::string room;                           // txt_chatname
    bool bust_full = false;                     // chk_full_join
    bool close_join = false;                    // chk_autoclosejoin
    bool bust_ejected = false;                  // chk_bustejected
    bool sign_join = false;                     // chk_signjoin
    bool auto_owner = false;                    // chk_autoowner
    bool chat_log = false;                      // chk_chatlog
    bool packet_filter = false;                 // chk_packet
    // Beyond the lines of old, each a line a file may lack: its absence (every
    // file of the earlier versions) means the value here, which is how such a
    // file was always read.
    std::vector<MatchMode> auto_ban_modes;  // one per auto-ban entry ("abmode:" after it)
    std::vector<MatchMode> word_modes;      // one per word ("awmode:" after it)
    std::vector<std::string> allowed;       // the allow list ("allow:")
    bool fold_auto_ban = false;             // chk_ab_fold ("abfold:")
    bool fold_words = false;                // chk_word_fold ("awfold:")
    bool entry_checks = false;              // chk_entry_checks ("entrychecks:")
    // Lines files of older versions lack: each keeps its value when a file has none.
    bool eject_queue = true;  // chk_eject_queue, on for a new install
    GuardSettings guard;      // the "Room Guard" page

    friend bool operator==(const Configuration&, const Configuration&) = default;
};

}  // namespace tovi
