// What the guard keeps stays within its bounds whatever the room sends, and a
// line costs no more as the room's history grows.

#include <gtest/gtest.h>

#include "guard/guard_fixture.h"
#include "policy/limits.h"
#include "support/allocations.h"

namespace tovi {
namespace {

// A name of the longest kept length, so that every text is on the heap.
std::string long_name(std::size_t i) {
    std::string n = std::string("n").append(std::to_string(i));
    n.resize(limits::kMaxKeptName, 'q');
    return n;
}

// A number in letters, each followed by a "z": waves compare letters only, and
// one letter twice in a row as one.
std::string letters(std::size_t n) {
    std::string out;
    do {
        out.push_back(static_cast<char>('a' + n % 25));
        out.push_back('z');
        n /= 25;
    } while (n != 0);
    return out;
}

std::string distinct_line(std::size_t i, std::size_t j) {
    std::string line = "line " + std::to_string(i) + " number " + std::to_string(j) + " ";
    while (line.size() < 2 * kLineKeyBytes) line += static_cast<char>('a' + (i + j) % 26);
    return line;
}

class GuardBounds : public test::GuardTest {};

TEST_F(GuardBounds, every_store_holds_at_most_its_bound_and_the_whole_within_the_guards) {
    // No rule acts on what fills the windows, so that only the bounds decide.
    change([](GuardSettings& s) {
        s.flood.lines = guard_bounds::kFloodLines.max;
        s.repeat.lines = guard_bounds::kRepeatLines.max;
        s.wave.names = guard_bounds::kWaveNames.max;
        s.caps.common.on = false;
        s.long_line.common.on = false;
    });
    const std::size_t names = limits::kMaxGuardNames + 500;
    for (std::size_t i = 0; i < names; ++i) {
        guard.joined(long_name(i));
        for (std::size_t j = 0; j < NameWindow::kRepeatLines; ++j)
            guard.chat_line(long_name(i), distinct_line(i, j));
    }
    // Waves that never quite come: each line said by one name fewer than a wave.
    for (std::size_t line = 0; line < limits::kMaxWaveLines + 100; ++line) {
        for (std::size_t n = 0; n + 1 < WaveWatch::kMaxNames; ++n)
            guard.chat_line(long_name(n), "a wave that never comes, number " + letters(line));
    }
    // Points for more names than are kept.
    change([](GuardSettings& s) { s.caps.common.on = true; });
    for (std::size_t i = 0; i < limits::kMaxStrikeNames + 500; ++i)
        guard.chat_line(long_name(i), "SHOUT SHOUT SHOUT");
    EXPECT_EQ(guard.windows().size(), limits::kMaxGuardNames);
    EXPECT_EQ(guard.waves().lines(), limits::kMaxWaveLines);
    EXPECT_EQ(guard.ledger().size(), limits::kMaxStrikeNames);
    EXPECT_LE(guard.memory_bytes(), limits::kMaxGuardBytes);
    // The newest stay: the last names to speak have their windows and points.
    EXPECT_NE(guard.windows().find(long_name(names - 1)), nullptr);
    EXPECT_EQ(guard.ledger().points(long_name(limits::kMaxStrikeNames + 499)), 1);
    EXPECT_EQ(guard.ledger().points(long_name(0)), 0);

    // Leaves for every name, again and again: the leaves are bounded too (past
    // the bound the name that left first is forgotten at once).
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < names; ++i) guard.left(long_name(i));
        EXPECT_LE(guard.memory_bytes(), limits::kMaxGuardBytes);
    }

    // Once they have all gone and their time has passed, nothing of them is left.
    ticks(120);
    EXPECT_EQ(guard.windows().size(), 0u);
    EXPECT_EQ(guard.waves().lines(), 0u);
}

TEST_F(GuardBounds, a_line_costs_the_same_after_a_long_history) {
    // Allocations of one line, as a measure of its work: the same at the start and
    // after a hundred thousand lines of a hundred names.
    const auto cost_of_a_line = [&] {
        const test::AllocationCount count;
        guard.chat_line("Newcomer", "is anybody here from the north side of town");
        return count.bytes();
    };
    guard.chat_line("Newcomer", "first");
    const std::size_t at_start = cost_of_a_line();
    for (int i = 0; i < 100'000; ++i) {
        guard.chat_line("name" + std::to_string(i % 100), "chatter number " + std::to_string(i));
        if (i % 1000 == 0) ticks(1);
    }
    EXPECT_LE(cost_of_a_line(), at_start + 64);
}

}  // namespace
}  // namespace tovi
