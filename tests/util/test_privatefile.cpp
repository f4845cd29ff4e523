/*
 * Tests vtl::writeFileReplacing, which writes a whole file under a given mode. The fixture clears
 * the process umask, so each permission seen comes from the writer alone. The tests check the
 * resulting mode, that no temporary file is left behind, that symbolic links are refused, and that
 * an unusable folder throws.
 */
#include "common/privatefile.h"
#include "tests/support/filemode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include <sys/stat.h>

namespace {

using vtl::test::fileMode;
// Returns an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PrivateFile : public ::testing::Test
{
protected:
    // umask(0) would leave new files readable by others unless the writer sets the mode itself.
    // TearDown restores the previous mask for the tests that follow.
    void SetUp() override { oldMask = ::umask(0); }
    void TearDown() override { ::umask(oldMask); }

    QString path(const QString &name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    mode_t oldMask = 0;
};

TEST_F(PrivateFile, NewAndReadableByOthersFilesEndOwnerOnlyUnderAPermissiveUmask)
{
    vtl::writeFileReplacing(path("new.ini"), "a=1\n");
    EXPECT_EQ(fileMode(path("new.ini")), 0600u);

    QFile open(path("old.ini"));
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    open.write("old");
    open.close();
    ::chmod(QFile::encodeName(path("old.ini")).constData(), 0644);
    // The mode argument sets 0600 on a file that already existed with 0644, and the contents are
    // replaced.
    vtl::writeFileReplacing(path("old.ini"), "new", vtl::privateFileMode, false);
    EXPECT_EQ(fileMode(path("old.ini")), 0600u);
    EXPECT_EQ(contents(path("old.ini")), "new");

    vtl::writeFileReplacing(path("program"), "#!", 0755);
    EXPECT_EQ(fileMode(path("program")), 0755u);
    // Exactly three files means any temporary file the writer used has been renamed or removed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3) << "no temporary file is left behind";
}

// One link points at an existing file and one at a name that does not exist. Both must raise an
// error that mentions a symbolic link.
TEST_F(PrivateFile, ALinkIsRefusedAndWhatItNamesStaysUntouched)
{
    QFile victim(path("victim"));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("kept");
    victim.close();
    ::chmod(QFile::encodeName(path("victim")).constData(), 0644);
    ASSERT_TRUE(QFile::link(path("victim"), path("config.ini")));
    ASSERT_TRUE(QFile::link(path("nowhere"), path("dangling.html")));

    for (const QString &name : {QStringLiteral("config.ini"), QStringLiteral("dangling.html")}) {
        try {
            vtl::writeFileReplacing(path(name), "evil");
            ADD_FAILURE() << name.toStdString() << " was written";
        } catch (const std::runtime_error &error) {
            EXPECT_NE(std::string(error.what()).find("symbolic link"), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(contents(path("victim")), "kept");
    EXPECT_EQ(fileMode(path("victim")), 0644u);
    // The dangling link's target must not be created through the link.
    EXPECT_FALSE(QFile::exists(path("nowhere")));
}

// The missing subfolder is not created, so the write has nowhere to go and throws.
TEST_F(PrivateFile, AFolderThatCannotTakeTheFileSaysWhy)
{
    EXPECT_THROW(vtl::writeFileReplacing(path("missing/config.ini"), "x"), std::runtime_error);
}

} // namespace
