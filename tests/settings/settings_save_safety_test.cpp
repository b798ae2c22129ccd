// A save can be neither turned against the file's owner nor lose what he had: the
// new file is written beside the old one under a name nobody can plant, private
// while written, and takes the old one's place, mode and group only complete.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/settings_fixture.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

namespace fs = std::filesystem;

class SettingsSaveSafety : public test::SettingsFixture {
protected:
    // The folder's file names, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir))
            out.push_back(utf8_from_path(entry.path().filename()));
        std::sort(out.begin(), out.end());
        return out;
    }
    // A configuration whose file is some megabytes long.
    void make_a_long_file() {
        for (int i = 0; i < 100000; ++i)
            probe(engine).state().append_entry(RoomList::words, "word" + std::to_string(i));
    }
    bool saved_ok(std::string_view name) {
        dialogs.boxes().clear();
        save_as(name);
        return dialogs.boxes().empty();
    }
};

TEST_F(SettingsSaveSafety, a_planted_link_beside_the_file_is_never_written_through) {
    const std::string victim = write_file("victim", "the owner's other file");
    write_file("room.aol", "\"chat:old\"\r\n");
    std::error_code ec;
    // Where a save of old wrote its new file, and where a careless one might.
    for (const char* planted : {"room.aol.tmp", "room.aol.new", "room.aol~"}) {
        fs::create_symlink(dir / "victim", dir / planted, ec);
        if (ec) GTEST_SKIP() << "this system makes no links here: " << ec.message();
    }
    ASSERT_TRUE(saved_ok("room.aol"));
    EXPECT_EQ(read_file(victim), "the owner's other file");
    EXPECT_FALSE(fs::is_symlink(dir / "room.aol"));
    EXPECT_NE(read_file(path("room.aol")).find("\"chat:blah\""), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(dir / "room.aol.tmp"));
    EXPECT_EQ(names(), (std::vector<std::string>{"room.aol", "room.aol.new", "room.aol.tmp",
                                                 "room.aol~", "victim"}));
}

#ifndef _WIN32

// The process may write no more than a few bytes to any file while it stands;
// past them a write fails (or, with the signal's own action, kills the process).
class FileSizeLimit {
public:
    FileSizeLimit(rlim_t bytes, bool signal_kills) {
        getrlimit(RLIMIT_FSIZE, &before_);
        old_action_ = signal(SIGXFSZ, signal_kills ? SIG_DFL : SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, old_action_);
    }

private:
    rlimit before_{};
    void (*old_action_)(int) = nullptr;
};

TEST_F(SettingsSaveSafety, a_save_that_fails_midway_leaves_the_old_file_and_nothing_beside) {
    const std::string old_file = write_file("room.aol", "\"chat:old\"\r\n");
    make_a_long_file();
    bool ok = true;
    {
        const FileSizeLimit full_disk(64 * 1024, false);
        ok = saved_ok("room.aol");
    }
    EXPECT_FALSE(ok);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "Could not save the settings file " + old_file);
    EXPECT_EQ(read_file(old_file), "\"chat:old\"\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{"room.aol"});
}

