// The real boxes over loopback: while a file dialog, an input box, a Yes/No
// question or an error is up, the relay relays both ways and an op's "help/" is
// answered in the room; then the box is answered from the keyboard and does what
// it always did.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>

#include "qt_support/e2e.h"
#include "support/room_scenario.h"
#include "support/roster_frames.h"

namespace tovi {
namespace {

using namespace e2e;

// Null as well while a modal box exists but is not yet visible, so a wait on this ends when the
// box can take keys, not when it is merely created.
QWidget* open_box() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() ? modal : nullptr;
}

// Sent to whatever holds the keyboard, as real typing would be: the line edit or the default
// button inside the box. The box itself takes the key when no widget of the application has the
// focus.
void key(QWidget* box, Qt::Key k) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
    QTest::keyClick(target, k);
}

class BoxesEndToEnd : public ::testing::Test {
protected:
    // Both folders are set before a test can open a box, so files go to the temporary folder and
    // not to the user's own.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        probe(loop.engine()).settings().set_program_folder(folder.path().toStdString());
        probe(loop.engine()).history_panel().set_folder(folder.path().toStdString());
        // Boss Man has to be an op before any test runs: the_room_goes_on() asks help/ in his
        // name, and the save test looks for him in the file.
        loop.main().run([&] { probe(loop.engine()).state().append_op("Boss Man"); });
        loop.main().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&loop.main(), test::kSafetyNetMs));
        client = loop.connect_client_speaking_2a();
        ASSERT_TRUE(client->connected());
    }

    // This list, like the two below, holds everything since the connection was made, so callers
    // compare it with a count taken earlier and not with zero.
    std::vector<std::string> to_service() { return loop.frames_to_service(); }
    std::vector<std::string> to_client() {
        return test::split_frames_hex(sbytes(client->received()));
    }
    std::vector<std::string> said() { return loop.said_to_service(); }

    // With a box up: a frame each way and an op's question, each waited for. The
    // time the frames took goes to the log.
    void the_room_goes_on(const char* box) {
        // Counted before anything is sent. With 3 frames up and 5 down so far, the wait below ends
        // at 4 and 6 or more; counting after the sends could take in the new frames and leave the
        // wait with nothing to see.
        const std::size_t up = to_service().size();
        const std::size_t down = to_client().size();
        QElapsedTimer clock;
        clock.start();
        client->send(qbytes(test::bytes(test::frame_2a("0102030405"))));
        loop.service().send(qbytes(test::bytes(test::frame_2a("0605040302"))));
        EXPECT_TRUE(wait_until("a frame each way", [&] {
            return to_service().size() > up && to_client().size() > down;
        })) << box;
        // Read here because the clock is not restarted: the second time printed also runs from the
        // first send. Printed as 5 ms and 12 ms, the answer to help/ came 7 ms after the frames
        // were seen.
        const qint64 both_ways = clock.elapsed();

        // The lines are kept in a local because said() returns a new vector at each call, and
        // begin and end must belong to the same one.
        const auto helped = [&] {
            const auto lines = said();
            return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("help- imm[sn]") != std::string::npos;
            });
        };
        const auto before = helped();
        loop.service().send(qbytes(bytes_from_hex(room::chat_line({"Boss Man"}, "help/"))));
        EXPECT_TRUE(wait_until("the answer to help/", [&] { return helped() > before; })) << box;
        std::printf(
            "[ boxes    ] with %s up: a frame each way in %lld ms, help/ answered in %lld ms\n",
            box, static_cast<long long>(both_ways), static_cast<long long>(clock.elapsed()));
        // The waits above ran the event loop, which could have closed the box. The callers go on
        // to answer it, so it must still be up.
        EXPECT_NE(open_box(), nullptr) << box << " went away";
    }

    // Null after a wait that failed. qobject_cast passes the null on, and each test's ASSERT_NE on
    // the cast stops it there.
    QWidget* wait_for_box() {
        EXPECT_TRUE(wait_until("the box", [] { return open_box() != nullptr; }));
        return open_box();
    }

    // Declared before the loopback, and so destroyed after it: the folder outlives the engine that
    // was told to use it.
    QTemporaryDir folder;
    test::Loopback loop{test::Loopback::Boxes::real};
    std::unique_ptr<test::FakeClient> client;
};

TEST_F(BoxesEndToEnd, with_the_save_dialog_up) {
    // This returns with the dialog still up; otherwise the test could not reach the lines that
    // drive it.
    loop.main().run([&] { probe(loop.engine()).settings().save_click(); });
    auto* dialog = qobject_cast<QFileDialog*>(wait_for_box());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    the_room_goes_on("the save dialog");
    key(dialog, Qt::Key_Return);  // the proposed name: the room's, "blah"
    const QString saved = QDir(folder.path()).filePath("blah.aol");
    ASSERT_TRUE(wait_until("the saved file", [&] { return QFile::exists(saved); }));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"op:Boss Man:"));
}

TEST_F(BoxesEndToEnd, with_the_add_op_box_up) {
    loop.main().run([&] { probe(loop.engine()).op_editor().add_click(); });
    auto* box = qobject_cast<QInputDialog*>(wait_for_box());
    ASSERT_NE(box, nullptr);
    the_room_goes_on("the input box");
    QTest::keyClicks(box->findChild<QLineEdit*>(), "Joe Smith");
    key(box, Qt::Key_Return);
    ASSERT_TRUE(wait_until("Joe Smith on the op list",
                           [&] { return loop.engine().state().find_op("Joe Smith").has_value(); }));
    EXPECT_TRUE(wait_until("Joe Smith's op announced", [&] {
        const auto lines = said();
        return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("Joe Smith has been op'd") != std::string::npos;
        });
    }));
}

