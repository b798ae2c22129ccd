// Where the file dialogs open: the program's folder when the program may write
// there, the documents folder otherwise; the remembered file still wins.

#include "app/settings_folder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "qt_support/loopback.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi {
namespace {

SettingsFolderChoice answering(bool may_write, const QString& documents) {
    return {[may_write](const QString&) { return may_write; }, [documents] { return documents; }};
}

TEST(SettingsFolder, the_program_folder_when_it_may_be_written_and_the_documents_otherwise) {
    EXPECT_EQ(settings_folder("/opt/tovi", answering(true, "/home/owner/Documents")), "/opt/tovi");
    EXPECT_EQ(settings_folder("/opt/tovi", answering(false, "/home/owner/Documents")),
              "/home/owner/Documents");
}

TEST(SettingsFolder, the_real_check_makes_a_file_and_leaves_none_behind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(may_write_in(dir.path()));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_FALSE(may_write_in(QDir(dir.path()).filePath("no such folder")));
    EXPECT_FALSE(may_write_in(QString()));
#ifdef __linux__
    // A folder no user may create a file in, root included: the check runs for real.
    EXPECT_FALSE(may_write_in("/proc"));
#endif
}

TEST(SettingsFolder, the_real_check_says_no_for_a_folder_the_user_cannot_write) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Root (and Windows, which keeps no such bits) may write all the same.
    QFile probe(QDir(dir.path()).filePath("probe"));
    const bool still_writable = probe.open(QIODevice::WriteOnly);
    probe.close();
    probe.remove();
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (still_writable) GTEST_SKIP() << "this user may write into a read-only folder";
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(may_write_in(dir.path()));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The window: the folder decided at start-up is where its save dialog opens.
TEST(SettingsFolder, an_installed_program_saves_to_the_documents_folder_first) {
    QTemporaryDir documents;
    ASSERT_TRUE(documents.isValid());
    const struct {
        bool may_write;
        QString folder;
    } cases[] = {{false, documents.path()}, {true, QCoreApplication::applicationDirPath()}};
    for (const auto& c : cases) {
        test::Started started = test::start_on_a_free_port({}, [&](Frm_Main& main) {
            main.set_folder_choice(answering(c.may_write, documents.path()));
        });
        started.dialogs->files = {std::nullopt};
        started.main->run([&] { probe(started.main->engine()).settings().save_click(); });
        ASSERT_EQ(started.dialogs->file_requests().size(), 1u);
        EXPECT_EQ(QString::fromStdString(started.dialogs->file_requests()[0].folder), c.folder);
        EXPECT_EQ(started.main->engine().settings().program_folder(), c.folder.toStdString());
    }
}

}  // namespace
}  // namespace tovi
