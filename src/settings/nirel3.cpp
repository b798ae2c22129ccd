#include <string>
#include <string_view>
#include <unordered_map>

#include "room/moderation_state.h"
#include "settings/items.h"
#include "settings/settings_file.h"

namespace tovi {

namespace {

enum class Nirel3Key { op, imm, word, autoban, ignored };

// What of a settings2 file is taken over; the keys marked ignored are known to be
// that program's own and are skipped like any unknown key.
Nirel3Key nirel3_key(std::string_view key) {
    static const std::unordered_map<std::string_view, Nirel3Key> keys{
        {"op", Nirel3Key::op},        {"imm", Nirel3Key::imm},       {"abw", Nirel3Key::word},
        {"abn", Nirel3Key::autoban},  {"uop", Nirel3Key::ignored},   {"uim", Nirel3Key::ignored},
        {"ubn", Nirel3Key::ignored},  {"abv", Nirel3Key::ignored},   {"cso", Nirel3Key::ignored},
        {"ubw", Nirel3Key::ignored},  {"cm0", Nirel3Key::ignored},   {"cm1", Nirel3Key::ignored},
        {"cm2", Nirel3Key::ignored},  {"cm3", Nirel3Key::ignored},   {"cm4", Nirel3Key::ignored},
        {"cm5", Nirel3Key::ignored},  {"cm6", Nirel3Key::ignored},   {"cm7", Nirel3Key::ignored},
        {"cm8", Nirel3Key::ignored},  {"cm9", Nirel3Key::ignored},   {"cm10", Nirel3Key::ignored},
        {"cm11", Nirel3Key::ignored}, {"pause", Nirel3Key::ignored}, {"tsl", Nirel3Key::ignored},
        {"tns", Nirel3Key::ignored},  {"log", Nirel3Key::ignored},
    };
    const auto it = keys.find(key);
    return it == keys.end() ? Nirel3Key::ignored : it->second;
}

}  // namespace

void apply_nirel3_text(std::string_view text, SettingsTargets& t) {
    ModerationState& m = t.moderation;
    settings::ItemReader items(text);
    while (const auto item = items.next()) {
        settings::Fields fields(*item);
        const auto key = fields.next();
        const auto value = fields.next();
        if (!key || !value) continue;
        switch (nirel3_key(*key)) {
            // That program has no per-op flags: an imported op may use everything,
            // whatever the defaults for new ops say.
            case Nirel3Key::op:
                m.append_op(std::string(*value));
                break;
            case Nirel3Key::imm:
                m.append_entry(RoomList::imm, std::string(*value));
                break;
            case Nirel3Key::word:
                m.append_entry(RoomList::words, std::string(*value));
                break;
            case Nirel3Key::autoban:
                m.append_entry(RoomList::autoban, std::string(*value));
                break;
            case Nirel3Key::ignored:
                break;
        }
    }
}

}  // namespace tovi
