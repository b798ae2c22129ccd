#pragma once

#include <string>
#include <string_view>

namespace tovi {

// Why the program asked the service to eject someone, or that it did not ask.
enum class EjectKind {
    ban,       // an op's ban
    kick,      // an op's kick: let back in once confirmed
    time_ban,  // an op's time ban, with its minutes
    auto_ban,  // a name on the auto-ban list joined or spoke
    word_ban,  // a word on the word-ban list was said
    unasked,   // made from the client itself, or confirmed twice
};

// The eject the service's next answer is about: what was asked, for how long, and by whom
// (an op's name as received, or "auto-ban", "word ban").
struct PendingEject {
    EjectKind kind = EjectKind::unasked;
    int minutes = 0;  // time_ban: 1 to 800
    std::string asked_by{};
    friend bool operator==(const PendingEject&, const PendingEject&) = default;
};

// A banned name's tag: the kind of eject that banned it and, for a time ban, the
// minutes still to run. A name read from the room's own banned list is a ban.
class BanTag {
public:
    constexpr BanTag(EjectKind kind = EjectKind::ban) : kind_(kind) {}
    static constexpr BanTag time_ban(int minutes) {
        BanTag tag(EjectKind::time_ban);
        tag.minutes_ = minutes;
        return tag;
    }

    constexpr EjectKind kind() const { return kind_; }
    constexpr bool expires() const { return kind_ == EjectKind::time_ban; }
    constexpr int minutes_left() const { return minutes_; }
    // A minute of a time ban has run: whether the ban has run out (its last minute
    // gone). Other tags never run out.
    constexpr bool count_down() {
        if (!expires()) return false;
        if (minutes_ <= 1) {
            minutes_ = 0;
            return true;
        }
        --minutes_;
        return false;
    }

    constexpr bool operator==(const BanTag&) const = default;

private:
    EjectKind kind_;
    int minutes_ = 0;
};

// For messages and test output: "ban", "kick", "time ban, 15 min", ...
std::string describe(EjectKind kind);
std::string describe(const BanTag& tag);

}  // namespace tovi