TEST_F(SettingsSaveSafety, a_save_killed_midway_leaves_the_old_file_whole_and_the_next_save_works) {
    const std::string old_file = write_file("room.aol", "\"chat:old\"\r\n");
    make_a_long_file();
    // The process dies in the middle of writing the new file, as under kill -9.
    EXPECT_EXIT(
        {
            const FileSizeLimit full_disk(64 * 1024, true);
            save_as("room.aol");
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(read_file(old_file), "\"chat:old\"\r\n");
    const std::vector<std::string> after_crash = names();
    ASSERT_EQ(after_crash.size(), 2u);
    const fs::path left =
        dir / path_from_utf8(after_crash[0] == "room.aol" ? after_crash[1] : after_crash[0]);
    EXPECT_EQ(fs::file_size(left), 64u * 1024);
    struct stat st {};
    ASSERT_EQ(stat(left.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the new file is private while written";

    // What the crash left is in nobody's way, and is not written through again;
    // while it is fresh, it may be another save's, under way.
    ASSERT_TRUE(saved_ok("room.aol"));
    EXPECT_NE(read_file(old_file).find("\"aw:word99999\""), std::string::npos);
    EXPECT_EQ(fs::file_size(left), 64u * 1024);
    EXPECT_EQ(names(), after_crash);

    // Once it has lain a while, the next save takes it away; nothing else goes:
    // not a file of another name, nor a link of its form, nor the file it names.
    const auto a_while_ago = fs::last_write_time(left) - std::chrono::minutes(2);
    fs::last_write_time(left, a_while_ago);
    const std::string other = write_file("room.aol.keep.tmp", "not a save's");
    fs::last_write_time(other, a_while_ago);
    const std::string victim = write_file("victim", "the owner's other file");
    const fs::path planted = dir / path_from_utf8(".tovi-Ab3De6Gh9J.tmp");
    std::error_code ec;
    fs::create_symlink(dir / "victim", planted, ec);
    ASSERT_TRUE(saved_ok("room.aol"));
    EXPECT_FALSE(fs::exists(left));
    EXPECT_EQ(read_file(other), "not a save's");
    EXPECT_EQ(read_file(victim), "the owner's other file");
    EXPECT_EQ(fs::is_symlink(planted), !ec);
    EXPECT_EQ(names().size(), ec ? 3u : 4u);
}

struct ModeCase {
    const char* label;
    mode_t mode;
    bool other_group;
};

class SettingsSaveMode : public SettingsSaveSafety,
                         public ::testing::WithParamInterface<ModeCase> {};

// A group the saving user may give a file: any as root, else one of his own.
std::optional<gid_t> another_group() {
    if (geteuid() == 0) return getegid() == 4 ? 5 : 4;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(
        std::max(getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    for (gid_t g : groups) {
        if (g != getegid()) return g;
    }
    return std::nullopt;
}

TEST_P(SettingsSaveMode, a_saved_file_keeps_its_mode_and_group) {
    const ModeCase& c = GetParam();
    const std::string file = write_file("room.aol", "old");
    ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    gid_t group = before.st_gid;
    if (c.other_group) {
        const auto other = another_group();
        if (!other) GTEST_SKIP() << "the saving user has no other group to give the file";
        ASSERT_EQ(chown(file.c_str(), static_cast<uid_t>(-1), *other), 0);
        group = *other;
    }
    ASSERT_TRUE(saved_ok("room.aol"));
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(after.st_gid, group);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_NE(read_file(file).find("\"chat:blah\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsSaveMode,
                         ::testing::Values(ModeCase{"private", 0600, false},
                                           ModeCase{"group_readable_of_another_group", 0640, true},
                                           ModeCase{"readable_by_all", 0644, false},
                                           ModeCase{"read_only_to_others_too", 0604, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SettingsSaveSafety, a_new_file_gets_the_mode_the_owners_umask_gives) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        const mode_t before = umask(mask);
        const bool ok = saved_ok(mask == 022 ? "open.aol" : "private.aol");
        umask(before);
        ASSERT_TRUE(ok);
        struct stat st {};
        ASSERT_EQ(stat(path(mask == 022 ? "open.aol" : "private.aol").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    }
}

// A pipe nobody reads would take the bytes for ever: the save fails at once and
// the program goes on.
TEST_F(SettingsSaveSafety, a_pipe_nobody_reads_fails_the_save_at_once) {
    ASSERT_EQ(mkfifo(path("pipe.aol").c_str(), 0600), 0);
    EXPECT_FALSE(saved_ok("pipe.aol"));
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, "Error");
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.aol"));
}

// A file name may be as long as the system allows (255 bytes here): the new file
// written beside it has a short name of its own, so the save works all the same.
TEST_F(SettingsSaveSafety, a_name_as_long_as_the_system_allows_saves) {
    for (std::size_t length : {std::size_t{241}, std::size_t{250}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".aol";
        ASSERT_TRUE(saved_ok(name));
        EXPECT_NE(read_file(path(name)).find("\"chat:"), std::string::npos);
        EXPECT_EQ(names(), std::vector<std::string>{name});
        fs::remove(dir / path_from_utf8(name));
    }
}

#endif

}  // namespace
}  // namespace tovi
