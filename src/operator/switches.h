#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "policy/questions.h"
#include "room/moderation_state.h"

namespace tovi {

class ChatLines;
class EjectQueue;
class RoomOptions;

// One row per feature switch: its control, caption, settings key and the lines
// said in the room when it changes.
struct SwitchInfo {
    Switch id;
    std::string_view object_name;    // "dis_ban"
    std::string_view caption;        // "Ban"
    std::string_view settings_key;   // "g_ban"; empty for the two switches not stored
    std::string_view disabled_line;  // said when it becomes checked (dis_chatsend: none)
    std::string_view enabled_line;   // said when it becomes unchecked
};

// In Switch order. The last four are the room guard's, on its own page.
const std::array<SwitchInfo, kSwitchCount>& switch_table();
inline const SwitchInfo& switch_info(Switch s) { return switch_table()[index_of(s)]; }

// The feature switches, the engine switch and the packet filter. Every change of
// state, whether the operator clicks or a settings file or a reset sets it, runs
// the same handling; setting a box to the state it has does nothing.
class FeatureSwitches {
public:
    struct Parts {
        ModerationState& moderation;
        ChatLines& chat;
        RoomOptions& options;  // chk_packet
        Questions& questions;
        EjectQueue& ejects;  // the eject queue switch
    };
    explicit FeatureSwitches(Parts parts) : p_(parts) {}

    void set(Switch s, bool checked);
    // "Enabled" (Opt_tovi_on) or "Disabled" (Opt_Tovi_off) chosen.
    void set_engine(bool enabled);
    // chk_packet: turning it on asks the operator, and No turns it off again.
    // The box shows checked while he is asked, but the filter works only once he
    // has said Yes: the warning is about what it does to the connection. `then`
    // runs once the change is complete: after the answer when it asks, at once
    // otherwise. An answer given after the box changed again (a reset, a load)
    // changes nothing: the box is no longer what it asked about.
    void set_packet_filter(bool checked, std::function<void()> then = {});
    // What chk_packet shows: the filter on, or being asked about.
    bool packet_filter_box() const;
    // The eject queue switch (chk_eject_queue): on, an automatic eject the ban pause
    // holds waits for it; off, it is let go. Nothing is said in the room.
    void set_eject_queue(bool on);
    bool eject_queue() const;

private:
    Parts p_;
    bool packet_filter_asked_ = false;
    std::uint64_t packet_filter_changes_ = 0;
    Lifetime life_;  // its questions' scope: their answers go nowhere once it is gone
};

}  // namespace tovi
