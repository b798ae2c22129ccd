#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ports/ports.h"
#include "room/ban_pause.h"
#include "room/eject.h"
#include "room/eject_queue.h"
#include "room/room_options.h"

namespace tovi {

class Relay;

// The frames the program writes toward the service as if the client had sent
// them, as hex text with "XXXX" in the sequence field (the relay numbers them).
// A name or room that does not fit its one-byte length field gives nothing.
std::optional<std::string> eject_frame(std::string_view name);
std::optional<std::string> unban_frame(std::string_view name);
std::optional<std::string> join_room_frame(std::string_view room);
inline constexpr const char* kLeaveChatFrame =
    "2A02XXXX0019724413AF000100030001010304010103010400000000000200";
inline constexpr const char* kCloseChatFrame =
    "2A02XXXX00184144154E0001000107040000009303010400000008000200";

// The five room requests. Each is numbered in the client-to-server series and
// written at once. Ejects come here through the eject queue only.
class RoomRequests : public EjectSender {
public:
    RoomRequests(Relay& relay, BanPause& pause) : relay_(relay), pause_(pause) {}

    // Starts the ban pause (a running one is not restarted) and records the eject
    // that the service's answer will be read as (a name too long to send records
    // nothing).
    void send_eject(std::string_view name, PendingEject eject) override;
    // The eject asked for that the service has not answered yet, if any.
    const std::optional<PendingEject>& pending_eject() const { return pending_eject_; }
    // The service answered: the eject asked for, which is no longer pending.
    std::optional<PendingEject> take_pending_eject();
    // Whether it was written: not while no 2A connection is relayed (nor while the
    // service reads nothing), when it would be lost.
    bool send_unban(std::string_view name);
    void send_join_room(std::string_view room);
    // A join in answer to a notice the service may send again and again (room
    // full, room closed): none while the program's last join waits unsent, so one
    // join is in flight at most and a loop of notices cannot multiply them.
    void answer_notice_with_join(std::string_view room);
    void send_leave_chat();
    void send_close_chat();

private:
    Relay& relay_;
    BanPause& pause_;
    std::optional<PendingEject> pending_eject_;
};

}  // namespace tovi
