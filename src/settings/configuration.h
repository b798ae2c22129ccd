#pragma once

#include <array>
#include <string>
#include <vector>

#include "room/moderation_state.h"

namespace tovi {

// Everything a settings file is about, as one value: two configurations that are
// equal save to the same file. (d_op, d_deop, dis_op and dis_deop are carried
// along although the file does not store them.)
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
    // Lines files of older versions lack: each keeps its value when a file has none.
    bool eject_queue = true;  // chk_eject_queue, on for a new install

    friend bool operator==(const Configuration&, const Configuration&) = default;
};

}  // namespace tovi
