// The settings file and the Nirel3 import over arbitrary text, through an Engine
// whose dialogs answer from the input; then the engine's own file is written and
// read back, which must give the same configuration.

#include <cstddef>
#include <cstdint>
#include <string>

#include "harness.h"
#include "operator/captions.h"
#include "support/fakes.h"

namespace tovi::fuzz {
namespace {

struct Core {
    explicit Core(Script* script) : dialogs(script), engine(link, timers, dialogs, files, clock) {
        engine.start({"Arial", "Tahoma", "Verdana"});
    }
    SettingsTargets targets() { return settings_targets(engine, files); }

    CheckedLink link;
    test::FakeTimers timers;
    ScriptedDialogs dialogs;
    test::FakeFiles files;
    test::FakeClock clock;
    Engine engine;
};

bool has_any(std::string_view text, std::string_view chars) {
    return text.find_first_of(chars) != std::string_view::npos;
}

// What a file of the engine's own writing must bring back into a fresh engine.
void check_reloaded(const Engine& saved, const Engine& loaded) {
    const ModerationState& a = saved.state();
    const ModerationState& b = loaded.state();
    TOVI_FUZZ_CHECK(a.immune().size() == b.immune().size());
    TOVI_FUZZ_CHECK(a.auto_ban().size() == b.auto_ban().size());
    TOVI_FUZZ_CHECK(a.words().size() == b.words().size());
    TOVI_FUZZ_CHECK(a.ops().size() == b.ops().size());
    for (std::size_t i = 0; i < a.ops().size(); ++i) {
        // A value ends at a colon or a quote, and the line's fields with it: the
        // flags of such a name cannot come back. Every other op's must.
        if (has_any(a.ops()[i].name, ":\"\r\n")) continue;
        TOVI_FUZZ_CHECK(a.ops()[i].name == b.ops()[i].name);
        TOVI_FUZZ_CHECK(a.ops()[i].withdrawn == b.ops()[i].withdrawn);
    }
    const auto same_entries = [](const std::vector<std::string>& x,
                                 const std::vector<std::string>& y) {
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (has_any(x[i], ":\"\r\n")) continue;
            TOVI_FUZZ_CHECK(x[i] == y[i]);
        }
    };
    same_entries(a.immune(), b.immune());
    same_entries(a.auto_ban(), b.auto_ban());
    same_entries(a.words(), b.words());
    same_entries(a.allowed(), b.allowed());
    // The lines a file may lack come back whole: each entry's mode, the allowed
    // words, the folding and the entry checks.
    TOVI_FUZZ_CHECK(a.auto_ban().modes() == b.auto_ban().modes());
    TOVI_FUZZ_CHECK(a.words().modes() == b.words().modes());
    TOVI_FUZZ_CHECK(a.allowed().size() == b.allowed().size());
    TOVI_FUZZ_CHECK(a.folds(RoomList::autoban) == b.folds(RoomList::autoban));
    TOVI_FUZZ_CHECK(a.folds(RoomList::words) == b.folds(RoomList::words));
    TOVI_FUZZ_CHECK(a.entry_checks() == b.entry_checks());
    for (OpPermission p :
         {OpPermission::ban, OpPermission::unban, OpPermission::imm, OpPermission::unimm,
          OpPermission::akw, OpPermission::rkw, OpPermission::abadd, OpPermission::abremove,
          OpPermission::tban, OpPermission::kick, OpPermission::warn, OpPermission::strikes,
          OpPermission::pardon, OpPermission::shield}) {
        TOVI_FUZZ_CHECK(a.default_withdrawn(p) == b.default_withdrawn(p));
    }
    TOVI_FUZZ_CHECK(saved.guard().settings() == loaded.guard().settings());
    for (const SwitchInfo& info : switch_table()) {
        if (!info.settings_key.empty()) TOVI_FUZZ_CHECK(a.disabled(info.id) == b.disabled(info.id));
    }
    const RoomOptions& x = saved.options();
    const RoomOptions& y = loaded.options();
    for (RoomOption o : {RoomOption::bust_full, RoomOption::close_join, RoomOption::bust_ejected,
                         RoomOption::sign_join, RoomOption::auto_owner, RoomOption::chat_log})
        TOVI_FUZZ_CHECK(x.option(o) == y.option(o));
    TOVI_FUZZ_CHECK(x.packet_filter() == y.packet_filter());
    TOVI_FUZZ_CHECK(saved.style().font_index() == loaded.style().font_index());
    TOVI_FUZZ_CHECK(saved.style().colour_index() == loaded.style().colour_index());
}

void check_counters(const ModerationState& m) {
    TOVI_FUZZ_CHECK(ops_caption(m) == "Current Ops: " + std::to_string(m.ops().size()));
    TOVI_FUZZ_CHECK(list_caption(m, RoomList::imm) ==
                    "Immune: " + std::to_string(m.immune().size()));
}

}  // namespace
}  // namespace tovi::fuzz

// Input: a byte of flags (bit 0: Nirel3 import first, bit 1: own file too), then
// the text. The dialogs' answers are read from the text's end, so the text itself
// reads as a file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tovi;
    using namespace tovi::fuzz;
    if (size == 0) return 0;
    const unsigned flags = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    // Yes or No from the bytes of the text, last first.
    std::string reversed(text.rbegin(), text.rend());
    Script answers(reinterpret_cast<const std::uint8_t*>(reversed.data()), reversed.size());

    Core core(&answers);
    SettingsTargets t = core.targets();
    if (flags & 1) apply_nirel3_text(text, t);
    if (!(flags & 1) || (flags & 2)) apply_settings_text(std::string(text), t);
    core.engine.pump_boxes();  // the filter's question answered: the load goes on to its end
    check_counters(core.engine.state());
    check_lists(core.engine.state());

    // The own file, read into a fresh engine that answers Yes to the filter question.
    const std::string file = settings_text(configuration_of(t));
    std::string yes(64, '\x01');
    Script yes_answers(reinterpret_cast<const std::uint8_t*>(yes.data()), yes.size());
    Core fresh(&yes_answers);
    SettingsTargets ft = fresh.targets();
    apply_settings_text(file, ft);
    fresh.engine.pump_boxes();
    check_reloaded(core.engine, fresh.engine);

    // Read once more into the same engine: every list entry and op is there twice.
    const std::size_t ops = fresh.engine.state().ops().size();
    const std::size_t words = fresh.engine.state().words().size();
    apply_settings_text(file, ft);
    fresh.engine.pump_boxes();
    TOVI_FUZZ_CHECK(fresh.engine.state().ops().size() == 2 * ops);
    TOVI_FUZZ_CHECK(fresh.engine.state().words().size() == 2 * words);
    return 0;
}