TEST_F(BoxesEndToEnd, with_the_reset_question_up) {
    // Something for the reset to clear: the list holds one name while the question is up and none
    // after Yes.
    loop.main().run([&] { probe(loop.engine()).state().set_list(RoomList::imm, {"Ann"}); });
    loop.main().run([&] { probe(loop.engine()).settings().reset_click(); });
    auto* box = qobject_cast<QMessageBox*>(wait_for_box());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(),
              "Are you sure you want to reset setttings? Current unsaved settings will be lost.");
    the_room_goes_on("the Yes/No question");
    // Asking has changed nothing yet. The room's check also had to come before Yes, since the
    // reset takes Boss Man off the op list and his help/ depends on his being there.
    EXPECT_EQ(loop.engine().state().immune().size(), 1u);
    key(box, Qt::Key_Return);  // Yes
    EXPECT_TRUE(wait_until("the reset", [&] { return loop.engine().state().immune().empty(); }));
    EXPECT_TRUE(loop.engine().state().ops().empty());
}

TEST_F(BoxesEndToEnd, with_a_refused_fields_error_up) {
    loop.main().choose_page("Opt_chat_Settings");
    auto* field = loop.main().findChild<QLineEdit*>("txt_banpause");
    ASSERT_NE(field, nullptr);
    loop.main().activateWindow();
    field->setFocus(Qt::MouseFocusReason);
    // Selects what the field holds, so that the 0 replaces it. Added to the end of a 30 it would
    // make 300, which is above 0 and brings up no error.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "0");
    // Leaving the field is what has its value checked.
    QTest::keyClick(field, Qt::Key_Tab);
    auto* box = qobject_cast<QMessageBox*>(wait_for_box());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "Ban pause must be above 0");
    EXPECT_EQ(box->windowTitle().toStdString(), "Error");
    the_room_goes_on("an error box");
    key(box, Qt::Key_Return);
    EXPECT_TRUE(wait_until("the box gone", [] { return open_box() == nullptr; }));
    // Back in the field, emptied, on its page.
    // The window's focus is in the field, which has the keyboard again as soon as
    // the window is active again.
    EXPECT_EQ(loop.main().focusWidget(), field);
    loop.main().activateWindow();
    EXPECT_TRUE(wait_until("the focus back in the field",
                           [&] { return QApplication::focusWidget() == field; }));
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->isVisible());
    // The refused 0 never became the setting, and neither did the emptied field: the pause is
    // still 30.
    EXPECT_EQ(loop.engine().pause().pause_seconds(), 30);
}

// A service that sends item after item the roster cannot read: the relay goes on,
// and one box counts them.
TEST_F(BoxesEndToEnd, a_thousand_unreadable_roster_items_bring_up_one_box) {
    const std::vector<std::string> entry = test::room_entry_with_open_roster();
    std::string burst;
    for (const auto& f : entry) burst += bytes_from_hex(f);
    loop.service().send(qbytes(burst));
    // The total the client will hold once the whole room entry has come through: with 2 frames
    // already there and an entry of 4, it is 6, and the items below bring it to 1006.
    const std::size_t before = to_client().size() + entry.size();
    ASSERT_TRUE(
        wait_until("the room entry at the client", [&] { return to_client().size() == before; }));

    const std::string unreadable = bytes_from_hex(room::room_frame(room::kStream, "7700410042"));
    // Ten writes of a hundred items each, so many frames arrive joined together and the relay has
    // to part them. The short wait lets the event loop run between writes, so items also come in
    // while the box is up.
    for (int round = 0; round < 10; ++round) {
        std::string hundred;
        for (int i = 0; i < 100; ++i) hundred += unreadable;
        loop.service().send(qbytes(hundred));
        QTest::qWait(1);
    }
    ASSERT_TRUE(wait_until("the thousand items at the client",
                           [&] { return to_client().size() == before + 1000; }));
    auto* box = qobject_cast<QMessageBox*>(wait_for_box());
    ASSERT_NE(box, nullptr);
    // The first item is shown and the rest are counted: 1 + 999 = 1000.
    EXPECT_EQ(box->text().toStdString(), "error unkown= 7700410042 (and 999 more)");
    EXPECT_EQ(loop.main().findChildren<QMessageBox*>().size(), 1);
    // No further box is queued behind this one, which a count of the visible boxes alone would not
    // show.
    EXPECT_EQ(loop.engine().questions().waiting(), 0u);
    // The list ends at last, and chat lines are chat lines again.
    loop.service().send(qbytes(bytes_from_hex(room::room_frame(
        room::kStream, test::roster::item_8c("Fay") + test::roster::end_marker("2241")))));
    the_room_goes_on("the roster's error");
    key(box, Qt::Key_Return);
    // One Return is enough, as the 999 other items left no boxes of their own to answer.
    EXPECT_TRUE(wait_until("the box gone", [] { return open_box() == nullptr; }));
}

}  // namespace
}  // namespace tovi
