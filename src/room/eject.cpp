/*
 * Puts eject kinds and ban tags into words, a tag's text being built on that of its kind.
 */
#include "room/eject.h"

namespace tovi {

std::string describe(EjectKind kind) {
    switch (kind) {
        case EjectKind::ban:
            return "ban";
        case EjectKind::kick:
            return "kick";
        case EjectKind::time_ban:
            return "time ban";
        case EjectKind::auto_ban:
            return "auto-ban";
        case EjectKind::word_ban:
            return "word ban";
        case EjectKind::unasked:
            return "unasked";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

std::string describe(const BanTag& tag) {
    std::string text = describe(tag.kind());
    // A ban counted down to its end still reads "time ban, 0 min".
    if (tag.expires()) text += ", " + std::to_string(tag.minutes_left()) + " min";
    return text;
}

}  // namespace tovi
