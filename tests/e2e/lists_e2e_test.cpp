// The word and name lists over loopback, as the room and the service see them: a
// whole-word entry spares the word it stands inside, the Test field and an op's
// check/ answer alike, and "*" asks in the window while the room goes on.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "console/text.h"
#include "protocol/requests.h"
#include "qt_support/e2e.h"

namespace tovi {
namespace {

using namespace e2e;

// The room's lines and joins are put in at the service's end, and said() and ejects() read back
// what the program sent there. Both readers go through everything sent since the start, so a test
// compares totals, not what its last step added.
class ListsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        loop.main().run([&] { probe(loop.engine()).state().append_op("Boss Man"); });
        client = loop.connect_client_speaking_2a();
    }
    std::vector<std::string> to_service() { return loop.frames_to_service(); }
    // The lines said in the room, their font and colour taken off.
    std::vector<std::string> said() {
        std::vector<std::string> out;
        // Built from the engine's present font and colour: after a change of style, lines said
        // earlier would no longer match and would keep their markup.
        const std::string open = "<font face='" + loop.engine().style().font() +
                                 "'><font color=" + loop.engine().style().colour() + ">";
        for (std::string line : loop.said_to_service()) {
            // The 7 is the length of "</font>": with "hi" inside, the line is open.size() + 9 long
            // and two characters stay. A line not wrapped at both ends is kept whole.
            if (line.starts_with(open) && line.ends_with("</font>"))
                line = line.substr(open.size(), line.size() - open.size() - 7);
            out.push_back(line);
        }
        return out;
    }
    std::vector<std::string> ejects() {
        std::vector<std::string> out;
        // Frame by frame, so the names come out in the order sent, and a name ejected twice
        // appears twice. A test that ejects somebody outside these five must add the name here.
        for (const std::string& f : to_service()) {
            for (const char* name : {"Classic Fan", "Rude Guest", "Joe", "Jon", "Bob"}) {
                const auto frame = eject_frame(name);
                // The four hex characters at index 4 are the frame's number, which the relay sets,
                // so both sides are compared without them.
                if (frame && f.substr(0, 4) + f.substr(8) == frame->substr(0, 4) + frame->substr(8))
                    out.push_back(name);
            }
        }
        return out;
    }
    void says(const char* who, const std::string& line) {
        loop.service().send(qbytes(bytes_from_hex(room::chat_line({who}, line))));
    }
    void joins(const char* who) {
        loop.service().send(qbytes(bytes_from_hex(room::join(who, room::JoinForm::counted))));
    }

    // Declared before the client, so it is destroyed after it.
    test::Loopback loop;
    std::unique_ptr<test::FakeClient> client;
};

TEST_F(ListsEndToEnd, a_whole_word_ass_spares_what_a_classic_and_ejects_ass) {
    loop.main().run([&] {
        probe(loop.engine()).state().set_list(RoomList::words, {"ass"}, {MatchMode::whole_word});
    });
    says("Classic Fan", "what a classic");
    says("Classic Fan", "we need assistance");
    // The tags and the capitals must not hide the word, and the tag and "!" around it count as
    // word ends.
    says("Rude Guest", "you <b>ASS</b>!");
    ASSERT_TRUE(wait_until("the word ban's line in the room", [&] { return !said().empty(); }));
    EXPECT_EQ(said(), std::vector<std::string>{"Rude Guest will be banned for using the word: ass"});
    // The lines came in order: had the first two hit, their ejects would be first.
    EXPECT_EQ(ejects(), std::vector<std::string>{"Rude Guest"});
}

TEST_F(ListsEndToEnd, the_test_field_and_check_answer_as_the_lists_decide) {
    loop.main().run([&] {
        ModerationState& m = probe(loop.engine()).state();
        m.set_list(RoomList::words, {"ass", "hell"}, {MatchMode::whole_word, MatchMode::anywhere});
        m.set_list(RoomList::allow, {"shell"});
    });
    loop.main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&loop.main(), test::kSafetyNetMs));
    loop.main().choose_page("Opt_AutoBan");
    auto* field = loop.main().findChild<QLineEdit*>("txt_test");
    auto* result = loop.main().findChild<QLabel*>("lbl_test");
    ASSERT_TRUE(field && result);

    // Each row takes another path: "ass" inside "classic" is no whole word; "4" folds to "a"; the
    // byte AD between "a" and "ss" is passed over; "shell" is on the allow list and excuses the
    // "hell" inside it; "hello" holds "hell" too, but no allowed word.
    const std::pair<std::string, std::string> cases[] = {
        {"what a classic", "nothing would act"},
        {"you 4ss", "ass (whole word, folded) would hit the line"},
        {"a\xADss", "ass (whole word, folded) would hit the line"},
        {"a shell", "hell (anywhere, folded) would hit the line but for an allowed word"},
        {"hello", "hell (anywhere, folded) would hit the line"},
    };
    std::vector<std::string> expected;
    for (const auto& [text, answer] : cases) {
        SCOPED_TRACE(text);
        field->setFocus();
        field->selectAll();
        // The old text goes by key presses as well, so the field sees the same events as from a
        // person typing.
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, qs(text));
        ASSERT_TRUE(wait_until("the field's answer", [&, a = answer] { return bytes(result->text()) == a; }));
        says("Boss Man", "check " + text + "/");
        expected.push_back(answer);
    }
    // One wait serves all five checks: their answers come in the order asked, so they line up with
    // the expected ones.
    ASSERT_TRUE(wait_until("every check answered in the room",
                           [&] { return said().size() == expected.size(); }));
    EXPECT_EQ(said(), expected);
    EXPECT_TRUE(ejects().empty());
}

TEST_F(ListsEndToEnd, a_star_asks_in_the_window_while_the_room_refuses_a_broad_entry) {
    // The question and the refusal below count who is present, so all three must be in before
    // either is asked for.
    for (const char* who : {"Joe", "Jon", "Bob"}) joins(who);
    ASSERT_TRUE(wait_until("three in the room",
                           [&] { return loop.engine().state().users().size() == 3; }));
    test::FakeDialogs& dialogs = loop.dialogs();
    // Keeps each box open until the test types or answers, which leaves time for the room's lines
    // in between.
    dialogs.hold = true;
    loop.main().findChild<QPushButton*>("cmd_ab_add")->click();
    ASSERT_TRUE(wait_until("the add box", [&] { return dialogs.is_open(); }));
    loop.main().run([&] { dialogs.type("*"); });
    ASSERT_TRUE(wait_until("the question", [&] { return dialogs.boxes().size() == 1; }));
    EXPECT_EQ(dialogs.boxes()[0].text,
              "\"*\" hits every name: whoever joins or speaks would be ejected, 3 of the 3 "
              "people here now (Bob, Joe, Jon). Add it to the auto-ban list anyway?");

    // While the question waits, the room is answered.
    says("Boss Man", "ab */");
    // Three characters pass the length rule that stops "*" alone; this one is refused for its
    // reach, hitting Joe and Jon but not Bob.
    says("Boss Man", "ab *jo/");
    ASSERT_TRUE(wait_until("both refusals in the room", [&] { return said().size() == 2; }));
    EXPECT_EQ(said(), (std::vector<std::string>{
                          "Screen name must be 3 or more chars long",
                          "*jo would hit 2 of the 3 people here, not added to auto ban"}));

    // The empty list after a No also shows that neither refused room command added its entry.
    loop.main().run([&] { dialogs.answer(Answer::No); });
    EXPECT_TRUE(loop.engine().state().auto_ban().empty());
    EXPECT_TRUE(ejects().empty());
}

}  // namespace
}  // namespace tovi
