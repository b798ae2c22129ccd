// The system's own files and clock, on the disk and the clock of the machine the
// tests run on (Windows under Wine among them).

#include "app/system/system_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>

#include "app/system/system_clock.h"
#include "app/system/utf8_path.h"

namespace tovi {
namespace {

class SystemFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tovi-files-" + std::to_string(std::random_device{}()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A name in the folder, as the window hands names over.
    std::string name(const std::string& utf8) const {
        return utf8_from_path(dir / path_from_utf8(utf8));
    }
    std::size_t entries() const {
        std::size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            (void)entry;
            ++n;
        }
        return n;
    }

    std::filesystem::path dir;
    SystemFiles files;
};

TEST_F(SystemFilesTest, a_file_saved_reads_back_byte_for_byte_under_a_utf8_name) {
    const std::string bytes("line\r\n\0\xE9\xFF end", 14);
    std::filesystem::create_directories(dir / path_from_utf8("Zoë"));
    const std::string file = name("Zoë/José settings.aol");
    ASSERT_TRUE(files.save(file, bytes));
    EXPECT_EQ(files.read(file), bytes);
    ASSERT_TRUE(files.save(file, "short"));
    EXPECT_EQ(files.read(file), "short");  // replaced whole
    EXPECT_EQ(entries(), 1u);               // nothing left beside it
}

// What cannot be read is no file's contents; what cannot be saved makes nothing.
TEST_F(SystemFilesTest, what_is_no_file_reads_as_none_and_saves_as_a_failure) {
    std::filesystem::create_directories(dir / "a folder");
    struct Case {
        const char* what;
        std::string name;
    };
    const Case cases[] = {
        {"missing", name("missing.aol")},
        {"a folder", name("a folder")},
        {"in a missing folder", name("no such folder/history.csv")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files.read(c.name), std::nullopt) << c.what;
        if (std::string(c.what) != "missing") {
            EXPECT_FALSE(files.save(c.name, "x")) << c.what;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "no such folder"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a folder"));
}

#ifndef _WIN32
// The longest name the system allows (255 bytes here) saves as any other: the
// new file beside it has a short name of its own.
TEST_F(SystemFilesTest, a_name_as_long_as_the_system_allows_is_written) {
    const std::string file = name(std::string(246, 'h') + ".csv");
    ASSERT_TRUE(files.save(file, "time,who,what,target,outcome\r\n"));
    EXPECT_EQ(files.read(file), "time,who,what,target,outcome\r\n");
    EXPECT_EQ(entries(), 1u);
}
#endif

TEST(SystemClockTest, tells_the_local_time_to_the_second) {
    SystemClock clock;
    const std::string now = clock.now();
    EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << now;
    const std::string today = clock.today();
    EXPECT_TRUE(std::regex_match(today, std::regex(R"(\d{4}-\d\d-\d\d)"))) << today;
}

}  // namespace
}  // namespace tovi
