#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "policy/limits.h"
#include "settings/settings_fixture.h"
#include "support/random_input.h"
#include "support/allocations.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

using SettingsBadInput = test::SettingsFixture;

constexpr const char* kLoaded = "Tovi2 settings loaded";

std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    return test::random_bytes(random, n);
}

TEST_F(SettingsBadInput, binary_junk_is_read_to_its_end_and_a_good_line_after_it_counts) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const std::string junk = random_bytes(1 << 20, seed);
        probe(engine).settings().load_tovi2(write_file("junk.aol", junk + "\r\n\"imm:after\"\r\n"));
        EXPECT_EQ(engine.state().immune().back(), "after") << seed;
        EXPECT_EQ(queued(), std::vector<std::string>{kLoaded});
        EXPECT_EQ(box_titles().back(), "Tovi2");
        probe(engine).settings().load_nirel3(write_file("settings2", junk));
        EXPECT_EQ(queued(), std::vector<std::string>{"Nirel3 settings loaded"});
        box_titles();
    }
}

TEST_F(SettingsBadInput, nul_bytes_are_bytes_like_any_other) {
    using namespace std::string_literals;
    probe(engine).settings().load_tovi2(
        write_file("nul-bytes.aol",
                   "\"imm:a\0b\"\r\n\0\0\0\r\n\"op:N\0:True\"\r\n\"im\0m:x\"\r\n\"chat:\0\"\r\n"s));
    EXPECT_EQ(engine.state().immune(), std::vector<std::string>{"a\0b"s});
    ASSERT_EQ(engine.state().ops().size(), 1u);
    EXPECT_EQ(engine.state().ops()[0].name, "N\0"s);
    EXPECT_EQ(engine.options().room(), "\0"s);
    EXPECT_EQ(queued(), std::vector<std::string>{kLoaded});
}

TEST_F(SettingsBadInput, lines_of_a_million_characters) {
    const std::size_t million = 1000000;
    std::string many_flags = "\"op:Joe";
    for (std::size_t i = 0; i < million / 6; ++i) many_flags += ":False";
    const std::string file = "\"aw:" + std::string(million, 'x') + "\"\r\n" +   //
                             "\"imm:" + std::string(million, ':') + "\"\r\n" +  //
                             many_flags + "\"\r\n" +                            //
                             std::string(million, ',') + "\r\n" +               //
                             std::string(million, ' ') + "\r\n" +               //
                             "\"ab:" + std::string(million, '"') + "\r\n" +     //
                             "\"chat:" + std::string(million, 'y');  // no quote, no break
    probe(engine).settings().load_tovi2(write_file("long.aol", file));
    ASSERT_EQ(engine.state().words().size(), 1u);
    EXPECT_EQ(engine.state().words()[0].size(), million);
    EXPECT_EQ(engine.state().immune(), std::vector<std::string>{""});
    ASSERT_EQ(engine.state().ops().size(), 1u);
    EXPECT_EQ(engine.state().ops()[0].withdrawn, PermissionFlags{});
    EXPECT_EQ(engine.state().auto_ban(), std::vector<std::string>{""});
    EXPECT_EQ(engine.options().room(), std::string(million, 'y'));
    EXPECT_EQ(queued(), std::vector<std::string>{kLoaded});
}

TEST_F(SettingsBadInput, the_last_line_needs_no_line_break) {
    for (const char* file : {"\"imm:last\"", "\"imm:last", "imm:last", "  imm:last,"}) {
        probe(engine).state().set_list(RoomList::imm, {});
        probe(engine).settings().load_tovi2(write_file("last.aol", file));
        EXPECT_EQ(engine.state().immune(), std::vector<std::string>{"last"}) << file;
    }
}

// Reading is linear in the file: ten times the lines cost ten times the work, counted
// as the bytes the load allocates. Its speed is measured in the benchmarks.
TEST_F(SettingsBadInput, megabytes_of_short_lines_load_in_linear_work) {
    const std::vector<std::string> lines = {
        "\"imm:n\"\r\n", "ab:x\r\n",           "\"zz:1\"\r\n",   "aw:w,op:o\r\n",
        "\r\n",          "\"g_kick:1\"\n",     "\"g_kick:0\"\r", "\"font:Arial\"\r\n",
        "junk\r\n",      "\"d_ban:TRUE\"\r\n",
    };
    struct Load {
        std::size_t bytes;
        std::size_t allocated;
    };
    const auto load = [&](std::size_t rounds) {
        std::string file;
        for (std::size_t i = 0; i < rounds; ++i) {
            for (const std::string& line : lines) file += line;
        }
        const std::string name = write_file("big.aol", file);
        for (RoomList list : {RoomList::imm, RoomList::autoban, RoomList::words})
            probe(engine).state().set_list(list, {});
        probe(engine).state().clear_ops();
        probe(engine).chat().clear();
        test::AllocationCount allocated;
        probe(engine).settings().load_tovi2(name);
        const Load done{file.size(), allocated.bytes()};
        EXPECT_EQ(engine.state().immune().size(), rounds);
        EXPECT_EQ(engine.state().auto_ban().size(), rounds);
        EXPECT_EQ(engine.state().words().size(), rounds);
        EXPECT_EQ(engine.state().ops().size(), rounds);
        // Each switch line says so: the queue takes its fill and counts the rest.
        EXPECT_EQ(engine.chat().lines().size(), limits::kMaxQueuedChatLines);
        EXPECT_EQ(engine.chat().dropped(), 2 * rounds + 1 - limits::kMaxQueuedChatLines);
        return done;
    };
    const Load small = load(4'500);
    const Load large = load(45'000);  // 4 MB
    ASSERT_GT(small.allocated, 0u);
    const double growth =
        static_cast<double>(large.allocated) / static_cast<double>(small.allocated);
    // Linear work is about ten times (less, as lists grow by doubling); copying the
    // rest of the file for each line, about a hundred.
    EXPECT_LT(growth, 20.0) << small.allocated << " bytes allocated for " << small.bytes
                            << " bytes of file, " << large.allocated << " for " << large.bytes;
}

// The question is the operator's to answer once; a file must not hold him in a
// row of boxes by turning the filter on and off.
TEST_F(SettingsBadInput, the_packet_filter_question_is_asked_once_per_load) {
    std::string file;
    for (int i = 0; i < 10000; ++i) file += "\"packetfilter:1\"\r\n\"packetfilter:0\"\r\n";
    file += "\"packetfilter:1\"\r\n";
    const std::string name = write_file("filter.aol", file);

    probe(engine).settings().load_tovi2(name);  // answered No
    EXPECT_EQ(box_titles(), (std::vector<std::string>{"Warning", "Tovi2"}));
    EXPECT_FALSE(engine.options().packet_filter());

    dialogs.answers.push_back(Answer::Yes);
    probe(engine).settings().load_tovi2(name);
    EXPECT_EQ(box_titles(), (std::vector<std::string>{"Warning", "Tovi2"}));
    EXPECT_EQ(queued(), (std::vector<std::string>{kLoaded, "Packet filter enabled", kLoaded}));
}

}  // namespace
}  // namespace tovi
