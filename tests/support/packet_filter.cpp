/*
 * Switches a test's RoomOptions packet filter through the real FeatureSwitches, built for one call
 * over throwaway parts. Only the options belong to the caller; the state, chat, timers and queue
 * around them vanish on return.
 */
#include "support/packet_filter.h"

#include "operator/switches.h"
#include "policy/questions.h"
#include "room/ban_pause.h"
#include "room/chat_lines.h"
#include "room/eject_queue.h"
#include "room/moderation_state.h"
#include "support/fakes.h"

namespace tovi::test {

namespace {

// The switches' eject queue, which the filter never asks to send anything.
class NoEjects : public EjectSender {
public:
    void send_eject(std::string_view, PendingEject) override {}
};

}  // namespace

void filter_packets(RoomOptions& options, bool on) {
    FakeDialogs dialogs;
    dialogs.answers = {Answer::Yes};
    Questions questions(dialogs);
    // Without this pump a question put to the broker would not reach the dialogs and their
    // scripted Yes.
    dialogs.pump_with([&] { questions.pump(); });
    ModerationState state;
    ChatLines chat;
    FakeTimers timers;
    BanPause pause(timers, chat);
    NoEjects sender;
    EjectQueue ejects({pause, state, sender});
    FeatureSwitches switches({state, chat, options, questions, ejects});
    switches.set_packet_filter(on);
    // Pumps while the locals are still alive, so the warning is answered before the function
    // returns.
    dialogs.settle();
}

}  // namespace tovi::test
