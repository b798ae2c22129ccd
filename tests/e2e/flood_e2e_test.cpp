// Floods over loopback, through the real relay: a peer that sends far more than
// any room would must leave the program's memory and pace as they were. Each test
// states its bound, checks that the relay keeps serving both sides while the flood
// is read and that a fresh frame after it still comes through, and that what is
// left over for the next connection stays within the caps. How fast a fresh frame
// gets through a flood is measured in the benchmarks (scripts/bench.sh).

#include <gtest/gtest.h>

#include "policy/limits.h"
#include "qt_support/loopback.h"
#include "support/engine_probe.h"
#include "qt_support/platform.h"
#include "support/core_fixture.h"
#include "support/frames.h"
#include "support/room_frames.h"

// Under AddressSanitizer freed memory waits in a quarantine: the memory bounds are
// not checked there.
#if defined(__SANITIZE_ADDRESS__)
#define TOVI_FLOOD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVI_FLOOD_ASAN 1
#endif
#endif

namespace tovi {
namespace {

#if defined(TOVI_FLOOD_ASAN)
constexpr bool kMemoryMeasured = false;
#else
constexpr bool kMemoryMeasured = true;
#endif

using test::bytes;
using test::frame_2a;
using test::qbytes;
using test::sbytes;
using test::wait_until;
namespace room = test::room;

// What the process holds above what it held at the start, in MB; 0 where the
// system does not say.
class Resident {
public:
    Resident() : start_(test::resident_kb()) {}
    long grown_mb() const {
        const long now = test::resident_kb();
        return (!kMemoryMeasured || start_ < 0 || now < 0) ? 0 : (now - start_) / 1024;
    }

private:
    long start_;
};

// The lines the chat queue has said to the service on its latest connection.
std::size_t lines_said(test::Loopback& loop) {
    return loop.said_to_service().size();
}

// A frame the service sends after the flood: it reaches the client, after
// everything the flood had for the client, so the relay has read the flood to its
// end and still relays.
void expect_fresh_frame_after_the_flood(test::Loopback& loop, test::FakeClient& client) {
    const std::string probe = bytes(frame_2a("417A" + room::hex("fresh from the service")));
    loop.service().send(qbytes(probe));
    const std::string_view after_its_number = std::string_view(probe).substr(4);
    ASSERT_TRUE(wait_until("the service's fresh frame at the client",
                           [&] { return sbytes(client.received()).ends_with(after_its_number); }));
}

// Liveness under a flood from the service: a frame the client sends once the flood
// is on its way reaches the service while the relay is still reading the flood
// (`flood_read` says when it has read it all). The relay reads a side a socket
// buffer at a time, so a flood of many buffers always leaves it unfinished then.
void expect_client_frame_through_the_flood(test::Loopback& loop, test::FakeClient& client,
                                           const std::function<bool()>& flood_read) {
    const std::string payload = room::hex("At") + room::hex("fresh from the client");
    const std::string wanted = bytes(payload);
    const qsizetype before = loop.service().received().size();
    std::optional<bool> flood_read_on_arrival;
    QTcpSocket* service_end = loop.service().connection();
    // After the fake service's own reader, which keeps what arrived.
    const auto watch = QObject::connect(service_end, &QTcpSocket::readyRead, [&] {
        if (flood_read_on_arrival) return;
        if (sbytes(loop.service().received().mid(before)).find(wanted) == std::string::npos) return;
        flood_read_on_arrival = flood_read();
    });
    client.send(qbytes(bytes(frame_2a(payload))));
    const bool arrived = wait_until("the client's frame at the service during the flood",
                                    [&] { return flood_read_on_arrival.has_value(); });
    QObject::disconnect(watch);
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(*flood_read_on_arrival)
        << "the client's frame waited until the relay had read the whole flood";
}

// Each failure queues a room line: the queue keeps its cap and counts the rest,
// and the next connection starts with no more than the cap waiting.
TEST(FloodEndToEnd, eject_failures_fill_the_chat_queue_to_its_cap_and_are_counted) {
    test::Loopback loop;
    auto client = loop.connect_client_speaking_2a();
    const Resident resident;
    // Under the sanitizers each notice costs many times more: a smaller flood, still
    // forty times the cap, keeps the test within its time on a loaded machine.
    constexpr std::size_t kNotices = kMemoryMeasured ? 100'000 : 20'000;
    std::string flood;
    for (std::size_t i = 0; i < kNotices; ++i)
        flood += bytes_from_hex(room::eject_failure("User" + std::to_string(i % 1000)));
    loop.service().send(qbytes(flood));
    flood.clear();
    flood.shrink_to_fit();
    const ChatLines& chat = loop.engine().chat();
    // Each notice's line is waiting, dropped at the cap, or said already.
    const auto lines_handled = [&] {
        return chat.lines().size() + chat.dropped() + lines_said(loop);
    };
    expect_client_frame_through_the_flood(loop, *client,
                                          [&] { return lines_handled() >= kNotices; });
    ASSERT_TRUE(wait_until("a line for every notice", [&] { return lines_handled() >= kNotices; }));
    EXPECT_EQ(lines_handled(), kNotices);
    EXPECT_LE(chat.lines().size(), limits::kMaxQueuedChatLines);
    EXPECT_LT(resident.grown_mb(), 64);
    expect_fresh_frame_after_the_flood(loop, *client);

    client.reset();
    ASSERT_TRUE(wait_until("the relay closed",
                           [&] { return loop.engine().relay().labels().client_side == "sock closed"; }));
    auto next = loop.connect_client_speaking_2a();
    EXPECT_LE(chat.lines().size(), limits::kMaxQueuedChatLines);
}

// Recording a confirmation looks the name up in an index: a flood of them is
// recorded and forwarded to the client, every one, while the client is still
// served. (How fast is measured in the benchmarks.)
TEST(FloodEndToEnd, a_flood_of_confirmations_is_recorded_without_falling_behind) {
    test::Loopback loop;
    auto client = loop.connect_client_speaking_2a();
    const Resident resident;
    constexpr std::size_t kConfirmations = 60'000;
    std::string flood;
    for (std::size_t i = 0; i < kConfirmations; ++i)
        flood += bytes_from_hex(room::confirmation("Banned " + std::to_string(i)));
    const auto flood_size = static_cast<qsizetype>(flood.size());
    loop.service().send(qbytes(flood));
    flood.clear();
    flood.shrink_to_fit();
    const BannedNames& banned = loop.engine().state().banned();
    expect_client_frame_through_the_flood(loop, *client,
                                          [&] { return banned.size() >= kConfirmations; });
    ASSERT_TRUE(wait_until("every confirmation at the client",
                           [&] { return client->received().size() >= flood_size; }));
    EXPECT_EQ(banned.size(), kConfirmations);
    EXPECT_LE(loop.engine().chat().lines().size(), limits::kMaxQueuedChatLines);
    EXPECT_LT(resident.grown_mb(), 100);
    expect_fresh_frame_after_the_flood(loop, *client);
}

// The memory a flood takes need not be given back, but the same flood again must
// not take more: three rounds, each on a connection of its own.
TEST(FloodEndToEnd, repeated_floods_do_not_keep_growing_the_program) {
    test::Loopback loop;
    std::string flood;
    qsizetype forwarded = 0;  // confirmations and joins go on to the client
    for (std::size_t i = 0; i < 20'000; ++i) {
        const std::string name = std::to_string(i) + " Flooder";
        const std::string confirmed = bytes_from_hex(room::confirmation(name));
        const std::string joined = bytes_from_hex(room::join(name, room::JoinForm::counted));
        flood += confirmed + bytes_from_hex(room::eject_failure(name)) + joined;
        forwarded += static_cast<qsizetype>(confirmed.size() + joined.size());
    }
    const ChatLines& chat = loop.engine().chat();
    long after_first = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto client = loop.connect_client_speaking_2a();
        const std::size_t handled_before = chat.lines().size() + chat.dropped();
        // Two lines for each name (its confirmation and its failure): waiting,
        // dropped at the cap, or said already.
        const auto all_lines = [&] {
            return chat.lines().size() + chat.dropped() + lines_said(loop) >=
                   handled_before + 40'000;
        };
        loop.service().send(qbytes(flood));
        expect_client_frame_through_the_flood(loop, *client, all_lines);
        ASSERT_TRUE(wait_until("everything forwarded at the client",
                               [&] { return client->received().size() >= forwarded; }));
        EXPECT_TRUE(wait_until("a line for every confirmation and failure", all_lines));
        expect_fresh_frame_after_the_flood(loop, *client);
        if (round == 0) after_first = test::resident_kb();
        client.reset();
        ASSERT_TRUE(wait_until("the relay closed", [&] {
            return loop.engine().relay().labels().client_side == "sock closed";
        }));
    }
    EXPECT_EQ(loop.engine().state().users().size(), 20'000u);
    EXPECT_TRUE(loop.engine().state().banned().empty());
    EXPECT_LE(chat.lines().size(), limits::kMaxQueuedChatLines);
    const long now = test::resident_kb();
    if (kMemoryMeasured && after_first > 0 && now > 0) {
        EXPECT_LT((now - after_first) / 1024, 16);
    }
}

// "Bust if full?" against a service that answers every join with "room full" and
// reads nothing: one join is in flight at a time, so the joins waiting for the
// service stay within what the system's buffers took before it stopped reading.
TEST(FloodEndToEnd, room_full_notices_from_a_service_that_reads_nothing_do_not_pile_up_joins) {
    test::Loopback loop;
    probe(loop.engine()).options().set(RoomOption::bust_full, true);
    auto client = loop.connect_client_speaking_2a();
    QTcpSocket& service_end = *loop.service().connection();
    QObject::disconnect(&service_end, &QTcpSocket::readyRead, nullptr, nullptr);
    service_end.setReadBufferSize(4096);
    const Resident resident;

    const std::string notice = bytes_from_hex(room::room_full());
    std::string flood;
    for (int i = 0; i < 20'000; ++i) flood += notice;
    for (int round = 0; round < 10; ++round) {
        loop.service().send(qbytes(flood));
        ASSERT_TRUE(wait_until("the round of notices sent",
                               [&] { return service_end.bytesToWrite() == 0; }));
    }
    // Once the fresh frame is through, the relay has read every notice before it.
    expect_fresh_frame_after_the_flood(loop, *client);
    EXPECT_LE(loop.main().link().backlog(Side::Server), 64u * 1024);
    EXPECT_LT(resident.grown_mb(), 64);
}

// The service speaks first and goes on: its bytes wait for the client to name the
// framing, up to a bound, and then the service is held back by TCP. Once the
// client speaks, all of it arrives.
TEST(FloodEndToEnd, a_service_that_speaks_before_the_client_is_held_back_not_held) {
    test::Loopback loop;
    auto client = loop.connect_client();
    const Resident resident;
    std::string flood;
    while (flood.size() < 32u * 1024 * 1024)
        flood += bytes(frame_2a("4174" + std::string(1996, 'E')));
    loop.service().send(qbytes(flood));
    QTcpSocket& service_end = *loop.service().connection();
    ASSERT_TRUE(test::held_back(service_end,
                                [&] { return loop.engine().relay().held_back(Side::Server); }));
    EXPECT_TRUE(loop.engine().relay().held_back(Side::Server));
    EXPECT_EQ(loop.engine().relay().state(), RelayState::awaiting_framing);
    EXPECT_LT(resident.grown_mb(), 2 * 32 + 16);  // the test's own two copies of the flood

    client->send(qbytes(bytes_from_hex(room::client_ph())));
    ASSERT_TRUE(wait_until("the whole flood at the client", [&] {
        return client->received().size() >= static_cast<qsizetype>(flood.size());
    }));
    EXPECT_EQ(client->received().size(), static_cast<qsizetype>(flood.size()));
}

}  // namespace
}  // namespace tovi
