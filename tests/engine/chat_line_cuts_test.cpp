// A chat line spread over two or three frames reaches the room's handling once and
// whole, however the service's bytes are cut into chunks: whole, at every point
// into two chunks, and byte by byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/core_fixture.h"
#include "support/room_frames.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

namespace room = test::room;

struct SpreadLine {
    const char* name;
    std::vector<std::string> frames;  // hex
    std::string heard;                // what the room view shows of it
};

std::vector<SpreadLine> spread_lines() {
    const std::string first(119, 'a');
    const std::string middle(81, 'b');
    const std::string rest = "the end of it";
    const std::string html_first = "<font face='Arial'>" + std::string(100, 'c');
    return {
        {"two frames",
         {room::chat_first({"Bob"}, first, static_cast<unsigned>(first.size() + rest.size())),
          room::chat_last(rest)},
         "Bob: " + first + rest + "\r\n"},
        {"three frames",
         {room::chat_first({"Bob"}, first,
                           static_cast<unsigned>(first.size() + middle.size() + rest.size())),
          room::chat_middle(middle), room::chat_last(rest)},
         "Bob: " + first + middle + rest + "\r\n"},
        {"three frames ended by the closing tag, short-headed, one-digit sender",
         {room::chat_first({"Ann", true}, html_first, 255, true), room::chat_middle("dd<BR>ee"),
          room::chat_last("ff</html>")},
         "Ann: " + std::string(100, 'c') + "dd\reeff\r\n"},
    };
}

class ChatLineCuts : public test::EngineFixture {};

TEST_F(ChatLineCuts, a_line_over_several_frames_is_heard_once_however_the_chunks_fall) {
    probe(engine).room().set_show_chat_text(true);
    for (const SpreadLine& line : spread_lines()) {
        SCOPED_TRACE(line.name);
        std::string bytes;
        for (const std::string& f : line.frames) bytes += bytes_from_hex(f);

        std::vector<std::vector<std::size_t>> cutsets{{}};
        std::vector<std::size_t> every;
        for (std::size_t k = 1; k < bytes.size(); ++k) {
            cutsets.push_back({k});
            every.push_back(k);
        }
        cutsets.push_back(every);

        for (const auto& cuts : cutsets) {
            probe(engine).room().clear();
            std::size_t at = 0;
            for (std::size_t cut : cuts) {
                engine.on_data(Side::Server, std::string_view(bytes).substr(at, cut - at));
                at = cut;
            }
            engine.on_data(Side::Server, std::string_view(bytes).substr(at));
            ASSERT_EQ(engine.room().text(), line.heard)
                << "cuts: " << cuts.size() << " first " << (cuts.empty() ? 0 : cuts[0]);
            // Chat frames are the room's own: none reaches the client.
            ASSERT_TRUE(take_to_client().empty());
        }
    }
}

}  // namespace
}  // namespace tovi
