// The program's timers over loopback, as the service sees them: the chat queue's
// lines and the time-ban walks, timed by the system's own arrival stamps so that a
// busy machine, which reads late, cannot make a gap look shorter than it was.
//
// The time-ban test takes two minutes (its walks come 61 seconds apart, the first
// a minute after start-up): PacingEndToEndLong.* names it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "qt_support/loopback.h"
#include "qt_support/platform.h"
#include "support/core_fixture.h"
#include "support/room_frames.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

using test::qbytes;
using test::wait_until;
namespace room = test::room;

// The program relaying a 2A client to a service that stamps what arrives.
class StampedLoopback {
public:
    StampedLoopback() {
        loop.main().run([&] {
            probe(loop.engine()).relay().set_address(RelayAddress::server_port,
                                              std::to_string(service.serverPort()));
        });
        client = std::make_unique<test::FakeClient>(loop.relay_port());
        EXPECT_TRUE(wait_until("the client connected and the relay at the service",
                               [&] { return client->connected() && service.connections() > 0; }));
        client->send(qbytes(bytes_from_hex(room::client_ph())));  // names the framing: 2A
        EXPECT_TRUE(wait_until("the client's first frame at the service",
                               [&] { return !service.frames().empty(); }));
    }

    test::Loopback loop;
    test::StampedService service;
    std::unique_ptr<test::FakeClient> client;
};

double ms_between(const test::StampedService::Frame& a, const test::StampedService::Frame& b) {
    return static_cast<double>(b.arrived_ns - a.arrived_ns) / 1e6;
}

// The first frame of each chat line (a line goes out as one to three frames, written
// together).
std::vector<test::StampedService::Frame> line_starts(
    const std::vector<test::StampedService::Frame>& frames) {
    std::vector<test::StampedService::Frame> starts;
    for (const auto& f : frames) {
        const std::string payload = hex_from_bytes(f.bytes.substr(6));
        if (payload.starts_with("41450B08") || payload.starts_with("414503E10001"))
            starts.push_back(f);
    }
    return starts;
}

TEST(PacingEndToEnd, twenty_queued_lines_reach_the_service_at_least_600_ms_apart) {
    if (!test::StampedService::stamps()) GTEST_SKIP() << "no arrival stamps on this system";
    StampedLoopback room;
    constexpr std::size_t kLines = 20;
    room.loop.main().run([&] {
        // Long lines too, which go out as two and three frames.
        for (std::size_t i = 0; i < kLines; ++i)
            probe(room.loop.engine()).chat().queue_chat_line("line " + std::to_string(i) +
                                                      std::string(i % 3 * 70, '.'));
    });
    ASSERT_TRUE(wait_until("twenty lines at the service",
                           [&] { return line_starts(room.service.frames()).size() >= kLines; }));
    const auto starts = line_starts(room.service.frames());
    ASSERT_EQ(starts.size(), kLines);
    EXPECT_EQ(test::chat_lines_of(test::split_frames_hex([&] {
                  std::string all;
                  for (const auto& f : room.service.frames()) all += f.bytes;
                  return all;
              }()))
                  .size(),
              kLines);

    std::vector<double> gaps;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        ASSERT_GE(starts[i - 1].arrived_ns, 0) << "line " << i - 1 << " has no arrival stamp";
        gaps.push_back(ms_between(starts[i - 1], starts[i]));
    }
    const auto [least, most] = std::minmax_element(gaps.begin(), gaps.end());
    double sum = 0;
    for (double g : gaps) sum += g;
    std::printf(
        "[ pacing   ] %zu gaps between lines at the service: least %.3f ms, mean %.3f ms, "
        "most %.3f ms\n",
        gaps.size(), *least, sum / static_cast<double>(gaps.size()), *most);
    // A busy machine only makes a gap longer; the 2 ms are the stamps' own slack.
    for (std::size_t i = 0; i < gaps.size(); ++i)
        EXPECT_GE(gaps[i], 598.0) << "between lines " << i << " and " << i + 1;
}

// The walk of the banned list comes every 61st tick of the one-second timer: a time
// ban of one minute, recorded before a walk that lifts another, is lifted at the
// next walk, 61 seconds after it.
TEST(PacingEndToEndLong, a_one_minute_time_ban_is_lifted_61_seconds_after_the_walk_before_it) {
    if (!test::StampedService::stamps()) GTEST_SKIP() << "no arrival stamps on this system";
    StampedLoopback room;
    room.loop.main().run([&] {
        ModerationState& s = probe(room.loop.engine()).state();
        s.add_banned_name(hex_from_bytes("First Out"), true, BanTag::time_ban(1));
        s.add_banned_name(hex_from_bytes("Second Out"), true, BanTag::time_ban(2));
    });
    // An unban frame from its length on: its number is the relay's.
    const auto unban_after_number = [](const char* name) {
        std::string hex = *unban_frame(name);
        hex.replace(4, 4, "0000");
        return bytes_from_hex(hex).substr(4);
    };
    const std::string first = unban_after_number("First Out");
    const std::string second = unban_after_number("Second Out");
    const auto unban_of = [&](const std::string& wanted) -> const test::StampedService::Frame* {
        for (const auto& f : room.service.frames()) {
            if (f.bytes.size() >= 4 && f.bytes.substr(4) == wanted) return &f;
        }
        return nullptr;
    };
    // The first walk is due 62 seconds after start-up, the second 61 after it.
    ASSERT_TRUE(wait_until(
        "the first walk's unban at the service", [&] { return unban_of(first) != nullptr; },
        120'000));
    ASSERT_TRUE(wait_until(
        "the second walk's unban at the service", [&] { return unban_of(second) != nullptr; },
        120'000));
    ASSERT_GE(unban_of(first)->arrived_ns, 0);
    const double apart = ms_between(*unban_of(first), *unban_of(second)) / 1000;
    std::printf("[ pacing   ] the time-ban walks reached the service %.3f s apart\n", apart);
    EXPECT_NEAR(apart, 61.0, 1.0);
    EXPECT_TRUE(room.loop.engine().state().banned().empty());
}

}  // namespace
}  // namespace tovi
