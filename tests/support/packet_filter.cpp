#include "support/packet_filter.h"

#include "operator/switches.h"
#include "ports/questions.h"
#include "room/chat_lines.h"
#include "room/moderation_state.h"
#include "support/fakes.h"

namespace tovi::test {

void filter_packets(RoomOptions& options, bool on) {
    FakeDialogs dialogs;
    dialogs.answers = {Answer::Yes};
    Questions questions(dialogs);
    ModerationState state;
    ChatLines chat;
    FeatureSwitches switches({state, chat, options, questions});
    switches.set_packet_filter(on);
}

}  // namespace tovi::test
