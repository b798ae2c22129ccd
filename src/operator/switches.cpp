#include "operator/switches.h"

#include "room/ban_pause.h"
#include "room/chat_lines.h"
#include "room/eject_queue.h"
#include "room/room_options.h"

namespace tovi {

const std::array<SwitchInfo, kSwitchCount>& switch_table() {
    static const std::array<SwitchInfo, kSwitchCount> table{{
        {Switch::ban, "dis_ban", "Ban", "g_ban", "Ban disabled", "Ban enabled"},
        {Switch::unban, "dis_unban", "Unban", "g_unban", "Unban disabled", "Unban enabled"},
        {Switch::op, "dis_op", "Op", "", "Op disabled", "Op enabled"},
        {Switch::deop, "dis_deop", "Deop", "", "Deop disabled", "Deop enabled"},
        {Switch::imm, "dis_imm", "Imm", "g_imm", "Imm disabled", "Imm enabled"},
        {Switch::unimm, "dis_unimm", "Unimm", "g_unimm", "Unimm disabled", "Unimm enabled"},
        {Switch::timeban, "dis_timeban", "Time ban", "g_timeban", "Time ban disabled",
         "Time ban enabled"},
        {Switch::kick, "dis_kick", "Kick", "g_kick", "Kick disabled", "Kick enabled"},
        {Switch::abadd, "dis_abadd", "AB add", "g_abAdd", "AB disabled", "AB enabled"},
        {Switch::abremove, "dis_abremove", "AB remove", "g_abremove", "AB remove disabled",
         "AB remove enabled"},
        {Switch::addword, "dis_addword", "Add word", "g_addword", "Add word disabled",
         "Add word enabled"},
        {Switch::removeword, "dis_removeword", "Remove word", "g_removeword",
         "Remove word disabled", "Remove word enabled"},
        {Switch::autoban, "dis_autoban", "Autoban", "g_autoban", "Autoban disabled",
         "Autoban enabled"},
        {Switch::wordban, "dis_wordban", "Wordban", "g_wordban", "Word ban disabled",
         "Word ban enabled"},
        {Switch::chatsend, "dis_chatsend", "ChatSend", "g_chatsend", "", "Chatsend enabled"},
        {Switch::warn, "dis_warn", "Warn", "g_warn", "Warn disabled", "Warn enabled"},
        {Switch::strikes, "dis_strikes", "Strikes", "g_strikes", "Strikes disabled",
         "Strikes enabled"},
        {Switch::pardon, "dis_pardon", "Pardon", "g_pardon", "Pardon disabled", "Pardon enabled"},
        {Switch::shield, "dis_shield", "Shield off", "g_shield", "Shield off disabled",
         "Shield off enabled"},
    }};
    return table;
}

void FeatureSwitches::set(Switch s, bool checked) {
    if (p_.moderation.disabled(s) == checked) return;
    p_.moderation.set_switch(s, checked);
    if (s == Switch::chatsend) {
        p_.chat.chatsend_switch_changed(checked);
        return;
    }
    const SwitchInfo& info = switch_info(s);
    p_.chat.queue_chat_line(std::string(checked ? info.disabled_line : info.enabled_line));
}

void FeatureSwitches::set_engine(bool enabled) {
    if (p_.moderation.engine_enabled() == enabled) return;
    p_.chat.queue_chat_line(enabled ? "Tovi Enabled" : "Tovi Disabled");
    p_.moderation.set_engine_enabled(enabled);
}

void FeatureSwitches::set_eject_queue(bool on) { p_.ejects.set_enabled(on); }

bool FeatureSwitches::eject_queue() const { return p_.ejects.enabled(); }

bool FeatureSwitches::packet_filter_box() const {
    return p_.options.packet_filter() || packet_filter_asked_;
}

void FeatureSwitches::set_packet_filter(bool checked, std::function<void()> then) {
    if (checked == packet_filter_box()) {
        if (then) then();
        return;
    }
    const std::uint64_t change = ++packet_filter_changes_;
    if (!checked) {
        p_.options.set_packet_filter(false);
        packet_filter_asked_ = false;
        if (then) then();
        return;
    }
    packet_filter_asked_ = true;
    p_.questions.ask_yes_no(
        life_.scope(),
        "Warning, this feature may cause some stuff on aol to malfunction or aol to disconnect, "
        "it is intended to remove the spywareish stuff from aol and to save bandwidth, are you "
        "sure you want to enable this feature?",
        "Warning", Icon::Information, [this, change, then = std::move(then)](bool yes) {
            if (change == packet_filter_changes_) {
                packet_filter_asked_ = false;
                ++packet_filter_changes_;
                if (yes) {
                    p_.options.set_packet_filter(true);
                    p_.chat.queue_chat_line("Packet filter enabled");
                }
            }
            if (then) then();
        });
}

}  // namespace tovi
