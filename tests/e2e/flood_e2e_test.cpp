// Floods over loopback, through the real relay: a peer that sends far more than
// any room would must leave the program's memory and pace as they were. Each test
// states its bound, checks that a fresh frame still comes through within a second,
// and that what is left over for the next connection stays within the caps.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <chrono>

#include "ports/limits.h"
#include "qt_support/loopback.h"
#include "qt_support/platform.h"
#include "support/core_fixture.h"
#include "support/frames.h"
#include "support/room_frames.h"

// Under AddressSanitizer freed memory waits in a quarantine and every step is slower:
// the memory bounds are not checked there, and the fresh frame has longer.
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
constexpr int kFreshFrameMs = 10000;
#else
constexpr bool kMemoryMeasured = true;
constexpr int kFreshFrameMs = 1000;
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

// A frame the service sends after the flood: it must reach the client within a
// second, so the relay has not fallen behind.
void expect_fresh_frame_within_a_second(test::Loopback& loop, test::FakeClient& client) {
    const std::string probe =
        bytes(frame_2a("41"
                       "7A"
                       "0123"
                       "50524F4245"));
    const auto before = client.received().size();
    const auto start = std::chrono::steady_clock::now();
    loop.service().send(qbytes(probe));
    const auto wanted = before + static_cast<qsizetype>(probe.size());
    ASSERT_TRUE(wait_until(
        [&] {
            return client.received().size() >= wanted &&
                   sbytes(client.received()).ends_with(probe.substr(4));
        },
        kFreshFrameMs));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    EXPECT_LT(took.count(), kFreshFrameMs);
    EXPECT_TRUE(sbytes(client.received()).ends_with(probe.substr(4)));
}

// The lines the queue may have said while a flood was read: one each 600 ms, and a few
// more for the timer's edges. A slow machine (or a sanitizer) reads for longer.
std::size_t lines_said_since(const QElapsedTimer& clock) {
    return static_cast<std::size_t>(clock.elapsed() / 600) + 5;
}

std::unique_ptr<test::FakeClient> connect_2a(test::Loopback& loop) {
    auto client = loop.connect_client();
    client->send(qbytes(bytes_from_hex(room::client_ph())));
    wait_until([&] { return loop.service().received().size() > 0; });
    return client;
}

// Each failure queues a room line: the queue keeps its cap and counts the rest,
// and the next connection starts with no more than the cap waiting.
TEST(FloodEndToEnd, eject_failures_fill_the_chat_queue_to_its_cap_and_are_counted) {
    test::Loopback loop;
    auto client = connect_2a(loop);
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
    const ChatLines& chat = loop.engine().chat;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(wait_until(
        [&] {
            return chat.lst_chatsend.size() + chat.dropped() + lines_said_since(clock) >= kNotices;
        },
        20000));
    EXPECT_LE(chat.lst_chatsend.size(), limits::kMaxQueuedChatLines);
    EXPECT_GT(chat.dropped(), kNotices - limits::kMaxQueuedChatLines - 50);
    EXPECT_LT(resident.grown_mb(), 64);
    expect_fresh_frame_within_a_second(loop, *client);

    client.reset();
    ASSERT_TRUE(wait_until([&] { return loop.engine().relay.lbl_stat1 == "sock closed"; }));
    auto next = connect_2a(loop);
    EXPECT_LE(chat.lst_chatsend.size(), limits::kMaxQueuedChatLines);
}

// Recording a confirmation looks the name up in an index: a flood of them is
// handled at the pace it arrives, every one forwarded to the client.
TEST(FloodEndToEnd, a_flood_of_confirmations_is_recorded_without_falling_behind) {
    test::Loopback loop;
    auto client = connect_2a(loop);
    const Resident resident;
    constexpr std::size_t kConfirmations = 60'000;
    std::string flood;
    for (std::size_t i = 0; i < kConfirmations; ++i)
        flood += bytes_from_hex(room::confirmation("Banned " + std::to_string(i)));
    const auto flood_size = static_cast<qsizetype>(flood.size());
    const auto start = std::chrono::steady_clock::now();
    loop.service().send(qbytes(flood));
    flood.clear();
    flood.shrink_to_fit();
    ASSERT_TRUE(wait_until([&] { return client->received().size() >= flood_size; }, 20000));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    EXPECT_LT(took.count(), 10000);
    EXPECT_EQ(loop.engine().state.lst_ejected.size(), kConfirmations);
    EXPECT_LE(loop.engine().chat.lst_chatsend.size(), limits::kMaxQueuedChatLines);
    EXPECT_LT(resident.grown_mb(), 100);
    expect_fresh_frame_within_a_second(loop, *client);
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
    const ChatLines& chat = loop.engine().chat;
    long after_first = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto client = connect_2a(loop);
        const std::size_t handled_before = chat.lst_chatsend.size() + chat.dropped();
        QElapsedTimer clock;
        clock.start();
        loop.service().send(qbytes(flood));
        ASSERT_TRUE(wait_until([&] { return client->received().size() >= forwarded; }, 20000));
        // Two lines for each name (its confirmation and its failure), less those the
        // queue said meanwhile.
        EXPECT_GE(chat.lst_chatsend.size() + chat.dropped() + lines_said_since(clock),
                  handled_before + 40'000);
        expect_fresh_frame_within_a_second(loop, *client);
        if (round == 0) after_first = test::resident_kb();
        client.reset();
        ASSERT_TRUE(wait_until([&] { return loop.engine().relay.lbl_stat1 == "sock closed"; }));
    }
    EXPECT_EQ(loop.engine().state.lst_users.size(), 20'000u);
    EXPECT_TRUE(loop.engine().state.lst_ejected.empty());
    EXPECT_LE(chat.lst_chatsend.size(), limits::kMaxQueuedChatLines);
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
    loop.engine().options.chk_full_join = true;
    auto client = connect_2a(loop);
    QTcpSocket& service_end = *loop.service().connection();
    QObject::disconnect(&service_end, &QTcpSocket::readyRead, nullptr, nullptr);
    service_end.setReadBufferSize(4096);
    const Resident resident;

    const std::string notice = bytes_from_hex(room::room_full());
    std::string flood;
    for (int i = 0; i < 20'000; ++i) flood += notice;
    for (int round = 0; round < 10; ++round) {
        loop.service().send(qbytes(flood));
        QTest::qWait(50);
    }
    QTest::qWait(300);
    EXPECT_LE(loop.main().link().backlog(Side::Server), 64u * 1024);
    EXPECT_LT(resident.grown_mb(), 64);
    expect_fresh_frame_within_a_second(loop, *client);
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
    ASSERT_TRUE(test::held_back(service_end, 10000));
    EXPECT_FALSE(loop.engine().relay.accepts_data(Side::Server));
    EXPECT_LT(resident.grown_mb(), 2 * 32 + 16);  // the test's own two copies of the flood

    client->send(qbytes(bytes_from_hex(room::client_ph())));
    ASSERT_TRUE(wait_until(
        [&] { return client->received().size() >= static_cast<qsizetype>(flood.size()); }, 20000));
    EXPECT_EQ(client->received().size(), static_cast<qsizetype>(flood.size()));
}

}  // namespace
}  // namespace tovi
