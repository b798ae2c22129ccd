#include "protocol/requests.h"

#include "relay/hex_packet.h"
#include "relay/relay.h"
#include "room/ban_pause.h"
#include "room/kept_text.h"

namespace tovi {

namespace {

// A one-byte length and the bytes of a name, or nothing when the name is longer
// than that byte can say (a wrong length byte would desynchronise the frame).
std::optional<std::string> length_and_name(std::string_view name, std::size_t extra = 0) {
    if (name.size() + extra > 255) return std::nullopt;
    return hex_byte(static_cast<unsigned>(name.size() + extra)) + hex_from_bytes(name);
}

std::string frame(std::string_view sequence, const std::string& payload) {
    return "2A02" + std::string(sequence) + hex_word(static_cast<unsigned>(payload.size() / 2)) +
           payload;
}

std::optional<std::string> eject_like(std::string_view fixed, std::string_view name) {
    const auto field = length_and_name(name);
    if (!field) return std::nullopt;
    return frame("XXXX", std::string(fixed) + *field + "000200");
}

}  // namespace

std::optional<std::string> eject_frame(std::string_view name) {
    return eject_like("41450000000100030B0400000006010A01010301", name);
}

std::optional<std::string> unban_frame(std::string_view name) {
    return eject_like("4145025A000100030B0400000007010A01010301", name);
}

std::optional<std::string> join_room_frame(std::string_view room) {
    // The length byte covers the link text "aol://2719:10-4-" and the room name.
    const auto field = length_and_name(room, 16);
    if (!field) return std::nullopt;
    const std::string payload = "4B6F0375000100030E04000000010301" + field->substr(0, 2) +
                                "616F6C3A2F2F323731393A31302D342D" + field->substr(2) + "000200";
    return frame("0101", payload);
}

void RoomRequests::send_eject(std::string_view name, PendingEject eject) {
    const auto f = eject_frame(name);
    if (!f) return;
    pause_.start();
    // The asker's name is kept as the history keeps names.
    eject.asked_by = kept_name(eject.asked_by);
    pending_eject_ = std::move(eject);
    relay_.inject_frames({*f});
}

std::optional<PendingEject> RoomRequests::take_pending_eject() {
    std::optional<PendingEject> taken;
    taken.swap(pending_eject_);
    return taken;
}

bool RoomRequests::send_unban(std::string_view name) {
    const auto f = unban_frame(name);
    return f && relay_.inject_frames({*f});
}

void RoomRequests::send_join_room(std::string_view room) {
    const auto f = join_room_frame(room);
    if (f && relay_.inject_frames({*f})) relay_.injected_join_written();
}

void RoomRequests::answer_notice_with_join(std::string_view room) {
    if (!relay_.join_in_flight()) send_join_room(room);
}

void RoomRequests::send_leave_chat() { relay_.inject_frames({kLeaveChatFrame}); }

void RoomRequests::send_close_chat() { relay_.inject_frames({kCloseChatFrame}); }

}  // namespace tovi
