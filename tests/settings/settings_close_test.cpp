// Closing the window with settings that were never saved: asked first, and only
// then closed, or not; with nothing changed, closed without a question.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "operator/switches.h"
#include "settings/settings_fixture.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

constexpr const char* kQuestion = "Save changes to the settings before closing?";

class SettingsClose : public test::SettingsFixture {
public:
    // For the cases' steps.
    using SettingsFixture::dialogs;
    using SettingsFixture::engine;
    using SettingsFixture::load;
    using SettingsFixture::path;
    using SettingsFixture::save_as;

    // Asks to close; whether the window may close by the end.
    // Whether the window closed by the time the scripted answers were given.
    bool close() {
        auto closed = std::make_shared<bool>(false);
        probe(engine).settings().before_close([closed] {
            EXPECT_FALSE(*closed) << "closed twice";
            *closed = true;
        });
        dialogs.settle();
        return *closed;
    }
    int questions_asked() {
        int n = 0;
        for (const auto& box : dialogs.boxes()) n += box.text == kQuestion ? 1 : 0;
        return n;
    }
    void change_a_switch() { probe(engine).switches().set(Switch::ban, true); }
};

using Step = std::function<void(SettingsClose&)>;

struct CloseCase {
    const char* label;
    Step before;       // what happened since the start
    Step answer;       // scripts the answers of the boxes that come
    bool asked;        // the question was asked
    bool closed;       // the window closes
    const char* file;  // written by the close's save, if any
};

class SettingsCloseCases : public SettingsClose, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(SettingsCloseCases, asks_when_something_changed_and_closes_as_answered) {
    const CloseCase& c = GetParam();
    if (c.before) c.before(*this);
    dialogs.boxes().clear();
    if (c.answer) c.answer(*this);
    EXPECT_EQ(close(), c.closed);
    EXPECT_EQ(questions_asked(), c.asked ? 1 : 0);
    if (c.asked) {
        const auto& box = dialogs.boxes().front();
        EXPECT_EQ(box.buttons, Buttons::SaveDiscardCancel);
        EXPECT_EQ(box.title, "Tovi2");
        EXPECT_EQ(box.icon, Icon::Question);
    }
    if (c.file) {
        EXPECT_TRUE(std::filesystem::exists(path(c.file))) << c.file;
        // What was saved is what closing compares with from now on.
        dialogs.boxes().clear();
        EXPECT_TRUE(close());
        EXPECT_EQ(questions_asked(), 0);
    }
}

const auto changed = [](SettingsClose& t) { t.change_a_switch(); };
const auto answers = [](Answer a, std::optional<std::string> file = std::nullopt) {
    return [a, file](SettingsClose& t) {
        t.dialogs.answers = {a};
        if (file) t.dialogs.files = {t.path(*file)};
    };
};

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsCloseCases,
    ::testing::Values(
        CloseCase{"nothing_changed", nullptr, nullptr, false, true, nullptr},
        CloseCase{"discard", changed, answers(Answer::Discard), true, true, nullptr},
        CloseCase{"cancel", changed, answers(Answer::Cancel), true, false, nullptr},
        // A closed box (Escape, its window closed) is Cancel.
        CloseCase{"box_closed", changed, [](SettingsClose&) {}, true, false, nullptr},
        CloseCase{"save", changed, answers(Answer::Save, "kept.aol"), true, true, "kept.aol"},
        CloseCase{"save_cancelled", changed,
                  [](SettingsClose& t) {
                      t.dialogs.answers = {Answer::Save};
                      t.dialogs.files = {std::nullopt};
                  },
                  true, false, nullptr},
        // The error box tells why; the settings are still there to save elsewhere.
        CloseCase{"save_failed", changed, answers(Answer::Save, "no/such/folder/s.aol"), true,
                  false, nullptr},
        // The value counts, not the clicks that made it.
        CloseCase{"changed_and_changed_back",
                  [](SettingsClose& t) {
                      t.change_a_switch();
                      probe(t.engine).switches().set(Switch::ban, false);
                  },
                  nullptr, false, true, nullptr},
        CloseCase{"changed_then_saved",
                  [](SettingsClose& t) {
                      t.change_a_switch();
                      t.save_as("saved.aol");
                  },
                  nullptr, false, true, nullptr},
        CloseCase{"saved_then_changed",
                  [](SettingsClose& t) {
                      t.save_as("saved.aol");
                      t.change_a_switch();
                  },
                  answers(Answer::Cancel), true, false, nullptr},
        CloseCase{"changed_then_loaded",
                  [](SettingsClose& t) {
                      t.save_as("start.aol");
                      t.change_a_switch();
                      t.load("start.aol");
                  },
                  nullptr, false, true, nullptr},
        // An op's command in the room changes the settings as much as a click.
        CloseCase{"an_op_added_from_the_room",
                  [](SettingsClose& t) { probe(t.engine).state().append_op("Boss"); },
                  answers(Answer::Cancel), true, false, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SettingsClose, a_second_close_while_the_question_is_open_is_the_same_request) {
    change_a_switch();
    dialogs.boxes().clear();
    dialogs.hold = true;
    EXPECT_FALSE(close());
    EXPECT_FALSE(close());
    EXPECT_EQ(questions_asked(), 1);
    dialogs.answer(Answer::Cancel);
    // Cancelled, the next close asks again.
    EXPECT_FALSE(close());
    EXPECT_EQ(questions_asked(), 2);
    bool closed = false;
    dialogs.answer(Answer::Cancel);
    probe(engine).settings().before_close([&closed] { closed = true; });
    dialogs.answer(Answer::Discard);
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace tovi
